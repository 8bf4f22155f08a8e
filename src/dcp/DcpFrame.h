#pragma once

// PROFINET DCP frames as bytes and values: pure functions, every length checked
// before it is used. The layout follows IEC 61158-6-10 as public implementations
// read it: Wireshark's PN-DCP dissector (plugins/epan/profinet/packet-pn-dcp.c)
// and scapy's contrib layer pnio_dcp.py.

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace Dcp {

using MacAddress = std::array<quint8, 6>;

// "aa:bb:cc:dd:ee:ff" or "aa-bb-cc-dd-ee-ff", either case.
std::optional<MacAddress> parseMac(const QString &text);
// Lower case with colons.
QString macText(const MacAddress &mac);
QString ipv4Text(quint32 address);

constexpr quint16 etherType = 0x8892;
constexpr quint16 vlanEtherType = 0x8100;
// The multicast address Identify requests go to.
constexpr MacAddress identifyMulticast{0x01, 0x0E, 0xCF, 0x00, 0x00, 0x00};

// Frame IDs (packet-pn-dcp.c: FRAME_ID_DCP_*).
constexpr quint16 frameIdGetSet = 0xFEFD;
constexpr quint16 frameIdIdentifyRequest = 0xFEFE;
constexpr quint16 frameIdIdentifyResponse = 0xFEFF;

// Service IDs and types (PNDCP_SERVICE_ID_*, PNDCP_SERVICE_TYPE_*): a response
// has bit 0 set; bit 2 marks a service the device does not support.
constexpr quint8 serviceSet = 0x04;
constexpr quint8 serviceIdentify = 0x05;
constexpr quint8 serviceTypeRequest = 0x00;
constexpr quint8 serviceTypeResponseSuccess = 0x01;

// Options and suboptions (PNDCP_OPTION_*, PNDCP_SUBOPTION_*).
namespace Option {
constexpr quint8 ip = 0x01;
constexpr quint8 device = 0x02;
constexpr quint8 control = 0x05;
constexpr quint8 all = 0xFF;
} // namespace Option
namespace Suboption {
constexpr quint8 ipMac = 0x01;
constexpr quint8 ipParameter = 0x02;
constexpr quint8 deviceTypeOfStation = 0x01; // "manufacturer specific": the vendor's text
constexpr quint8 deviceNameOfStation = 0x02;
constexpr quint8 deviceId = 0x03;
constexpr quint8 deviceRole = 0x04;
constexpr quint8 controlSignal = 0x03;
constexpr quint8 controlResponse = 0x04;
constexpr quint8 all = 0xFF;
} // namespace Suboption

// Block qualifier of a Set: bit 0 asks the device to keep the value over a
// power cycle (BlockQualifier "temporary" 0, "permanent" 1).
enum class Storage { Temporary = 0, Permanent = 1 };
// SignalValue "flash once" of the Control/Signal block.
constexpr quint16 signalFlashOnce = 0x0100;

// Identify's ResponseDelayFactor: each device waits a random time of up to
// factor × 10 ms before it answers; 1 means at once, 0x1900 is the largest.
constexpr int responseDelayStepMs = 10;
constexpr quint16 maxResponseDelayFactor = 0x1900;

// The largest DCP frame we accept (an untagged Ethernet frame without FCS).
constexpr int maxFrameSize = 1514 + 4;

struct IpSuite
{
    quint32 address = 0;
    quint32 mask = 0;
    quint32 gateway = 0;
    bool operator==(const IpSuite &other) const
    {
        return address == other.address && mask == other.mask && gateway == other.gateway;
    }
};

// What the BlockInfo of the IP parameter block says of the suite (low two bits;
// bit 7 marks an address conflict).
enum class IpOrigin { NotSet = 0, Set = 1, Dhcp = 2, Unknown = 3 };
QString ipOriginText(IpOrigin origin);

struct Device
{
    MacAddress mac{};
    QString stationName;
    QString typeOfStation;
    std::optional<IpSuite> ip;
    IpOrigin ipOrigin = IpOrigin::NotSet;
    bool ipConflict = false;
    std::optional<quint16> vendorId;
    std::optional<quint16> deviceId;
    std::optional<quint8> deviceRole;
};
// The device role bits, e.g. "IO device, IO controller".
QString deviceRoleText(quint8 role);

// What a Set was answered with: the Control/Response block's option, suboption
// and BlockError (0 = no error).
struct SetResponse
{
    quint8 option = 0;
    quint8 suboption = 0;
    quint8 blockError = 0;
};
// The BlockError values (packet-pn-dcp.c: pn_dcp_block_error).
QString blockErrorText(quint8 blockError);

struct Decoded
{
    enum class Kind {
        Other,     // not a DCP response: another protocol, a request, our own frame
        Malformed, // a DCP response whose lengths do not add up
        Identify,  // an Identify response: `device`
        Set,       // a Set response: `setResponse`
    };
    Kind kind = Kind::Other;
    quint32 xid = 0;
    MacAddress source{};
    Device device;
    std::optional<SetResponse> setResponse; // none when the response holds no Control/Response block
};

// One received Ethernet frame (destination MAC first, no FCS; with or without an
// 802.1Q tag).
Decoded decode(const QByteArray &bytes);

// Requests, padded to the Ethernet minimum.
QByteArray identifyAllRequest(const MacAddress &source, quint32 xid, quint16 responseDelayFactor);
QByteArray setNameRequest(const MacAddress &destination, const MacAddress &source, quint32 xid, const QString &name,
                          Storage storage);
QByteArray setIpRequest(const MacAddress &destination, const MacAddress &source, quint32 xid, const IpSuite &suite,
                        Storage storage);
QByteArray signalRequest(const MacAddress &destination, const MacAddress &source, quint32 xid);

// The blocks of an Identify response as a device sends them, for stand-ins
// and tests of the reader.
QByteArray identifyResponse(const MacAddress &destination, const Device &device, quint32 xid);

} // namespace Dcp
