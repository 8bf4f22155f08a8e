#include "Settings.h"

#include "common/XmlValues.h"

#include <QDomDocument>
#include <QFile>

bool Settings::operator==(const Settings &o) const
{
    return projectName == o.projectName && ipAddress == o.ipAddress && language == o.language
        && enableInternet == o.enableInternet && enableUpdate == o.enableUpdate
        && enableJumpFieldTables == o.enableJumpFieldTables && doubleClickAutoSize == o.doubleClickAutoSize;
}

namespace SettingsFile {
namespace {

const QString internetGroup = QStringLiteral("lastinternet");

QDomElement appendGroup(QDomDocument &document, QDomElement &parent, const QString &name)
{
    QDomElement group = document.createElement(name);
    parent.appendChild(group);
    return group;
}

QString flagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

Settings fromXml(const QByteArray &bytes)
{
    Settings settings;
    const std::optional<XmlValues> xml = XmlValues::parse(bytes);
    if (!xml)
        return settings;
    const QString one = QStringLiteral("1");
    settings.projectName = xml->text(QStringLiteral("lastproj"), QStringLiteral("projectname")).value_or(QString());
    settings.ipAddress = xml->text(QStringLiteral("lastipadd"), QStringLiteral("ipaddress")).value_or(settings.ipAddress);
    settings.language = xml->text(QStringLiteral("lastlang"), QStringLiteral("language")).value_or(settings.language);
    settings.enableInternet = xml->text(internetGroup, QStringLiteral("enable_internet")) == one;
    settings.enableUpdate = xml->text(internetGroup, QStringLiteral("enable_update")) == one;
    settings.enableJumpFieldTables = xml->text(internetGroup, QStringLiteral("enable_jump_field_tables")) == one;
    settings.doubleClickAutoSize = xml->text(internetGroup, QStringLiteral("Double_Click_Auto_Size")) == one;
    return settings;
}

QByteArray toXml(const Settings &settings)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("Conf_Settings"));
    document.appendChild(root);

    QDomElement project = appendGroup(document, root, QStringLiteral("lastproj"));
    appendValueElement(document, project, QStringLiteral("projectname"), settings.projectName);
    QDomElement address = appendGroup(document, root, QStringLiteral("lastipadd"));
    appendValueElement(document, address, QStringLiteral("ipaddress"), settings.ipAddress);
    QDomElement language = appendGroup(document, root, QStringLiteral("lastlang"));
    appendValueElement(document, language, QStringLiteral("language"), settings.language);
    QDomElement internet = appendGroup(document, root, internetGroup);
    appendValueElement(document, internet, QStringLiteral("enable_internet"), flagText(settings.enableInternet));
    appendValueElement(document, internet, QStringLiteral("enable_update"), flagText(settings.enableUpdate));
    appendValueElement(document, internet, QStringLiteral("enable_jump_field_tables"), flagText(settings.enableJumpFieldTables));
    appendValueElement(document, internet, QStringLiteral("Double_Click_Auto_Size"), flagText(settings.doubleClickAutoSize));
    return document.toByteArray(2);
}

Settings read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Settings();
    return fromXml(file.readAll());
}

WriteResult write(const QString &path, const Settings &settings)
{
    return writeFileAtomically(path, toXml(settings));
}

} // namespace SettingsFile
