#include "common/ApplicationFolder.h"
#include "common/Identity.h"
#include "common/Prompter.h"
#include "context/FileTransaction.h"
#include "context/WriterLock.h"
#include "shell/Configurator.h"
#include "shell/UTalveroneFirmWare.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcApp, "talvero.app", QtWarningMsg)

// The window icon is drawn by Qt's SVG icon plugin; without it the program runs
// with the platform's default icon, which is worth a line but no error.
QIcon windowIcon()
{
    QIcon icon(QStringLiteral(":/icons/logo.svg"));
    if (icon.isNull())
        qCWarning(lcApp, "the window icon cannot be loaded: Qt's SVG icon plugin is missing");
    return icon;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvero"));
    QApplication::setApplicationVersion(Identity::softwareVersion);
    QGuiApplication::setDesktopFileName(QStringLiteral("com.norvane.talvero"));
    QApplication::setWindowIcon(windowIcon());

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
