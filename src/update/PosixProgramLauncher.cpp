#include "PosixProgramLauncher.h"

#include "InputBlocker.h"
#include "WindowsCommandLine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

std::unique_ptr<ProgramLauncher> createSystemLauncher(int waitLimit)
{
    return std::make_unique<PosixProgramLauncher>(waitLimit);
}

PosixProgramLauncher::PosixProgramLauncher(int waitLimit, int pollInterval)
    : m_waitLimit(waitLimit)
    , m_pollInterval(pollInterval)
{
}

PosixProgramLauncher::~PosixProgramLauncher()
{
    // Destroying a QProcess kills its program, and an updater killed in the middle
    // of a transfer can leave the device unusable: the ones still running are left
    // to themselves.
    for (QProcess *process : findChildren<QProcess *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (process->state() != QProcess::NotRunning)
            process->setParent(nullptr);
    }
}

ProgramLauncher::Result PosixProgramLauncher::run(const QString &program, const QString &parameters, Window)
{
    auto *process = new QProcess(this);
    // The program shares our output and reads nothing from us, so it neither
    // blocks on a full pipe nor dies of a broken one after we have gone.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(program, splitWindowsCommandLine(parameters));
    if (!process->waitForStarted(-1)) {
        delete process;
        return Result::NotStarted;
    }

    const InputBlocker blocker;
    QElapsedTimer clock;
    clock.start();
    while (!process->waitForFinished(m_pollInterval) && process->state() != QProcess::NotRunning) {
        if (clock.elapsed() >= m_waitLimit) {
            keepUntilEnded(process);
            return Result::TimedOut;
        }
        QCoreApplication::processEvents();
    }
    delete process;
    return Result::Ended;
}

// Deleted once the program ends, which also reaps it.
void PosixProgramLauncher::keepUntilEnded(QProcess *process)
{
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

int PosixProgramLauncher::stillRunning() const
{
    int count = 0;
    for (const QProcess *process : findChildren<QProcess *>(QString(), Qt::FindDirectChildrenOnly))
        count += process->state() != QProcess::NotRunning;
    return count;
}
