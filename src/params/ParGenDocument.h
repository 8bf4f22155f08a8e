#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

class XmlValues;

// The communication parameters of one configuration. Number fields keep the text
// the user typed; lists keep the zero-based index of the entry (-1: none).
// The initial values are what the Set Communication dialog shows for an element
// that a saved document lacks.
struct ParGenValues
{
    QString ip1 = QStringLiteral("192");
    QString ip2 = QStringLiteral("168");
    QString ip3 = QStringLiteral("0");
    QString ip4 = QStringLiteral("5");
    QString subnetMask1 = QStringLiteral("255");
    QString subnetMask2 = QStringLiteral("255");
    QString subnetMask3 = QStringLiteral("255");
    QString subnetMask4 = QStringLiteral("0");
    QString gateway1 = QStringLiteral("192");
    QString gateway2 = QStringLiteral("168");
    QString gateway3 = QStringLiteral("0");
    QString gateway4 = QStringLiteral("1");
    bool gatewayEnabled = false;
    QString stationName = QStringLiteral("devicename1");
    QString bytesIn = QStringLiteral("512");
    QString bytesOut = QStringLiteral("512");
    int serial = 0;
    int baudRate = 7;
    int parity = 0;
    int stopBits = 0;
    QString slaveId = QStringLiteral("10");
    bool readInputRegisters = false;

    // What a configuration that was never saved starts with.
    static ParGenValues noFileDefaults();

    bool operator==(const ParGenValues &other) const;
    bool operator!=(const ParGenValues &other) const { return !(*this == other); }
};

// ParGen.xml: reading as the Set Communication dialog reads it, writing, and the
// checks the entries pass before they are written.
namespace ParGenDocument {

// The port is not a setting: it is always written as this and never read.
inline const QString fixedPort = QStringLiteral("34964");

// The fixed entries behind the list indexes; never translated.
const QStringList &serialList();
const QStringList &baudList();
const QStringList &parityList();
const QStringList &stopBitsList();

// Where an element's value lives; monostate for the fixed port.
using Field = std::variant<std::monostate, QString ParGenValues::*, int ParGenValues::*, bool ParGenValues::*>;

struct Element
{
    QString name;
    Field field;
    const QStringList *list = nullptr; // the entries of a list index
};

// Every element, in the order the writer emits them.
const std::vector<Element> &elements();
const Element *findElement(const QString &name);
// The element stored in that field.
const Element &elementOf(const Field &field);

// Sets one element from its document text: number and free text verbatim, a list
// index parsed (a text that is no number keeps the current index, one outside the
// list gives -1), a flag set only by "1". The port is ignored.
void setText(ParGenValues &values, const Element &element, const QString &text);
// The same by element name; false for a name that is no element.
bool setText(ParGenValues &values, const QString &name, const QString &text);
// The document text for a value given from outside the dialog: a list takes its
// index or the text of one of its entries (letter case aside; no entry text is a
// valid index), a flag "1" or "0", a number or free text any text the document
// can hold (isXmlText). Nothing for a value the element cannot hold, and always
// nothing for the fixed port.
std::optional<QString> storedText(const Element &element, const QString &value);
// The document text of one element.
QString text(const ParGenValues &values, const Element &element);

// Values of a parsed document; what it lacks keeps the initial values.
ParGenValues fromXmlValues(const XmlValues &xml);
// Values of a document's bytes; a malformed document, or one whose root is not
// Par_Gen, fails with the parser's text.
Result<ParGenValues> fromXml(const QByteArray &bytes);
// The whole document.
QByteArray toXml(const ParGenValues &values);

struct Loaded
{
    bool fileExists = false;
    ParGenValues values; // what was read, or the no-file defaults
};

// Loads the file as the dialog does. No file gives fileExists false and the
// no-file defaults. A file that is there but cannot be read fails, the file
// named first: "<path>: <reason>" (not a regular file, the system's reason, too
// large, not well-formed, a root element other than Par_Gen).
Result<Loaded> load(const QString &path);
// Replaces the file as a whole; the previous file stays when writing fails.
Result<void> save(const QString &path, const ParGenValues &values);

// The checks the entries pass before they are written, in the order they run,
// each named after its message.
enum class Check {
    IpAddress1Range,
    IpAddress2Range,
    IpAddress3Range,
    IpAddress4Range,
    SubnetMask1Range,
    SubnetMask2Range,
    SubnetMask3Range,
    SubnetMask4Range,
    Gateway1Range,
    Gateway2Range,
    Gateway3Range,
    Gateway4Range,
    TwoStopBitsNeedNoParity,
    SlaveIdRange,
    BytesInRange,
    BytesOutRange,
};

// The first check the entries fail; nullopt when all pass.
std::optional<Check> firstFailedCheck(const ParGenValues &values);
// The string-table index of the check's message.
int messageOf(Check check);

} // namespace ParGenDocument
