// The configurator's start-up, exactly as it starts, ended as soon as its main
// window is shown and the event loop is idle.
//   talvero-startup APPLICATION_DIR
#include "IdleProbe.h"

#include "shell/Configurator.h"
#include "shell/UTalveroneFirmWare.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvero"));
    if (argc != 2)
        return 2;

    Configurator configurator(QString::fromLocal8Bit(argv[1]));
    IdleProbe probe(&configurator.mainWindow());
    configurator.mainWindow().show();
    return QApplication::exec();
}
