#pragma once

#include <QProcessEnvironment>
#include <QString>

class TestAppDir;

// A copy of a built program in `root`/bin, portable (with the marker beside it)
// or installed (without), and an environment without TALVERO_APP_DIR whose user
// data folder lies in `root`/data.
struct ProgramCopy
{
    // Windows gives a program the user's data folder from the system, which no
    // environment moves: there an installed copy would write into the real one,
    // so its tests skip with this reason (empty where the folder can be moved).
    static QString installedCopyUntestable();

    ProgramCopy(const TestAppDir &root, const QString &builtProgram, bool portable);

    QString bin;
    QString program;
    QProcessEnvironment environment;

    QString userDataFolder() const;
    // Puts a file among the languages shipped with this copy.
    void ship(const QString &name, const QByteArray &bytes) const;
};
