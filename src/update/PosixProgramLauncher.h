#pragma once

#include "ProgramLauncher.h"

#include <QObject>

class QProcess;

// Starts the program directly, never through a shell, with the parameter text
// split as a Windows program would split it. There is no window to show or hide.
class PosixProgramLauncher final : public QObject, public ProgramLauncher
{
    Q_OBJECT

public:
    explicit PosixProgramLauncher(int waitLimit = defaultWaitLimit, int pollInterval = 10);
    // Programs still running go on running.
    ~PosixProgramLauncher() override;

    Result run(const QString &program, const QString &parameters, Window window) override;

    // Programs that outlived their wait and have not ended yet.
    int stillRunning() const;

private:
    void keepUntilEnded(QProcess *process);

    int m_waitLimit;
    int m_pollInterval;
};
