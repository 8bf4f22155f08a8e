#include "InputBlocker.h"
#include "ProgramLauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <windows.h>
#include <shellapi.h>

namespace {

class WindowsProgramLauncher final : public ProgramLauncher
{
public:
    WindowsProgramLauncher(int waitLimit, int pollInterval)
        : m_waitLimit(waitLimit)
        , m_pollInterval(DWORD(pollInterval))
    {
    }

    Result run(const QString &program, const QString &parameters, Window window) override
    {
        const QString file = QDir::toNativeSeparators(program);
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpFile = reinterpret_cast<LPCWSTR>(file.utf16());
        info.lpParameters = reinterpret_cast<LPCWSTR>(parameters.utf16());
        info.nShow = window == Window::Normal ? SW_SHOWNORMAL : SW_HIDE;

        // Anything may signal this event to end a pause early.
        const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, L"HandleCed");
        const bool started = ShellExecuteExW(&info) != FALSE;
        if (event)
            ResetEvent(event);

        Result result = Result::NotStarted;
        if (started)
            result = info.hProcess ? waitForEnd(info.hProcess, event) : Result::Ended;
        if (info.hProcess)
            CloseHandle(info.hProcess);
        if (event)
            CloseHandle(event);
        return result;
    }

private:
    Result waitForEnd(HANDLE process, HANDLE event) const
    {
        const InputBlocker blocker;
        QElapsedTimer clock;
        clock.start();
        while (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
            if (clock.elapsed() >= m_waitLimit)
                return Result::TimedOut;
            if (event)
                WaitForSingleObject(event, m_pollInterval);
            else
                Sleep(m_pollInterval);
            QCoreApplication::processEvents();
        }
        return Result::Ended;
    }

    int m_waitLimit;
    DWORD m_pollInterval;
};

} // namespace

std::unique_ptr<ProgramLauncher> createSystemLauncher(int waitLimit)
{
    return std::make_unique<WindowsProgramLauncher>(waitLimit, 10);
}
