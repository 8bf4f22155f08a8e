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
    TerminateProcess(GetCurrentProcess(), 9);
#else
    std::raise(SIGKILL);
#endif
    std::abort();
}
