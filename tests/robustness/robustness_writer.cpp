// Runs one of the application's writers (WRITER TARGET) with a file size limit of
// LIMIT bytes whose signal is left at its default: the process is killed by the
// system at the write that crosses the limit, in the middle of the save.
#include "Writers.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

int main(int argc, char *argv[])
{
    if (argc != 4)
        return 2;
    const Writers::Writer writer = Writers::find(QString::fromLocal8Bit(argv[1]));
    if (!writer)
        return 2;
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const rlim_t limit = std::strtoul(argv[3], nullptr, 10);
    const rlimit size{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &size) != 0)
        return 3;
    std::printf("saving\n");
    std::fflush(stdout);
    return writer(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
