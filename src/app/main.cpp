#include "common/AppContext.h"
#include "common/Prompter.h"
#include "options/VersionCheck.h"
#include "shell/UTalveroneFirmWare.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvero"));

    AppContext context(QCoreApplication::applicationDirPath());
    QtPrompter prompter;
    TFTalveroneFirmWare mainWindow(context, {prompter, [] { return VersionCheck::Check_Version(); }});
    mainWindow.show();
    return QApplication::exec();
}
