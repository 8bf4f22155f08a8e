#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

// The values kept from one run to the next in Talvero.xml.
struct Settings
{
    QString projectName; // remembered configuration name
    QString ipAddress = QStringLiteral("192.168.2.205");
    QString language = QStringLiteral("English");
    bool enableInternet = false;
    bool enableUpdate = false;
    bool enableJumpFieldTables = false; // carried through unchanged
    bool doubleClickAutoSize = false;   // carried through unchanged

    bool operator==(const Settings &other) const;
    bool operator!=(const Settings &other) const { return !(*this == other); }
};

namespace SettingsFile {

// Each value read on its own; anything missing or defective takes its default.
// Bytes that are not well-formed XML give every default.
Settings fromXml(const QByteArray &bytes);
QByteArray toXml(const Settings &settings);

// A missing or unreadable file gives every default.
Settings read(const QString &path);
Result<void> write(const QString &path, const Settings &settings);

} // namespace SettingsFile
