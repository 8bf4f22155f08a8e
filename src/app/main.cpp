#include "common/AppContext.h"
#include "common/Prompter.h"
#include "shell/UTalveroneFirmWare.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvero"));

    AppContext context(QCoreApplication::applicationDirPath());
    QtPrompter prompter;
    TFTalveroneFirmWare mainWindow(context, {prompter, [] { return false; }});
    mainWindow.show();
    return QApplication::exec();
}
