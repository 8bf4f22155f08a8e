#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#endif

// Ends this process at once, as the system kills it: no handler, no flush, no
// destructor runs. The writers' helper programs use it in the middle of a save.
[[noreturn]] inline void endAbruptly()
{
#ifdef Q_OS_WIN
    // An exception code, as a process the system ends for a fault has: Qt
    // reports such an end as a crash, as it reports SIGKILL on POSIX.
    TerminateProcess(GetCurrentProcess(), STATUS_ACCESS_VIOLATION);
#else
    std::raise(SIGKILL);
#endif
    std::abort();
}
