#include "PosixProgramLauncher.h"

#include "InputBlocker.h"
#include "common/ShownText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

bool isWindowsExecutable(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}

} // namespace

std::unique_ptr<ProgramLauncher> createSystemLauncher(int waitLimit)
{
    return std::make_unique<PosixProgramLauncher>(waitLimit);
}

PosixProgramLauncher::PosixProgramLauncher(int waitLimit, int pollInterval)
    : m_waitLimit(waitLimit)
    , m_pollInterval(pollInterval)
{ }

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

QString PosixProgramLauncher::winePath(const QString &path)
{
    QString windowsPath = QStringLiteral("Z:") + path;
    return windowsPath.replace(u'/', u'\\');
}

ProgramLauncher::Outcome PosixProgramLauncher::run(const QString &program, const ProgramParameters &parameters, Window)
{
    QString executable = program;
    QStringList arguments = parameters.arguments();
    if (isWindowsExecutable(program)) {
        executable = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (executable.isEmpty())
            return {LaunchResult::NotStarted,
                    shownText("It is a Windows program, and Wine, which runs Windows "
                              "programs here, was not found on the PATH.")};
        arguments = QStringList{program} + parameters.arguments(&PosixProgramLauncher::winePath);
    }

    auto *process = new QProcess(this);
    // The program shares our output and reads nothing from us, so it neither
    // blocks on a full pipe nor dies of a broken one after we have gone.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(executable, arguments);
    if (!process->waitForStarted(-1)) {
        const QString error = process->errorString();
        delete process;
        return {LaunchResult::NotStarted, error};
    }

    const InputBlocker blocker;
    QElapsedTimer clock;
    clock.start();
    while (!process->waitForFinished(m_pollInterval) && process->state() != QProcess::NotRunning) {
        if (clock.elapsed() >= m_waitLimit) {
            qCInfo(lcLauncher, "%s is still running after %d ms; left running", qUtf8Printable(program), m_waitLimit);
            keepUntilEnded(process);
            return {LaunchResult::TimedOut, QString()};
        }
        QCoreApplication::processEvents();
    }
    if (process->exitStatus() == QProcess::CrashExit)
        qCInfo(lcLauncher, "%s crashed", qUtf8Printable(program));
    else
        qCInfo(lcLauncher, "%s ended with exit code %d", qUtf8Printable(program), process->exitCode());
    // After a crash the exit code is the number of the signal.
    Outcome ended{LaunchResult::Ended, QString(), process->exitCode(), process->exitStatus() == QProcess::CrashExit};
    delete process;
    return ended;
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
