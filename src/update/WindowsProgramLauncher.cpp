#include "InputBlocker.h"
#include "ProgramLauncher.h"
#include "Win32Launcher.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Windows hands the program the parameter text exactly as it was built.
class WindowsProgramLauncher final : public ProgramLauncher
{
public:
    explicit WindowsProgramLauncher(int waitLimit)
        : m_waitLimit(waitLimit)
    { }

    Outcome run(const QString &program, const ProgramParameters &parameters, Window window) override
    {
        const InputBlocker blocker;
        Win32Launcher::Limits limits;
        limits.wait = static_cast<unsigned long>(m_waitLimit);
        const Win32Launcher::Outcome outcome = Win32Launcher::startAndWait(
            QDir::toNativeSeparators(program).toStdWString(), parameters.text().toStdWString(),
            window == Window::Normal, limits, [] { QCoreApplication::processEvents(); });
        if (outcome.result == LaunchResult::TimedOut)
            qCInfo(lcLauncher, "%s is still running after %d ms; left running", qUtf8Printable(program), m_waitLimit);
        return {outcome.result, QString::fromStdWString(outcome.error), static_cast<int>(outcome.exitCode), false};
    }

private:
    int m_waitLimit;
};

} // namespace

std::unique_ptr<ProgramLauncher> createSystemLauncher(int waitLimit)
{
    return std::make_unique<WindowsProgramLauncher>(waitLimit);
}
