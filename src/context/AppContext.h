#pragma once

#include "common/Result.h"
#include "context/ConfigurationPaths.h"
#include "context/Settings.h"
#include "lang/ULanguage.h"

#include <QString>
#include <optional>

// What every window shares: the application folder, the settings, the string
// table and the active configuration. Owned by the main window; the dialogs get a
// reference when they are created.
class AppContext
{
public:
    // `appDir` is the folder beneath which MASTER, PROJECTS and LANGUAGE lie.
    explicit AppContext(const QString &appDir);

    QString appDir() const { return m_appDir; }
    QString masterDir() const { return m_appDir + QLatin1String("/MASTER"); }
    QString projectsDir() const { return m_appDir + QLatin1String("/PROJECTS"); }
    QString languageDir() const { return m_appDir + QLatin1String("/LANGUAGE"); }
    QString settingsPath() const { return m_appDir + QLatin1String("/Talvero.xml"); }

    Settings &settings() { return m_settings; }
    const Settings &settings() const { return m_settings; }
    StringTable &strings() { return m_strings; }
    const StringTable &strings() const { return m_strings; }
    QString text(int index) const { return m_strings.text(index); }

    // What a program that writes does first: creates the application folder
    // and its MASTER, PROJECTS and LANGUAGE where missing. The first that cannot
    // be made is the failure, with the system's reason.
    Result<void> createAppFolders() const;
    // True when PROJECTS or Talvero.xml is there: a folder with neither was
    // never used by either program. Writes nothing.
    bool isApplicationFolder() const;
    // Reads Talvero.xml and loads the string table of its language; writes
    // nothing, so the commands that only read open a folder with this alone.
    void readSettingsAndStrings();

    // The active configuration: the remembered name and its project folder; the
    // folder path is empty while none is active.
    bool hasActiveConfiguration() const { return !m_projectDir.isEmpty(); }
    QString configurationName() const { return m_settings.projectName; }
    QString projectDir() const { return m_projectDir; }
    QString parGenPath() const { return m_parGenPath; }
    // Empty while no configuration is active: there is no image to write.
    QString bankPath() const { return m_projectDir.isEmpty() ? QString() : activePaths().bank(); }
    QString projectDirOf(const QString &name) const { return configurationPaths(name).folder(); }
    ConfigurationPaths configurationPaths(const QString &name) const { return {projectsDir(), name}; }
    // The paths of the configuration `name` when it is a plain folder name whose
    // folder exists: the rule for the remembered configuration at start-up.
    std::optional<ConfigurationPaths> existingConfiguration(const QString &name) const;

    // Makes `name` the active configuration (an empty name: none active), its
    // paths included.
    void activateConfiguration(const QString &name);
    // At start-up: the remembered configuration is active again if it is a plain
    // folder name whose folder still exists; the name is kept either way.
    void restoreConfiguration();

private:
    // Derives the parameter document path from the active configuration; every
    // change of the active configuration ends here, so no caller can forget it.
    void Set_Files();
    ConfigurationPaths activePaths() const { return configurationPaths(m_settings.projectName); }

    QString m_appDir;
    Settings m_settings;
    StringTable m_strings;
    QString m_projectDir;
    QString m_parGenPath;
};
