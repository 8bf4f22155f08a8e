#include "common/AppContext.h"
#include "common/Prompter.h"
#include "options/VersionCheck.h"
#include "shell/UTalveroneFirmWare.h"
#include "update/EchoClient.h"
#include "update/ProgramLauncher.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvero"));

    AppContext context(QCoreApplication::applicationDirPath());
    QtPrompter prompter;
    const std::unique_ptr<EchoClient> echoClient = createSystemEchoClient();
    const std::unique_ptr<ProgramLauncher> launcher = createSystemLauncher();
    TFTalveroneFirmWare mainWindow(context, {prompter, [] { return VersionCheck::Check_Version(); }, echoClient.get(), launcher.get()});
    mainWindow.show();
    return QApplication::exec();
}
