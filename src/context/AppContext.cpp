#include "AppContext.h"

#include <QDir>
#include <QFileInfo>

AppContext::AppContext(const QString &appDir)
    : m_appDir(QDir::fromNativeSeparators(appDir))
{
    while (m_appDir.size() > 1 && m_appDir.endsWith(u'/'))
        m_appDir.chop(1);
}

void AppContext::createAppFolders() const
{
    QDir dir(m_appDir);
    for (const char *name : {"MASTER", "PROJECTS", "LANGUAGE"}) {
        if (!dir.exists(QLatin1String(name)))
            dir.mkdir(QLatin1String(name));
    }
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
