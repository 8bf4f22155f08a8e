#include "common/ApplicationFolder.h"
#include "common/AtomicFile.h"
#include "common/Glyphs.h"
#include "common/Identity.h"
#include "common/Prompter.h"
#include "context/FileTransaction.h"
#include "context/WriterLock.h"
#include "shell/Configurator.h"
#include "shell/UTalveroneFirmWare.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <cstdio>
#include <cstring>

namespace {

const QCommandLineOption appDirOption(QStringLiteral("app-dir"),
                                      QStringLiteral("Keep MASTER, PROJECTS, LANGUAGE and Talvero.xml in DIR "
                                                     "(made when missing)."),
                                      QStringLiteral("DIR"));

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Configurator of the %1 gateway.").arg(Identity::hardwareModel));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(appDirOption);
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Talvero"));
    QCoreApplication::setApplicationVersion(Identity::softwareVersion);
}

// Help and version need no window, so they are answered before the window
// system is asked for.
bool asksForHelpOrVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

int answerHelpOrVersion(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    nameApplication();
    QCommandLineParser parser;
    describe(parser);
    parser.process(app); // prints and ends the program
    return 0;
}

// Qt aborts with an advice to reinstall when it finds no display; the usual
// case, a terminal without one, deserves a sentence that says what to do.
bool lacksDisplay()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return false;
    }
    return true;
#else
    return false;
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    if (asksForHelpOrVersion(argc, argv))
        return answerHelpOrVersion(argc, argv);
    if (lacksDisplay()) {
        std::fputs("talvero: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                   "Start it from a desktop session, or without one under a virtual display: xvfb-run -a talvero\n",
                   stderr);
        return 1;
    }

    QApplication app(argc, argv);
    nameApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("com.norvane.talvero"));
    QApplication::setWindowIcon(Glyphs::windowIcon());

    QCommandLineParser parser;
    describe(parser);
    parser.process(app);

    // The folder is made when missing, whichever rule chose it; one that cannot
    // be made is said, never worked around.
    const ApplicationFolder::Choice folder = ApplicationFolder::forThisProgram(parser.value(appDirOption));
    if (const Result<void> made = makeFolder(folder.path); !made) {
        std::fprintf(stderr, "talvero: %s\n", qUtf8Printable(made.error()));
        QtPrompter().error(nullptr, made.error());
        return 1;
    }
    ApplicationFolder::addShippedLanguages(folder.path, QCoreApplication::applicationDirPath());
    // A change that a program left unfinished when it died is undone first.
    if (const Rollback rollback = FileTransaction::recoverAtStart(folder.path, WriterLock::defaultWait); rollback.found)
        QtPrompter().error(nullptr, rollback.message());

    Configurator configurator(folder.path);
    configurator.mainWindow().show();
    return QApplication::exec();
}
