/*
 * Turns typed texts or a configuration's parameters into the numbers a device can be sent, and
 * refuses what breaks a rule. Both routes end in the same advice review, which works on
 * ParGenValues; typed addresses are therefore written back into its octet fields first. The file
 * route loads the document and then follows the parameter route.
 */
#include "DcpSettings.h"

#include "common/ShownText.h"
#include "lang/ULanguage.h"
#include "params/NetworkAdvice.h"
#include "params/ParGenDocument.h"
#include "update/IpAddress.h"

#include <array>

namespace Dcp {
namespace {

using Octets = std::array<QString ParGenValues::*, 4>;
// Most significant octet first in these tables; putOctets and octetsOf both rely on that order.
constexpr Octets addressOctets{&ParGenValues::ip1, &ParGenValues::ip2, &ParGenValues::ip3, &ParGenValues::ip4};
constexpr Octets maskOctets{&ParGenValues::subnetMask1, &ParGenValues::subnetMask2, &ParGenValues::subnetMask3,
                            &ParGenValues::subnetMask4};
constexpr Octets gatewayOctets{&ParGenValues::gateway1, &ParGenValues::gateway2, &ParGenValues::gateway3,
                               &ParGenValues::gateway4};

// Index 0 takes the top byte: 0xC0A80002 shifted by 24, 16, 8 and 0 and masked gives "192", "168",
// "0" and "2".
void putOctets(ParGenValues &values, const Octets &octets, quint32 address)
{
    for (int i = 0; i < 4; ++i)
        values.*octets[size_t(i)] = QString::number((address >> (24 - 8 * i)) & 0xFF);
}

std::optional<quint32> octetsOf(const ParGenValues &values, const Octets &octets)
{
    QStringList texts;
    for (QString ParGenValues::*octet : octets)
        texts << (values.*octet).trimmed();
    return numericIpv4(texts.join(u'.'));
}

// True as soon as the warning names one of the twelve octet elements, even if it names other
// parameters too.
bool concernsIpSuite(const NetworkAdvice::Warning &warning)
{
    for (const Octets *octets : {&addressOctets, &maskOctets, &gatewayOctets}) {
        for (QString ParGenValues::*octet : *octets) {
            if (warning.elements.contains(ParGenDocument::elementOf(octet).name))
                return true;
        }
    }
    return false;
}

// The advice of `check` on the address, mask and gateway; the first that applies.
Result<void> reviewIpSuite(const ParGenValues &values)
{
    for (const NetworkAdvice::Warning &warning : NetworkAdvice::review(values)) {
        if (concernsIpSuite(warning))
            return Result<void>(Failure{warning.reason});
    }
    return Result<void>::success();
}

} // namespace

Result<void> checkStationName(const QString &name)
{
    const QString problem = NetworkAdvice::stationNameProblem(name);
    if (problem.isEmpty())
        return Result<void>::success();
    return Failure{QStringLiteral("not a valid PROFINET name of station: %1").arg(problem)};
}

Result<IpSuite> ipSuiteOf(const QString &address, const QString &mask, const QString &gateway)
{
    const struct
    {
        const QString &text;
        const char *what;
    } parts[] = {{address, "IP address"}, {mask, "subnet mask"}, {gateway, "gateway"}};
    quint32 numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        // Only the gateway may be left out, and its number then stays 0; an empty address or mask
        // still goes through the numeric check.
        if (i == 2 && gateway.isEmpty())
            break;
        const std::optional<quint32> number = numericIpv4(parts[i].text);
        if (!number)
            return Failure{QStringLiteral("the %1 \"%2\" is not four numbers of 0 to 255 joined by \".\"")
                               .arg(QLatin1String(parts[i].what), parts[i].text)};
        numbers[i] = *number;
    }
    // Only the suite's fields are filled in here. Warnings about the remaining, default parameters
    // are dropped by concernsIpSuite and cannot refuse a typed address.
    ParGenValues values;
    putOctets(values, addressOctets, numbers[0]);
    putOctets(values, maskOctets, numbers[1]);
    putOctets(values, gatewayOctets, numbers[2]);
    values.gatewayEnabled = !gateway.isEmpty();
    const Result<void> reviewed = reviewIpSuite(values);
    if (!reviewed)
        return Failure{reviewed.error()};
    return IpSuite{numbers[0], numbers[1], numbers[2]};
}

Result<Commission> commissionOf(const ParGenValues &values, const StringTable &strings)
{
    // Runs before the other rules, so a value that fails several of them is reported in the
    // dialog's own words.
    if (const std::optional<ParGenDocument::Check> failed = ParGenDocument::firstFailedCheck(values))
        return Failure{strings.text(ParGenDocument::messageOf(*failed))};
    const Result<void> name = checkStationName(values.stationName);
    if (!name)
        return Failure{name.error()};
    const std::optional<quint32> address = octetsOf(values, addressOctets);
    const std::optional<quint32> mask = octetsOf(values, maskOctets);
    // With the gateway disabled its octets are ignored, whatever they hold, and 0 is sent; they
    // cannot cause the refusal below.
    const std::optional<quint32> gateway = values.gatewayEnabled ? octetsOf(values, gatewayOctets) : quint32(0);
    if (!address || !mask || !gateway)
        return Failure{QStringLiteral("the IP suite of the configuration is not numeric")};
    const Result<void> reviewed = reviewIpSuite(values);
    if (!reviewed)
        return Failure{reviewed.error()};
    return Commission{values.stationName, IpSuite{*address, *mask, *gateway}};
}

} // namespace Dcp

namespace Dcp {

Result<Commission> commissionOfFile(const QString &parGenPath, const StringTable &strings)
{
    const Result<ParGenDocument::Loaded> loaded = ParGenDocument::load(parGenPath);
    if (!loaded)
        return Failure{loaded.error()};
    // A missing file is no load error: the load succeeds and reports it through this flag, so it
    // needs its own test.
    if (!loaded->fileExists)
        return Failure{shownText("the configuration has no ParGen.xml yet: set its communication first")};
    return commissionOf(loaded->values, strings);
}

} // namespace Dcp
