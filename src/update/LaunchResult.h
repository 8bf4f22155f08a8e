#pragma once

// Plain C++, shared by the launcher interface and the plain Win32 launcher.

// What became of starting a program and waiting for it.
enum class LaunchResult {
    NotStarted, // missing, not executable or refused by the system
    Ended,
    TimedOut, // still running when the wait was given up; it goes on running
};
