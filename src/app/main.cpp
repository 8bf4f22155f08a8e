#include "common/ApplicationFolder.h"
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

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvero"));
    QApplication::setApplicationVersion(Identity::softwareVersion);
    QGuiApplication::setDesktopFileName(QStringLiteral("com.norvane.talvero"));
    QApplication::setWindowIcon(Glyphs::windowIcon());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Configurator of the %1 gateway.").arg(Identity::hardwareModel));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption appDirOption(QStringLiteral("app-dir"),
                                          QStringLiteral("Keep MASTER, PROJECTS, LANGUAGE and Talvero.xml in DIR."),
                                          QStringLiteral("DIR"));
    parser.addOption(appDirOption);
    parser.process(app);

    const ApplicationFolder::Choice folder = ApplicationFolder::forThisProgram(parser.value(appDirOption));
    QDir().mkpath(folder.path);
    ApplicationFolder::addShippedLanguages(folder.path, QCoreApplication::applicationDirPath());
    // A change that a program left unfinished when it died is undone first.
    if (const Rollback rollback = FileTransaction::recoverAtStart(folder.path, WriterLock::defaultWait); rollback.found)
        QtPrompter().error(nullptr, rollback.message());

    Configurator configurator(folder.path);
    configurator.mainWindow().show();
    return QApplication::exec();
}
