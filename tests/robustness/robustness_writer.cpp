// Saves PATH with SIZE bytes through the application's atomic write, announcing
// on standard output when the save begins, so a test can kill it mid-write.
#include "common/AtomicFile.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    const QByteArray payload(std::atoi(argv[2]), 'n');
    std::printf("saving\n");
    std::fflush(stdout);
    return writeFileAtomically(QString::fromLocal8Bit(argv[1]), payload) ? 0 : 1;
}
