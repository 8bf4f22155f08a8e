#pragma once

// What may be sent to a device as its name of station or IP suite: the rules of
// Set Communication and of `check`, applied before anything goes out.

#include "DcpFrame.h"
#include "common/Result.h"

struct ParGenValues;
class StringTable;

namespace Dcp {

Result<void> checkStationName(const QString &name);
// Dotted texts; an empty gateway means none (0.0.0.0).
Result<IpSuite> ipSuiteOf(const QString &address, const QString &mask, const QString &gateway);

struct Commission
{
    QString stationName;
    IpSuite suite;
};
// The name of station and IP suite of a configuration's parameters; refused with
// the dialog's own message (from `strings`) or the rule the values break.
Result<Commission> commissionOf(const ParGenValues &values, const StringTable &strings);

} // namespace Dcp

namespace Dcp {
// The same from a configuration's ParGen.xml; a missing file is refused, since
// its defaults are nobody's choice.
Result<Commission> commissionOfFile(const QString &parGenPath, const StringTable &strings);
} // namespace Dcp
