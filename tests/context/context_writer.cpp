// A writer process for the lock and change tests.
//   context_writer hold APPDIR         takes the lock, says "locked" and waits to be killed
//   context_writer change APPDIR N     makes the fleet change and dies at write N;
//                                      without dying, prints the number of writes
#include "FleetChange.h"
#include "context/WriterLock.h"

#include "support/EndAbruptly.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3)
        return 2;
    const QString &appDir = arguments[2];
    Result<WriterLock> lock = WriterLock::take(appDir);
    if (!lock) {
        std::fprintf(stderr, "%s\n", qPrintable(lock.error()));
        return 1;
    }
    if (arguments[1] == QLatin1String("hold")) {
        std::printf("locked\n");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    const int killAt = arguments.value(3).toInt();
    int writes = 0;
    FileTransaction change(*lock, [&writes, killAt](int write) {
        writes = write + 1;
        if (write == killAt)
            endAbruptly();
    });
    FleetChange::plan(change, appDir);
    const Result<void> done = change.commit();
    if (!done) {
        std::fprintf(stderr, "%s\n", qPrintable(done.error()));
        return 1;
    }
    std::printf("%d\n", writes);
    return 0;
}
