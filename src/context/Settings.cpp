/*
 * Converts the remembered settings between a Settings value and XML text. Reading goes from bytes
 * or a file through XmlValues to fromXmlValues, which picks out one value at a time; writing goes
 * through document, which builds the tree that toXml serialises and write stores. The two
 * directions share only the element names, so a name changed on one side alone makes that value
 * read back as its default.
 */
#include "Settings.h"

#include "common/XmlValues.h"

#include <QDomDocument>

// Compares field by field, so a field added to Settings must be added here too; otherwise two
// values differing only in it count as equal.
bool Settings::operator==(const Settings &o) const
{
    return projectName == o.projectName && ipAddress == o.ipAddress && language == o.language
        && enableInternet == o.enableInternet && enableUpdate == o.enableUpdate
        && enableJumpFieldTables == o.enableJumpFieldTables && doubleClickAutoSize == o.doubleClickAutoSize;
}

namespace SettingsFile {
namespace {

const QString internetGroup = QStringLiteral("lastinternet");

// A QDomElement is a handle to a shared node, so the caller can still fill the returned group
// after it has been appended.
QDomElement appendGroup(QDomDocument &document, QDomElement &parent, const QString &name)
{
    QDomElement group = document.createElement(name);
    parent.appendChild(group);
    return group;
}

QString flagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

Settings fromXmlValues(const XmlValues &xml)
{
    Settings settings;
    const QString one = QStringLiteral("1");
    settings.projectName = xml.text(QStringLiteral("lastproj"), QStringLiteral("projectname")).value_or(QString());
    // The fallback is the value the new Settings already holds, which keeps the defaults in one
    // place, the struct.
    settings.ipAddress =
        xml.text(QStringLiteral("lastipadd"), QStringLiteral("ipaddress")).value_or(settings.ipAddress);
    settings.language = xml.text(QStringLiteral("lastlang"), QStringLiteral("language")).value_or(settings.language);
    // A flag is on only for exactly "1". An absent element gives an empty optional, which compares
    // unequal, so it reads as off, as does "true".
    settings.enableInternet = xml.text(internetGroup, QStringLiteral("enable_internet")) == one;
    settings.enableUpdate = xml.text(internetGroup, QStringLiteral("enable_update")) == one;
    settings.enableJumpFieldTables = xml.text(internetGroup, QStringLiteral("enable_jump_field_tables")) == one;
    settings.doubleClickAutoSize = xml.text(internetGroup, QStringLiteral("Double_Click_Auto_Size")) == one;
    return settings;
}

const int indent = 2;

// Flags are written as "1" or "0", the form fromXmlValues compares against.
QDomDocument document(const Settings &settings)
{
    QDomDocument xml;
    QDomElement root = xml.createElement(QStringLiteral("Conf_Settings"));
    xml.appendChild(root);

    QDomElement project = appendGroup(xml, root, QStringLiteral("lastproj"));
    appendValueElement(xml, project, QStringLiteral("projectname"), settings.projectName);
    QDomElement address = appendGroup(xml, root, QStringLiteral("lastipadd"));
    appendValueElement(xml, address, QStringLiteral("ipaddress"), settings.ipAddress);
    QDomElement language = appendGroup(xml, root, QStringLiteral("lastlang"));
    appendValueElement(xml, language, QStringLiteral("language"), settings.language);
    QDomElement internet = appendGroup(xml, root, internetGroup);
    appendValueElement(xml, internet, QStringLiteral("enable_internet"), flagText(settings.enableInternet));
    appendValueElement(xml, internet, QStringLiteral("enable_update"), flagText(settings.enableUpdate));
    appendValueElement(xml, internet, QStringLiteral("enable_jump_field_tables"),
                       flagText(settings.enableJumpFieldTables));
    appendValueElement(xml, internet, QStringLiteral("Double_Click_Auto_Size"), flagText(settings.doubleClickAutoSize));
    return xml;
}

} // namespace

Settings fromXml(const QByteArray &bytes)
{
    // A failed parse gives a default Settings, not an error, so the caller cannot tell the two
    // apart.
    const Result<XmlValues> xml = XmlValues::parse(bytes);
    return xml ? fromXmlValues(*xml) : Settings();
}

QByteArray toXml(const Settings &settings) { return xmlBytes(document(settings), indent); }

Settings read(const QString &path)
{
    const Result<XmlFile> file = XmlValues::readFile(path);
    // The file must both be read and exist before its values are used.
    return file && file->exists ? fromXmlValues(file->values) : Settings();
}

Result<void> write(const QString &path, const Settings &settings)
{
    return writeXmlFile(path, document(settings), indent);
}

} // namespace SettingsFile
