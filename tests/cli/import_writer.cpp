// The fleet import as talvero-cli makes it, ended by the system at a chosen
// write, for the tests of what the next command does about it.
//   import_writer APPDIR CSV N   imports CSV into APPDIR, killed before write N;
//                                without dying, prints the number of writes
#include "context/AppContext.h"
#include "context/WriterLock.h"
#include "shell/FleetImport.h"

#include "support/EndAbruptly.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

int failed(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return 2;
    AppContext context(arguments[1]);
    context.readSettingsAndStrings();
    QFile csv(arguments[2]);
    if (!csv.open(QIODevice::ReadOnly))
        return failed(csv.errorString());
    const Result<WriterLock> lock = WriterLock::take(context.appDir());
    if (!lock)
        return failed(lock.error());
    const Result<QList<FleetImport::Row>> rows = FleetImport::plan(context, csv.fileName(), csv.readAll());
    if (!rows)
        return failed(rows.error());
    const int killAt = arguments[3].toInt();
    int writes = 0;
    const Result<void> written =
        FleetImport::write(context, *lock, csv.fileName(), *rows, [&writes, killAt](int write) {
            writes = write + 1;
            if (write == killAt)
                endAbruptly();
        });
    if (!written)
        return failed(written.error());
    std::printf("%d\n", writes);
    return 0;
}
