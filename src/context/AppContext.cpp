#include "AppContext.h"

#include "common/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

AppContext::AppContext(const QString &appDir)
    : m_appDir(QDir::fromNativeSeparators(appDir))
{
    while (m_appDir.size() > 1 && m_appDir.endsWith(u'/'))
        m_appDir.chop(1);
}

Result<void> AppContext::createAppFolders() const
{
    for (const QString &path : {m_appDir, masterDir(), projectsDir(), languageDir()}) {
        if (Result<void> made = makeFolder(path); !made)
            return made;
    }
    return Result<void>::success();
}

bool AppContext::isApplicationFolder() const
{
    return QFileInfo(projectsDir()).isDir() || QFileInfo(settingsPath()).isFile();
}

void AppContext::readSettingsAndStrings()
{
    m_settings = SettingsFile::read(settingsPath());
    Load_Language(m_strings, m_settings.language, languageDir());
}

void AppContext::activateConfiguration(const QString &name)
{
    m_settings.projectName = name;
    m_projectDir = name.isEmpty() ? QString() : projectDirOf(name);
    Set_Files();
}

std::optional<ConfigurationPaths> AppContext::existingConfiguration(const QString &name) const
{
    const ConfigurationPaths paths = configurationPaths(name);
    if (isPlainFileName(name) && QFileInfo(paths.folder()).isDir())
        return paths;
    return std::nullopt;
}

void AppContext::restoreConfiguration()
{
    const std::optional<ConfigurationPaths> paths = existingConfiguration(m_settings.projectName);
    m_projectDir = paths ? paths->folder() : QString();
    Set_Files();
}

void AppContext::Set_Files() { m_parGenPath = m_projectDir.isEmpty() ? QString() : activePaths().parGen(); }
