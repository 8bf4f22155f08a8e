// The floor of a start-up: a Qt Widgets program that shows one empty window,
// ended like the configurator's run. With --label the window shows one line of
// text, which is what first loads the system's fonts.
#include "IdleProbe.h"

#include <QApplication>
#include <QLabel>
#include <cstring>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(694, 384);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0)
        (new QLabel(QStringLiteral("Select or create a configuration"), &window))->move(16, 84);
    IdleProbe probe(&window);
    window.show();
    return QApplication::exec();
}
