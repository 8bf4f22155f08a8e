#pragma once

#include <QString>
#include <memory>

// Starts a program and waits for its end without reading its exit code. While it
// waits the windows keep painting, but the application acts on no user input.
class ProgramLauncher
{
public:
    enum class Window { Normal, Hidden };
    enum class Result {
        NotStarted, // missing, not executable or refused by the system
        Ended,
        TimedOut,   // still running when the wait was given up; it goes on running
    };

    static constexpr int defaultWaitLimit = 150 * 1000; // ms

    virtual ~ProgramLauncher() = default;

    // `parameters` is one text in the quoting of Windows command lines.
    virtual Result run(const QString &program, const QString &parameters, Window window) = 0;
};

// The implementation of this platform; it gives up waiting after `waitLimit` ms.
std::unique_ptr<ProgramLauncher> createSystemLauncher(int waitLimit = ProgramLauncher::defaultWaitLimit);
