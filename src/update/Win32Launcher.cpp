#include "Win32Launcher.h"

#include "common/Win32Error.h"

// <windows.h> first: the other Windows headers need its definitions.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace Win32Launcher {

namespace {

// Closes a handle when it goes out of scope.
struct Handle
{
    HANDLE value = nullptr;
    explicit Handle(HANDLE h)
        : value(h)
    { }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle()
    {
        if (value)
            CloseHandle(value);
    }
};

LaunchResult waitForEnd(HANDLE process, HANDLE event, Limits limits, const std::function<void()> &betweenPauses)
{
    const ULONGLONG start = GetTickCount64();
    while (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
        if (GetTickCount64() - start >= limits.wait)
            return LaunchResult::TimedOut;
        // A signal of the event only shortens the pause.
        if (event)
            WaitForSingleObject(event, limits.pause);
        else
            Sleep(limits.pause);
        if (betweenPauses)
            betweenPauses();
    }
    return LaunchResult::Ended;
}

} // namespace

Outcome startAndWait(const std::wstring &program, const std::wstring &parameters, bool showWindow, Limits limits,
                     const std::function<void()> &betweenPauses)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // No error box of the shell's own: the caller reports a failure.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpFile = program.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = showWindow ? SW_SHOWNORMAL : SW_HIDE;

    const Handle event(CreateEventW(nullptr, FALSE, FALSE, paceEventName));
    const bool started = ShellExecuteExW(&info) != FALSE;
    const DWORD error = started ? 0 : GetLastError();
    if (event.value)
        ResetEvent(event.value);
    if (!started)
        return {LaunchResult::NotStarted, win32ErrorText(error)};

    // A document opened in a program that was already running has no process of its own.
    if (!info.hProcess)
        return {LaunchResult::Ended, {}};
    const Handle process(info.hProcess);
    const LaunchResult result = waitForEnd(process.value, event.value, limits, betweenPauses);
    DWORD exitCode = 0;
    if (result == LaunchResult::Ended)
        GetExitCodeProcess(process.value, &exitCode);
    return {result, {}, exitCode};
}

} // namespace Win32Launcher
