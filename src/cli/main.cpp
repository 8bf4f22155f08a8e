#include "CliApp.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("talvero-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliApp cli(out, err, QCoreApplication::applicationDirPath());
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const int status = cli.run(arguments);
    out.flush();
    err.flush();
    return status;
}
