#include "Configurations.h"

#include "common/AtomicFile.h"
#include "common/FolderListing.h"
#include "common/ShownText.h"
#include "common/XmlValues.h"
#include "context/FileTransaction.h"
#include "lang/ULanguage.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace Configurations {

namespace {

// Tab, line feed and the rest: Windows refuses them in file names, and a script
// cannot see them in a list.
bool hasControlCharacter(const QString &name)
{
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Names the settings file can hold and a person can read.
bool isShowableName(const QString &name) { return isXmlText(name) && !hasControlCharacter(name); }

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices on Windows, also before an
// extension and trailing blanks ("nul.txt", "COM1 .x").
bool isWindowsDeviceName(const QString &name)
{
    QString stem = name.left(name.indexOf(u'.')).toUpper();
    while (stem.endsWith(u' '))
        stem.chop(1);
    static const QStringList devices{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                     QStringLiteral("NUL")};
    if (devices.contains(stem))
        return true;
    return stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))
        && stem.back() >= u'1' && stem.back() <= u'9';
}

// A folder name Windows keeps as given: it drops a trailing dot or blank and
// refuses some characters and the device names. Checked on every system, so a
// configuration made anywhere can be copied to a Windows station.
bool isWindowsFolderName(const QString &name)
{
    static const QString refused = QStringLiteral("<>:\"|?*");
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return false;
    if (std::any_of(name.cbegin(), name.cend(), [](QChar c) { return refused.contains(c); }))
        return false;
    return !isWindowsDeviceName(name);
}

} // namespace

QString notValidMessage() { return shownText("Error! Project not Valid"); }

bool isUsableName(const QString &name)
{
#ifndef Q_OS_WIN
    // A hidden folder there: the configuration would never be listed.
    if (name.startsWith(u'.'))
        return false;
#endif
    // The settings file remembers the name.
    return isPlainFileName(name) && isShowableName(name) && isWindowsFolderName(name);
}

int refusalMessage(CreateResult refusal)
{
    switch (refusal) {
    case CreateResult::AlreadyExists:
        return Str::NameAlreadyExists;
    case CreateResult::EmptyName:
        return Str::NameEmpty;
    case CreateResult::Created:
    case CreateResult::CannotCreate:
        break;
    }
    return Str::NameNotValid;
}

QString refusalText(const Creation &creation, const StringTable &strings)
{
    const QString text = strings.text(refusalMessage(creation.result));
    return creation.systemReason.isEmpty() ? text : QStringLiteral("%1: %2").arg(text, creation.systemReason);
}

Creation create(const QString &projectsDir, const QString &name)
{
    // Taken right after the failed call, before anything else can change it.
    const auto failed = [] { return Creation{CreateResult::CannotCreate, qt_error_string()}; };
    if (name.isEmpty())
        return {CreateResult::EmptyName, {}};
    // Checked before the folder test, so "." and ".." are refused like "a/b".
    if (!isUsableName(name))
        return {CreateResult::CannotCreate, {}};
    const QDir projects(projectsDir);
    if (QFileInfo(projects.filePath(name)).isDir())
        return {CreateResult::AlreadyExists, {}};
    if (!projects.mkdir(name))
        return failed();
    // Without its bin folder the configuration could never take its image: a
    // full disk must not leave such a half-made configuration behind.
    if (!QDir(projects.filePath(name)).mkpath(QStringLiteral("bin"))) {
        Creation creation = failed();
        projects.rmdir(name);
        return creation;
    }
    return {CreateResult::Created, {}};
}

Result<void> repair(const QString &projectDir) { return makeFolder(projectDir + QLatin1String("/bin")); }

void planFolders(FileTransaction &change, const QString &projectDir)
{
    change.createFolder(projectDir);
    change.createFolder(projectDir + QLatin1String("/bin"));
}

Listing listConfigurations(const QString &projectsDir)
{
    Listing listing;
    const QDir projects(projectsDir);
    for (const QString &name : FolderListing::subfolders(projectsDir)) {
        // Decoded with replacement characters, the name leads to no folder.
        if (name.contains(QChar::ReplacementCharacter) && !QFileInfo(projects.filePath(name)).isDir())
            listing.unreadable << name;
        // Made outside the configurator: opened, such a name could not be
        // remembered, or listed so that a script can tell it from another.
        else if (isShowableName(name))
            listing.names << name;
    }
    return listing;
}

QStringList Load_Existing_Configuration(const QString &projectsDir) { return listConfigurations(projectsDir).names; }

int Search_Open_Conf(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace Configurations
