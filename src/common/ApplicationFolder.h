#pragma once

#include <QString>
#include <QStringList>

// Which folder holds MASTER, PROJECTS, LANGUAGE and Talvero.xml. A portable copy
// (the build tree, the archive) keeps them beside the program; an installed copy
// keeps them in the user's data folder and never writes beside its executable.
// The build and the archive mark a copy as portable with a file beside the
// program; every other copy counts as installed, so a copy nobody prepared never
// writes into a system folder. The command line and TALVERO_APP_DIR win over both.
namespace ApplicationFolder {

inline constexpr char environmentVariable[] = "TALVERO_APP_DIR";
inline const QString portableMarker = QStringLiteral("talvero.portable");

enum class Source { CommandLine, Environment, ProgramFolder, UserData };

struct Choice
{
    QString path;
    Source source;
};

// `commandLine` and `environment` are empty when not given.
Choice choose(const QString &commandLine, const QString &environment, const QString &programDir);

// The choice for the running program: its folder and TALVERO_APP_DIR.
Choice forThisProgram(const QString &commandLine = QString());

bool isPortable(const QString &programDir);

// QStandardPaths::AppLocalDataLocation of the configurator, shared by both
// programs whatever application name each gives itself.
QString userDataFolder();

// Where the shipped language files and flags are: a portable copy's LANGUAGE
// beside the program (the build tree stages them there), never a folder above
// it; an installed copy's data folder, where the install rules put them.
QString shippedLanguagesFolder(const QString &programDir);

// Far above any language file or flag; a larger file is not one of ours.
constexpr qint64 maxShippedFileBytes = 16 * 1024 * 1024;

// Copies each file of `fromDir` whose name is missing in `toDir` (the user's
// own files are never replaced) and returns the names copied. A folder that
// cannot be written stays as it is: the program works with what it has.
QStringList addMissingFiles(const QString &fromDir, const QString &toDir);

// Done by both programs at each start: adds the shipped languages missing from
// the LANGUAGE folder of `appDir` (an existing folder).
void addShippedLanguages(const QString &appDir, const QString &programDir);

} // namespace ApplicationFolder
