#pragma once

// Plain Win32, no Qt: built and tested with mingw-w64 under Wine.

#include "LaunchResult.h"

#include <functional>
#include <string>

namespace Win32Launcher {

struct Outcome
{
    LaunchResult result = LaunchResult::NotStarted;
    std::wstring error;         // the system's reason when not started
    unsigned long exitCode = 0; // once ended
};

struct Limits
{
    unsigned long wait = 150 * 1000; // ms from the start
    unsigned long pause = 10;        // ms at most between two looks at the program
};

// The name of the event that paces the wait; anything may signal it to end a
// pause early.
constexpr const wchar_t *paceEventName = L"HandleCed";

// Starts `program` through the shell with the parameter text `parameters` as it
// is, its window shown normally or hidden, and waits for its end at most
// `limits.wait` ms; `betweenPauses` runs after each pause. A program that cannot
// be started returns at once.
Outcome startAndWait(const std::wstring &program, const std::wstring &parameters, bool showWindow, Limits limits,
                     const std::function<void()> &betweenPauses = {});

} // namespace Win32Launcher
