#pragma once

#include "common/Result.h"
#include "lang/StringIds.h"

class StringTable;

#include <QString>
#include <QStringList>

class FileTransaction;

// The configurations: one folder each under PROJECTS. The rules here serve the
// two dialogs and the command-line tool alike.
namespace Configurations {

// The outcome of creating a configuration.
enum class CreateResult {
    Created,
    CannotCreate,
    AlreadyExists,
    EmptyName,
};

struct Creation
{
    CreateResult result = CreateResult::Created;
    QString systemReason; // the system's text, when it refused to create a folder
};

// The index of the string that tells the user why a configuration was not
// created: 43, 44 or 45.
int refusalMessage(CreateResult refusal);

// The refusal of a creation as the user reads it: its string from `strings`,
// then the system's reason if any.
QString refusalText(const Creation &creation, const StringTable &strings);

// The refusal of a step that needs an active configuration while none is; a
// fixed English text, not an entry of the string table.
QString notValidMessage();

// True when `name` can name a configuration: a plain folder name (it cannot
// leave PROJECTS) that the settings file can hold (isXmlText) and, except on
// Windows, that does not begin with "." (a hidden folder). A control character
// (tab and line breaks included) makes a name unusable, and so does what Windows
// would change or refuse in a folder name, on every system: a trailing dot or
// blank, one of < > : " | ? *, or a device name such as CON or nul.txt.
bool isUsableName(const QString &name);

// Creates the project folder `projectsDir`/`name`, the name exactly as given,
// and its empty bin folder. Refusals, first match wins: an empty name; a name
// that is not usable (isUsableName); a folder of that
// name that already exists (in whatever letter case the file system treats as
// the same); a folder that cannot be created, or whose bin folder cannot be (it
// is then removed again, so nothing is left half-made). For a folder that
// cannot be created, the system's text comes with the outcome.
Creation create(const QString &projectsDir, const QString &name);

// Makes the bin folder of the configuration in `projectDir` where it is
// missing (a folder made outside, or by a change that ended midway), so the
// configuration can take its image again.
Result<void> repair(const QString &projectDir);

// Adds to `change` what creating or repairing the configuration in
// `projectDir` makes: its folder and its bin folder, each where missing.
void planFolders(FileTransaction &change, const QString &projectDir);

// The folders of `projectsDir` as a list of configurations shows them.
struct Listing
{
    QStringList names;      // as Load_Existing_Configuration gives them
    QStringList unreadable; // names the system gave in another encoding than
                            // its own (not UTF-8 on POSIX), with replacement
                            // characters: no configuration can be opened by them
};
Listing listConfigurations(const QString &projectsDir);

// The names of the configurations: every folder in `projectsDir` except hidden
// ones, those whose names the settings file cannot hold, those with a control
// character and those whose names are no text, in the order the file system
// lists them.
QStringList Load_Existing_Configuration(const QString &projectsDir);

// The index of the first of `names` equal to `name` regardless of letter case,
// or -1.
int Search_Open_Conf(const QStringList &names, const QString &name);

} // namespace Configurations
