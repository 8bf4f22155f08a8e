// The floor of a start-up: a Qt Widgets program that shows one empty window,
// ended like the configurator's run.
#include "IdleProbe.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(694, 384);
    IdleProbe probe(&window);
    window.show();
    return QApplication::exec();
}
