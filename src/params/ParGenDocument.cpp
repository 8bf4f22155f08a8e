/*
 * Turns the communication parameters into XML text and back through one table, elements(), whose
 * rows pair an element name with the member that holds its value. Reading starts from a fresh
 * ParGenValues and hands the text found for a row to setText; writing walks the same rows in order
 * and asks text() for their contents. A second table, rules(), is what firstFailedCheck runs.
 * Neither load nor save consults it, so a caller has to run the checks itself before saving.
 */
#include "ParGenDocument.h"

#include "common/Identity.h"
#include "common/NumberText.h"
#include "common/XmlValues.h"
#include "lang/StringIds.h"

#include <QDomDocument>
#include <functional>

ParGenValues ParGenValues::noFileDefaults()
{
    ParGenValues values;
    // The one difference from the initial values: without a file this flag starts on, while a file
    // that lacks the element leaves it off.
    values.readInputRegisters = true;
    return values;
}

// Compares the document texts row by row. A member without a row in elements() would therefore not
// count, and the port, the same text on both sides, makes no difference.
bool ParGenValues::operator==(const ParGenValues &other) const
{
    for (const ParGenDocument::Element &element : ParGenDocument::elements()) {
        if (ParGenDocument::text(*this, element) != ParGenDocument::text(other, element))
            return false;
    }
    return true;
}

namespace ParGenDocument {

namespace {

using V = ParGenValues;

bool inRange(const QString &number, int min, int max)
{
    // Text that does not parse counts as out of range, so an entry that is no number fails the
    // same check as one that is too large.
    const std::optional<qint32> value = NumberText::parse(number);
    return value && *value >= min && *value <= max;
}

struct Rule
{
    Check check;
    std::function<bool(const V &)> passes;
};

// With onlyWithGateway set, the octet passes whatever its text while gatewayEnabled is false. The
// member pointer is bound here and applied to the values when the rule runs.
Rule octet(Check check, QString V::*field, bool onlyWithGateway = false)
{
    return {check, [field, onlyWithGateway](const V &v) {
                return (onlyWithGateway && !v.gatewayEnabled) || inRange(v.*field, 0, 255);
            }};
}

// The order decides which message the user sees, because firstFailedCheck stops at the first
// failure. The stop bit rule works on list indexes: stopBits 1 ("2 Stop Bits") with parity 2
// ("EVEN") fails, with parity 0 ("NONE") it passes. An index of -1 passes as well, since it is not
// above 0.
const std::vector<Rule> &rules()
{
    static const std::vector<Rule> list = {
        octet(Check::IpAddress1Range, &V::ip1),
        octet(Check::IpAddress2Range, &V::ip2),
        octet(Check::IpAddress3Range, &V::ip3),
        octet(Check::IpAddress4Range, &V::ip4),
        octet(Check::SubnetMask1Range, &V::subnetMask1),
        octet(Check::SubnetMask2Range, &V::subnetMask2),
        octet(Check::SubnetMask3Range, &V::subnetMask3),
        octet(Check::SubnetMask4Range, &V::subnetMask4),
        octet(Check::Gateway1Range, &V::gateway1, true),
        octet(Check::Gateway2Range, &V::gateway2, true),
        octet(Check::Gateway3Range, &V::gateway3, true),
        octet(Check::Gateway4Range, &V::gateway4, true),
        {Check::TwoStopBitsNeedNoParity, [](const V &v) { return !(v.stopBits > 0 && v.parity > 0); }},
        {Check::SlaveIdRange, [](const V &v) { return inRange(v.slaveId, 1, 247); }},
        {Check::BytesInRange, [](const V &v) { return inRange(v.bytesIn, 1, 1439); }},
        {Check::BytesOutRange, [](const V &v) { return inRange(v.bytesOut, 1, 1439); }},
    };
    return list;
}

const int indent = 1;

// The version comment is appended to the document, not to the root, so it stands after the root's
// closing tag. Reading asks for elements by name and takes nothing from it.
QDomDocument document(const ParGenValues &values)
{
    QDomDocument xml;
    QDomElement root = xml.createElement(parGenRootName);
    xml.appendChild(root);
    xml.appendChild(xml.createComment(QStringLiteral("SW_VERSION = ") + Identity::softwareVersion));
    for (const Element &element : elements())
        appendValueElement(xml, root, element.name, text(values, element));
    return xml;
}

// For the ten baud rates, "7" gives 7, "10" gives -1 because the last index is 9, and "abc" gives
// `current` back.
int listIndex(const QString &text, int current, const QStringList &list)
{
    const std::optional<qint32> index = NumberText::parse(text);
    if (!index)
        return current;
    return *index >= 0 && *index < list.size() ? *index : -1;
}

} // namespace

// Files store the position in these lists, not the entry, so inserting or reordering entries would
// change what saved files mean.
const QStringList &serialList()
{
    static const QStringList list = {QStringLiteral("RS232"), QStringLiteral("RS485")};
    return list;
}

// The initial baudRate of 7 is "115200" here.
const QStringList &baudList()
{
    static const QStringList list = {QStringLiteral("1200"),  QStringLiteral("2400"),   QStringLiteral("4800"),
                                     QStringLiteral("9600"),  QStringLiteral("19200"),  QStringLiteral("38400"),
                                     QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("230400"),
                                     QStringLiteral("460800")};
    return list;
}

const QStringList &parityList()
{
    static const QStringList list = {QStringLiteral("NONE"), QStringLiteral("ODD"), QStringLiteral("EVEN")};
    return list;
}

const QStringList &stopBitsList()
{
    static const QStringList list = {QStringLiteral("1 Stop Bit"), QStringLiteral("2 Stop Bits")};
    return list;
}

// A row for an int member needs its list: setText and storedText dereference that pointer without
// a check. The row order is also the order of the elements in the written file.
const std::vector<Element> &elements()
{
    static const std::vector<Element> list = {
        {QStringLiteral("PROFINET_IP1"), &V::ip1},
        {QStringLiteral("PROFINET_IP2"), &V::ip2},
        {QStringLiteral("PROFINET_IP3"), &V::ip3},
        {QStringLiteral("PROFINET_IP4"), &V::ip4},
        {QStringLiteral("PROFINET_SM1"), &V::subnetMask1},
        {QStringLiteral("PROFINET_SM2"), &V::subnetMask2},
        {QStringLiteral("PROFINET_SM3"), &V::subnetMask3},
        {QStringLiteral("PROFINET_SM4"), &V::subnetMask4},
        {QStringLiteral("PROFINET_GAT1"), &V::gateway1},
        {QStringLiteral("PROFINET_GAT2"), &V::gateway2},
        {QStringLiteral("PROFINET_GAT3"), &V::gateway3},
        {QStringLiteral("PROFINET_GAT4"), &V::gateway4},
        {QStringLiteral("PROFINET_EN_GAT"), &V::gatewayEnabled},
        {QStringLiteral("PROFINET_PORT"), std::monostate()},
        {QStringLiteral("PROFINET_NAME_STA"), &V::stationName},
        {QStringLiteral("MODBUS_SLAVE_NB_IN"), &V::bytesIn},
        {QStringLiteral("MODBUS_SLAVE_NB_OUT"), &V::bytesOut},
        {QStringLiteral("MODBUS_SLAVE_SERIAL"), &V::serial, &serialList()},
        {QStringLiteral("MODBUS_SLAVE_BAUDRATE"), &V::baudRate, &baudList()},
        {QStringLiteral("MODBUS_SLAVE_PARITY"), &V::parity, &parityList()},
        {QStringLiteral("MODBUS_SLAVE_STOPBITS"), &V::stopBits, &stopBitsList()},
        {QStringLiteral("MODBUS_SLAVE_IDDEVICE"), &V::slaveId},
        {QStringLiteral("MODBUS_SLAVE_READ_INPUT_REG"), &V::readInputRegisters},
    };
    return list;
}

// The match is exact, letter case included. The pointer leads into the static table, so it stays
// valid and the caller does not own it.
const Element *findElement(const QString &name)
{
    for (const Element &element : elements()) {
        if (element.name == name)
            return &element;
    }
    return nullptr;
}

// Variants are equal when they hold the same kind of member pointer and the same member, so
// monostate finds the port's row. A field without a row must not be passed: the end of the
// function is declared unreachable.
const Element &elementOf(const Field &field)
{
    for (const Element &element : elements()) {
        if (element.field == field)
            return element;
    }
    Q_UNREACHABLE();
}

// The port's monostate matches no branch, which is how its text gets ignored. For a list, the
// index already in `values` is the fallback, so on a fresh ParGenValues an unparsable text leaves
// the initial entry.
void setText(ParGenValues &values, const Element &element, const QString &text)
{
    if (const auto *field = std::get_if<QString V::*>(&element.field))
        values.*(*field) = text;
    else if (const auto *index = std::get_if<int V::*>(&element.field))
        values.*(*index) = listIndex(text, values.*(*index), *element.list);
    else if (const auto *flag = std::get_if<bool V::*>(&element.field))
        values.*(*flag) = text == QLatin1String("1");
}

bool setText(ParGenValues &values, const QString &name, const QString &text)
{
    const Element *element = findElement(name);
    if (element)
        setText(values, *element, text);
    // True means that the name exists, not that the text was taken: the port's name gives true
    // although nothing is set.
    return element != nullptr;
}

// Stricter than setText, which turns an unsuitable text into a fallback; here such a value is
// refused, so the caller can report it.
std::optional<QString> storedText(const Element &element, const QString &value)
{
    if (std::holds_alternative<QString V::*>(element.field))
        return isXmlText(value) ? std::optional<QString>(value) : std::nullopt;
    if (std::holds_alternative<bool V::*>(element.field)) {
        if (value == QLatin1String("1") || value == QLatin1String("0"))
            return value;
        return std::nullopt;
    }
    if (std::holds_alternative<int V::*>(element.field)) {
        const QStringList &entries = *element.list;
        // Entry texts are tried before indexes. For the baud rates "9600" matches the entry at 3
        // and gives "3", "3" matches no entry and is then taken as an index, and "12" is neither
        // and gives nothing.
        for (int index = 0; index < entries.size(); ++index) {
            if (entries[index].compare(value, Qt::CaseInsensitive) == 0)
                return QString::number(index);
        }
        const std::optional<qint32> index = NumberText::parse(value);
        if (index && *index >= 0 && *index < entries.size())
            return QString::number(*index);
    }
    // Reached by a list value that fits neither way and by the fixed port.
    return std::nullopt;
}

QString text(const ParGenValues &values, const Element &element)
{
    if (const auto *field = std::get_if<QString V::*>(&element.field))
        return values.*(*field);
    if (const auto *index = std::get_if<int V::*>(&element.field))
        return QString::number(values.*(*index));
    if (const auto *flag = std::get_if<bool V::*>(&element.field))
        return values.*(*flag) ? QStringLiteral("1") : QStringLiteral("0");
    // What is left is monostate, the port.
    return fixedPort;
}

// Begins with the initial values rather than noFileDefaults(), and skips elements the document
// lacks.
ParGenValues fromXmlValues(const XmlValues &xml)
{
    ParGenValues values;
    for (const Element &element : elements()) {
        if (const std::optional<QString> value = xml.text(element.name))
            setText(values, element, *value);
    }
    return values;
}

Result<ParGenValues> fromXml(const QByteArray &bytes)
{
    const Result<XmlValues> xml = XmlValues::parse(bytes, parGenRootName);
    if (!xml)
        return Failure{xml.error()};
    return fromXmlValues(*xml);
}

QByteArray toXml(const ParGenValues &values) { return xmlBytes(document(values), indent); }

Result<Loaded> load(const QString &path)
{
    const Result<XmlFile> file = XmlValues::readFile(path, parGenRootName);
    if (!file)
        return Failure{file.error()};
    // A missing file is a success with its own defaults; only a failed read returns an error.
    if (!file->exists)
        return Loaded{false, ParGenValues::noFileDefaults()};
    return Loaded{true, fromXmlValues(file->values)};
}

Result<void> save(const QString &path, const ParGenValues &values)
{
    return writeXmlFile(path, document(values), indent);
}

std::optional<Check> firstFailedCheck(const ParGenValues &values)
{
    for (const Rule &rule : rules()) {
        if (!rule.passes(values))
            return rule.check;
    }
    return std::nullopt;
}

// The switch has no default, so a compiler that checks enum switches can point out a Check added
// without a message.
int messageOf(Check check)
{
    switch (check) {
    case Check::IpAddress1Range:
        return Str::IpAddress1Range;
    case Check::IpAddress2Range:
        return Str::IpAddress2Range;
    case Check::IpAddress3Range:
        return Str::IpAddress3Range;
    case Check::IpAddress4Range:
        return Str::IpAddress4Range;
    case Check::SubnetMask1Range:
        return Str::SubnetMask1Range;
    case Check::SubnetMask2Range:
        return Str::SubnetMask2Range;
    case Check::SubnetMask3Range:
        return Str::SubnetMask3Range;
    case Check::SubnetMask4Range:
        return Str::SubnetMask4Range;
    case Check::Gateway1Range:
        return Str::Gateway1Range;
    case Check::Gateway2Range:
        return Str::Gateway2Range;
    case Check::Gateway3Range:
        return Str::Gateway3Range;
    case Check::Gateway4Range:
        return Str::Gateway4Range;
    case Check::TwoStopBitsNeedNoParity:
        return Str::TwoStopBitsNeedNoParity;
    case Check::SlaveIdRange:
        return Str::SlaveIdRange;
    case Check::BytesInRange:
        return Str::BytesInRange;
    case Check::BytesOutRange:
        return Str::BytesOutRange;
    }
    Q_UNREACHABLE();
}

} // namespace ParGenDocument
