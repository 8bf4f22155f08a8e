#include "shell/Configurator.h"
#include "shell/UTalveroneFirmWare.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvero"));

    Configurator configurator(QCoreApplication::applicationDirPath());
    configurator.mainWindow().show();
    return QApplication::exec();
}
