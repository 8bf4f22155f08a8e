#pragma once

#include "LaunchResult.h"

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// A started program's parameters, kept part by part. Windows hands a program one
// text, POSIX a list of arguments; keeping the parts means the list is never got
// by splitting the text again, so a double quote inside a path cannot move the
// boundary between two arguments.
class ProgramParameters
{
public:
    // A part handed over as it is.
    ProgramParameters &add(const QString &text);
    // A path, with native separators; between double quotes in the text.
    ProgramParameters &addPath(const QString &path);

    // The parts joined by one blank each, paths between double quotes.
    QString text() const;
    // The parts one by one; `mapPath`, when given, turns each path into the form
    // the started program reads.
    QStringList arguments(const std::function<QString(const QString &)> &mapPath = {}) const;

    bool operator==(const ProgramParameters &other) const;

private:
    struct Part
    {
        QString value;
        bool isPath = false;
        bool operator==(const Part &other) const { return value == other.value && isPath == other.isPath; }
    };
    QList<Part> m_parts;
};

// What the window does not read of a started program (its exit status, that it
// outlived the wait) is logged here.
Q_DECLARE_LOGGING_CATEGORY(lcLauncher)

// Starts a program and waits for its end. While it waits the windows keep
// painting, but the application acts on no user input. How the program ended
// is there for a caller that asks; the windows do not.
class ProgramLauncher
{
public:
    enum class Window { Normal, Hidden };
    struct Outcome
    {
        LaunchResult result = LaunchResult::NotStarted;
        QString error; // why it did not start, in the system's words
        // Once it has ended: its exit status, or the signal that ended it.
        int exitStatus = 0;
        bool endedBySignal = false;
    };

    static constexpr int defaultWaitLimit = 150 * 1000; // ms

    virtual ~ProgramLauncher() = default;

    virtual Outcome run(const QString &program, const ProgramParameters &parameters, Window window) = 0;

    // What the user is told when `program` could not be started.
    static QString notStartedMessage(const QString &program, const QString &error);
};

// The implementation of this platform; it gives up waiting after `waitLimit` ms.
std::unique_ptr<ProgramLauncher> createSystemLauncher(int waitLimit = ProgramLauncher::defaultWaitLimit);
