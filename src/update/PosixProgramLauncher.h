#pragma once

#include "ProgramLauncher.h"

#include <QObject>

class QProcess;

// Starts the program directly, never through a shell, with the parameters as a
// list of arguments. A Windows program (a file that starts with "MZ") is started
// through Wine, its paths given in the form Wine maps them to. There is no window
// to show or hide.
class PosixProgramLauncher final : public QObject, public ProgramLauncher
{
    Q_OBJECT

public:
    explicit PosixProgramLauncher(int waitLimit = defaultWaitLimit, int pollInterval = 10);
    // Programs still running go on running.
    ~PosixProgramLauncher() override;

    Outcome run(const QString &program, const ProgramParameters &parameters, Window window) override;

    // The Windows form Wine gives a path of this system (drive Z: is the root).
    static QString winePath(const QString &path);

    // Programs that outlived their wait and have not ended yet.
    int stillRunning() const;

private:
    void keepUntilEnded(QProcess *process);

    int m_waitLimit;
    int m_pollInterval;
};
