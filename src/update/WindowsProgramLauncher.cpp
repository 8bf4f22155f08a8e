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
    {
    }

    Outcome run(const QString &program, const ProgramParameters &parameters, Window window) override
    {
        const InputBlocker blocker;
        Win32Launcher::Limits limits;
        limits.wait = static_cast<unsigned long>(m_waitLimit);
        const Win32Launcher::Outcome outcome =
            Win32Launcher::startAndWait(QDir::toNativeSeparators(program).toStdWString(),
                                        parameters.text().toStdWString(), window == Window::Normal, limits,
                                        [] { QCoreApplication::processEvents(); });
        return {resultOf(outcome.result), QString::fromStdWString(outcome.error)};
    }

private:
    static Result resultOf(Win32Launcher::Result result)
    {
        switch (result) {
        case Win32Launcher::Result::Ended:
            return Result::Ended;
        case Win32Launcher::Result::TimedOut:
            return Result::TimedOut;
        case Win32Launcher::Result::NotStarted:
            break;
        }
        return Result::NotStarted;
    }

    int m_waitLimit;
};

} // namespace

std::unique_ptr<ProgramLauncher> createSystemLauncher(int waitLimit)
{
    return std::make_unique<WindowsProgramLauncher>(waitLimit);
}
