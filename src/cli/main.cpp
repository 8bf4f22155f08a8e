#include "CliApp.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#ifdef Q_OS_UNIX
#include <csignal>
#endif

int main(int argc, char *argv[])
{
#ifdef Q_OS_UNIX
    // A closed pipe then fails the write, which the tool reports, instead of ending it unheard.
    std::signal(SIGPIPE, SIG_IGN);
#endif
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
