#pragma once

#include <QString>

// The files of one configuration: a folder under PROJECTS named after it.
class ConfigurationPaths
{
public:
    // The configuration `name` under `projectsDir`; nothing is checked.
    ConfigurationPaths(const QString &projectsDir, const QString &name)
        : m_name(name)
        , m_folder(projectsDir + u'/' + name)
    { }

    QString name() const { return m_name; }
    QString folder() const { return m_folder; }
    QString parGen() const { return m_folder + QLatin1String("/ParGen.xml"); }
    QString binDir() const { return m_folder + QLatin1String("/bin"); }
    QString bank() const { return binDir() + QLatin1String("/bank.bin"); }

private:
    QString m_name;
    QString m_folder;
};
