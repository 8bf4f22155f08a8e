#pragma once

#include <QProcessEnvironment>
#include <QString>

class TestAppDir;

// A copy of a built program in `root`/bin, portable (with the marker beside it)
// or installed (without), and an environment without TALVERO_APP_DIR whose user
// data folder lies in `root`/data.
struct ProgramCopy
{
    ProgramCopy(const TestAppDir &root, const QString &builtProgram, bool portable);

    QString bin;
    QString program;
    QProcessEnvironment environment;

    QString userDataFolder() const;
    // Puts a file among the languages shipped with this copy.
    void ship(const QString &name, const QByteArray &bytes) const;
};
