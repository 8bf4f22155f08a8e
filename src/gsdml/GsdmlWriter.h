#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

// The GSDML document that describes the gateway to a PROFINET engineering tool.
// All of it is fixed text but the two data lengths and the station name, which
// come from the parameter document.
namespace GsdmlWriter {

inline const QString vendorName = QStringLiteral("Norvane");
constexpr qint32 defaultLength = 512;
inline const QString defaultStationName = QStringLiteral("gx40215");

struct Values
{
    qint32 inputLength = defaultLength;  // MODBUS_SLAVE_NB_OUT feeds the Input block
    qint32 outputLength = defaultLength; // MODBUS_SLAVE_NB_IN feeds the Output block
    QString stationName = defaultStationName;

    bool operator==(const Values &other) const
    {
        return inputLength == other.inputLength && outputLength == other.outputLength
            && stationName == other.stationName;
    }
};

struct LoadedValues
{
    Values values;
    bool parGenExists = false; // false: no document, every value is its default
};

// Reads the three values from a parameter document; a missing element or a text
// that is not a number costs only that value, which takes its default. A
// document that exists but cannot be read (see XmlValues::readFile; its root
// must be Par_Gen) fails, the file named first: "<path>: <reason>".
Result<LoadedValues> loadValues(const QString &parGenPath);
// The same, a document that cannot be read giving every default. Never fails.
Values Load_GSDML_Param(const QString &parGenPath);
// The same from the bytes of a parameter document.
Values valuesFromXml(const QByteArray &parGen);

// A text as the value of a double-quoted attribute of an iso-8859-1 document:
// markup characters as entities and everything outside printable ASCII as a
// numeric character reference; characters XML cannot hold at all become U+FFFD.
QString escapeAttribute(const QString &text);

// The whole document: UTF-8 without byte-order mark (in fact plain ASCII), CR LF
// after every line.
QByteArray render(const Values &values);

// Reads the parameter document and writes the GSDML file at `targetPath`.
Result<void> Write_GSDML(const QString &targetPath, const QString &parGenPath);

} // namespace GsdmlWriter
