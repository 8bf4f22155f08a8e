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
    // An exception status, as Windows gives a crashed process: the parent sees a crash, not an exit.
    TerminateProcess(GetCurrentProcess(), 0xC0000409); // STATUS_STACK_BUFFER_OVERRUN, as abort() ends
#else
    std::raise(SIGKILL);
#endif
    std::abort();
}
