#include "CliApp.h"
#include "common/ApplicationFolder.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#ifdef Q_OS_UNIX
#include <csignal>
#endif
#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char *argv[])
{
#ifdef Q_OS_UNIX
    // A closed pipe then fails the write instead of ending the program midway, so
    // locks and journals are let go as usual; the tool tells it from other failures.
    std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef Q_OS_WIN
    // Images, language files and CSV pass through byte for byte: text mode would
    // turn each \n into \r\n on the way out and drop \r on the way in.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("talvero-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const ApplicationFolder::Choice folder = ApplicationFolder::forThisProgram();
    // An installed copy's folder not made yet is one never used: it reads as empty.
    CliApp cli(out, err, folder.path, folder.source == ApplicationFolder::Source::UserData);
#ifdef Q_OS_UNIX
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    const int status = cli.runEncoded(arguments);
#else
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const int status = cli.run(arguments);
#endif
    out.flush();
    err.flush();
    return status;
}
