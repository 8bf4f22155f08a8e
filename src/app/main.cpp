#include "common/ApplicationFolder.h"
#include "common/Identity.h"
#include "shell/Configurator.h"
#include "shell/UTalveroneFirmWare.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvero"));
    QApplication::setApplicationVersion(Identity::softwareVersion);
    QGuiApplication::setDesktopFileName(QStringLiteral("com.norvane.talvero"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/logo.svg")));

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

    Configurator configurator(folder.path);
    configurator.mainWindow().show();
    return QApplication::exec();
}
