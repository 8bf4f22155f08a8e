#include "NetworkAdvice.h"

#include "common/NumberText.h"
#include "params/ParGenDocument.h"

#include <QRegularExpression>
#include <array>
#include <optional>

namespace NetworkAdvice {
namespace {

using Octets = std::array<QString ParGenValues::*, 4>;
constexpr Octets address{&ParGenValues::ip1, &ParGenValues::ip2, &ParGenValues::ip3, &ParGenValues::ip4};
constexpr Octets mask{&ParGenValues::subnetMask1, &ParGenValues::subnetMask2, &ParGenValues::subnetMask3,
                      &ParGenValues::subnetMask4};
constexpr Octets gateway{&ParGenValues::gateway1, &ParGenValues::gateway2, &ParGenValues::gateway3,
                         &ParGenValues::gateway4};

QStringList namesOf(const Octets &octets)
{
    QStringList names;
    for (QString ParGenValues::*field : octets)
        names << ParGenDocument::elementOf(field).name;
    return names;
}

// The four octets as one number; nothing when one is no number of 0 to 255 (the
// dialog's own checks report that).
std::optional<quint32> addressOf(const ParGenValues &values, const Octets &octets)
{
    quint32 result = 0;
    for (QString ParGenValues::*field : octets) {
        const std::optional<qint32> octet = NumberText::parse(values.*field);
        if (!octet || *octet < 0 || *octet > 255)
            return std::nullopt;
        result = (result << 8) | quint32(*octet);
    }
    return result;
}

QString dotted(quint32 value)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(value >> 24)
        .arg((value >> 16) & 0xFF)
        .arg((value >> 8) & 0xFF)
        .arg(value & 0xFF);
}

void reviewIpSuite(const ParGenValues &values, QList<Warning> &warnings)
{
    const std::optional<quint32> own = addressOf(values, address);
    const std::optional<quint32> netmask = addressOf(values, mask);
    if (!own || !netmask)
        return;
    // A mask is ones followed by zeros: its complement plus one is a power of two.
    const quint32 hosts = ~*netmask;
    if ((hosts & (hosts + 1)) != 0) {
        warnings << Warning{
            namesOf(mask),
            QStringLiteral("the subnet mask %1 is not contiguous (ones, then zeros)").arg(dotted(*netmask))};
        return;
    }
    const quint32 network = *own & *netmask;
    const quint32 broadcast = network | hosts;
    // A /31 or /32 subnet has no network or broadcast address to avoid.
    if (hosts > 1 && *own == network)
        warnings << Warning{
            namesOf(address),
            QStringLiteral("%1 is the network address of its subnet, not a device's").arg(dotted(*own))};
    else if (hosts > 1 && *own == broadcast)
        warnings << Warning{
            namesOf(address),
            QStringLiteral("%1 is the broadcast address of its subnet, not a device's").arg(dotted(*own))};
    if (!values.gatewayEnabled)
        return;
    const std::optional<quint32> router = addressOf(values, gateway);
    if (!router)
        return;
    if (*router == *own)
        warnings << Warning{namesOf(gateway),
                            QStringLiteral("the gateway %1 is the device's own address").arg(dotted(*router))};
    else if ((*router & *netmask) != network)
        warnings << Warning{namesOf(gateway),
                            QStringLiteral("the gateway %1 lies outside the subnet %2/%3")
                                .arg(dotted(*router), dotted(network))
                                .arg(32 - qPopulationCount(hosts))};
}

void reviewCyclicData(const ParGenValues &values, QList<Warning> &warnings)
{
    // MODBUS_SLAVE_NB_OUT feeds the device's input data, MODBUS_SLAVE_NB_IN its output data.
    const struct
    {
        QString ParGenValues::*field;
        const char *direction;
    } directions[] = {{&ParGenValues::bytesIn, "output"}, {&ParGenValues::bytesOut, "input"}};
    for (const auto &direction : directions) {
        const std::optional<qint32> bytes = NumberText::parse(values.*direction.field);
        if (bytes && *bytes > 0 && *bytes + statusBytesPerFrame > frameDataLimit)
            warnings << Warning{
                {ParGenDocument::elementOf(direction.field).name},
                QStringLiteral("%1 %2 bytes and %3 status bytes exceed the %4 bytes of a PROFINET frame "
                               "(at most %5 data bytes)")
                    .arg(*bytes)
                    .arg(QLatin1String(direction.direction))
                    .arg(statusBytesPerFrame)
                    .arg(frameDataLimit)
                    .arg(frameDataLimit - statusBytesPerFrame)};
    }
}

void reviewSerialLine(const ParGenValues &values, QList<Warning> &warnings)
{
    // Modbus over serial line: 11 bits a character; without parity the second
    // stop bit takes the parity bit's place.
    if (values.parity == 0 && values.stopBits == 0)
        warnings << Warning{{ParGenDocument::elementOf(&ParGenValues::parity).name,
                             ParGenDocument::elementOf(&ParGenValues::stopBits).name},
                            QStringLiteral("no parity with one stop bit: a Modbus serial line asks for two stop bits "
                                           "without parity"),
                            Warning::Level::Note};
}

// A list index the document held outside its list; the dialog shows no entry.
void reviewLists(const ParGenValues &values, QList<Warning> &warnings)
{
    for (const ParGenDocument::Element &element : ParGenDocument::elements()) {
        const auto *field = std::get_if<int ParGenValues::*>(&element.field);
        if (!element.list || !field)
            continue;
        const int index = values.**field;
        if (index < 0 || index >= element.list->size())
            warnings << Warning{{element.name},
                                QStringLiteral("no entry of its list is chosen (shown as -1): the device takes "
                                               "an index from 0 to %1")
                                    .arg(element.list->size() - 1)};
    }
}

} // namespace

// The rules for a name of station (NameOfStation) of the PROFINET IO
// standard, IEC 61158-6-10, which follows the DNS names of RFC 5890:
// one or more labels joined by "."; 1 to 240 characters in all; a label of 1 to
// 63 characters of "a"-"z", "0"-"9" and "-", neither beginning nor ending with
// "-"; the first label not beginning with "port-xyz" or "port-xyz-abcde"
// (x, y, z, a to e digits; the longer form begins with the shorter); not of the
// form "n.n.n.n" with n from 0 to 999.
QString stationNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("it is empty");
    if (name.size() > 240)
        return QStringLiteral("it has %1 characters, more than 240").arg(name.size());
    const QStringList labels = name.split(u'.');
    for (const QString &label : labels) {
        if (label.isEmpty())
            return QStringLiteral("it has an empty label (a \".\" at an end or two in a row)");
        if (label.size() > 63)
            return QStringLiteral("the label \"%1\" has %2 characters, more than 63").arg(label).arg(label.size());
        for (const QChar c : label) {
            if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-'))
                return QStringLiteral("it holds \"%1\"; labels take only a-z, 0-9 and \"-\"").arg(c);
        }
        if (label.startsWith(u'-') || label.endsWith(u'-'))
            return QStringLiteral("the label \"%1\" begins or ends with \"-\"").arg(label);
    }
    static const QRegularExpression portName(QStringLiteral("^port-[0-9]{3}"));
    if (portName.match(labels.constFirst()).hasMatch())
        return QStringLiteral("a name beginning \"port-\" and three digits is kept for ports");
    static const QRegularExpression addressShape(QStringLiteral("^[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}$"));
    if (addressShape.match(name).hasMatch())
        return QStringLiteral("it is shaped like an IPv4 address");
    return QString();
}

QList<Warning> review(const ParGenValues &values)
{
    QList<Warning> warnings;
    reviewIpSuite(values, warnings);
    if (const QString problem = stationNameProblem(values.stationName); !problem.isEmpty())
        warnings << Warning{{ParGenDocument::elementOf(&ParGenValues::stationName).name},
                            QStringLiteral("not a valid PROFINET name of station: %1").arg(problem)};
    reviewCyclicData(values, warnings);
    reviewLists(values, warnings);
    reviewSerialLine(values, warnings);
    return warnings;
}

QList<QList<Warning>> reviewTogether(const QList<Gateway> &gateways)
{
    QList<QList<Warning>> warnings(gateways.size());
    for (qsizetype i = 0; i < gateways.size(); ++i) {
        const ParGenValues &own = *gateways[i].values;
        const std::optional<quint32> ownAddress = addressOf(own, address);
        QStringList sameAddress;
        QStringList sameName;
        for (qsizetype j = 0; j < gateways.size(); ++j) {
            if (j == i)
                continue;
            const ParGenValues &other = *gateways[j].values;
            if (ownAddress && addressOf(other, address) == ownAddress)
                sameAddress << gateways[j].name;
            // Names of station are DNS names: letter case does not tell them apart.
            if (!own.stationName.isEmpty() && own.stationName.compare(other.stationName, Qt::CaseInsensitive) == 0)
                sameName << gateways[j].name;
        }
        if (!sameAddress.isEmpty())
            warnings[i] << Warning{namesOf(address),
                                   QStringLiteral("%1 is also the IP address of %2")
                                       .arg(dotted(*ownAddress), sameAddress.join(QLatin1String(", ")))};
        if (!sameName.isEmpty())
            warnings[i] << Warning{{ParGenDocument::elementOf(&ParGenValues::stationName).name},
                                   QStringLiteral("the name of station %1 is also that of %2")
                                       .arg(own.stationName, sameName.join(QLatin1String(", ")))};
    }
    return warnings;
}

} // namespace NetworkAdvice
