/*
 * Builds and reads DCP frames as raw Ethernet bytes, and turns addresses and codes into text.
 * Requests are put together from the inside out: content, then a block with its header, then
 * frame, which adds the Ethernet and DCP headers and the padding. decode goes the other way,
 * checking the remaining length before it reads, and hands each block to readDeviceBlock or
 * readSetBlock through readBlocks. The code keeps no state between calls, and what a builder
 * writes must stay in step with the offsets the readers use.
 */
#include "DcpFrame.h"

#include <QRegularExpression>
#include <QStringList>

namespace Dcp {
namespace {

constexpr int macSize = 6;
// Destination MAC, source MAC and EtherType: 6 + 6 + 2.
constexpr int ethernetHeaderSize = 14;
constexpr int vlanTagSize = 4;
// The 4 bytes of FCS, not handled here, bring this to Ethernet's minimum of 64.
constexpr int minimumFrameSize = 60; // without FCS
// FrameID, ServiceID, ServiceType, Xid, ResponseDelay (or reserved), DCPDataLength.
constexpr int dcpHeaderSize = 2 + 1 + 1 + 4 + 2 + 2;
// Option, suboption, DCPBlockLength.
constexpr int blockHeaderSize = 4;
// BlockInfo in a response block, BlockQualifier in a Set request block.
constexpr int blockInfoSize = 2;

// Big-endian, as on the wire: 0x01 0xF4 gives 500. The quint8 casts stop a byte of 0x80 or more
// from being sign-extended into the high half. Nothing is checked here: the caller must know that
// two bytes are there.
quint16 read16(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) << 8 | quint8(bytes[at + 1]));
}

// Needs four bytes from `at`, high half first.
quint32 read32(const QByteArray &bytes, qsizetype at)
{
    return quint32(read16(bytes, at)) << 16 | read16(bytes, at + 2);
}

void append16(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

void append32(QByteArray &bytes, quint32 value)
{
    append16(bytes, quint16(value >> 16));
    append16(bytes, quint16(value & 0xFFFF));
}

void appendMac(QByteArray &bytes, const MacAddress &mac)
{
    for (quint8 octet : mac)
        bytes.append(char(octet));
}

// The caller must have made sure that six bytes follow `at`.
MacAddress macAt(const QByteArray &bytes, qsizetype at)
{
    MacAddress mac{};
    for (int i = 0; i < macSize; ++i)
        mac[size_t(i)] = quint8(bytes[at + i]);
    return mac;
}

// One block: header, content, and a pad byte after an odd length.
void appendBlock(QByteArray &blocks, quint8 option, quint8 suboption, const QByteArray &content)
{
    blocks.append(char(option));
    blocks.append(char(suboption));
    // The length leaves out the pad byte: content of 5 bytes is recorded as 5 but takes 4 + 5 + 1
    // = 10 bytes in the frame.
    append16(blocks, quint16(content.size()));
    blocks.append(content);
    if (content.size() % 2 != 0)
        blocks.append('\0');
}

// Puts the two bytes in front of the data that a Set request uses as qualifier and a response as
// block info; both have the same layout.
QByteArray qualified(quint16 qualifier, const QByteArray &data)
{
    QByteArray content;
    append16(content, qualifier);
    return content + data;
}

// Address, mask, gateway: the order in which readDeviceBlock reads them back at offsets 0, 4 and
// 8.
QByteArray ipSuiteBytes(const IpSuite &suite)
{
    QByteArray bytes;
    append32(bytes, suite.address);
    append32(bytes, suite.mask);
    append32(bytes, suite.gateway);
    return bytes;
}

// The caller supplies finished blocks, including their pad bytes. `delayOrReserved` is the
// response delay factor in an Identify request and 0 in the other frames built here.
QByteArray frame(const MacAddress &destination, const MacAddress &source, quint16 frameId, quint8 service,
                 quint8 serviceType, quint32 xid, quint16 delayOrReserved, const QByteArray &blocks)
{
    QByteArray bytes;
    appendMac(bytes, destination);
    appendMac(bytes, source);
    append16(bytes, etherType);
    append16(bytes, frameId);
    bytes.append(char(service));
    bytes.append(char(serviceType));
    append32(bytes, xid);
    append16(bytes, delayOrReserved);
    // Taken before the padding below, so a receiver can tell the data from the filling.
    append16(bytes, quint16(blocks.size()));
    bytes.append(blocks);
    // An Identify All request is 14 + 12 + 4 = 30 bytes long and so gets 30 zero bytes.
    if (bytes.size() < minimumFrameSize)
        bytes.append(QByteArray(minimumFrameSize - bytes.size(), '\0'));
    return bytes;
}

// Each Set carries a single block, so its answer concerns that block alone.
QByteArray setRequest(const MacAddress &destination, const MacAddress &source, quint32 xid, quint8 option,
                      quint8 suboption, const QByteArray &content)
{
    QByteArray blocks;
    appendBlock(blocks, option, suboption, content);
    return frame(destination, source, frameIdGetSet, serviceSet, serviceTypeRequest, xid, 0, blocks);
}

// Reads one Identify response block into `device`; false when its content is too
// short for what its option says it holds.
bool readDeviceBlock(quint8 option, quint8 suboption, const QByteArray &content, Device &device)
{
    if (content.size() < blockInfoSize)
        return false;
    const quint16 blockInfo = read16(content, 0);
    const QByteArray data = content.mid(blockInfoSize);
    // A block of another option falls through the whole chain and counts as read, so devices may
    // send blocks unknown here without making the frame malformed.
    if (option == Option::ip && suboption == Suboption::ipParameter) {
        if (data.size() < 12)
            return false;
        device.ip = IpSuite{read32(data, 0), read32(data, 4), read32(data, 8)};
        // The low two bits are the origin and bit 7 marks a conflict: 0x82 gives origin value 2
        // with the conflict flag set.
        device.ipOrigin = IpOrigin(blockInfo & 0x03);
        device.ipConflict = (blockInfo & 0x80) != 0;
    } else if (option == Option::device && suboption == Suboption::deviceNameOfStation) {
        // Text has no minimum length: a block holding only its info gives an empty name.
        device.stationName = QString::fromLatin1(data);
    } else if (option == Option::device && suboption == Suboption::deviceTypeOfStation) {
        device.typeOfStation = QString::fromLatin1(data);
    } else if (option == Option::device && suboption == Suboption::deviceId) {
        if (data.size() < 4)
            return false;
        device.vendorId = read16(data, 0);
        device.deviceId = read16(data, 2);
    } else if (option == Option::device && suboption == Suboption::deviceRole) {
        if (data.size() < 1)
            return false;
        // Only the first byte is read; identifyResponse writes a zero byte after it.
        device.deviceRole = quint8(data[0]);
    }
    return true;
}

bool readSetBlock(quint8 option, quint8 suboption, const QByteArray &content, Decoded &decoded)
{
    // Other blocks are passed over, so a Set answer can decode well and still leave setResponse
    // empty.
    if (option != Option::control || suboption != Suboption::controlResponse)
        return true;
    if (content.size() < 3)
        return false;
    decoded.setResponse = SetResponse{quint8(content[0]), quint8(content[1]), quint8(content[2])};
    return true;
}

// Walks the blocks of `data`; false at the first block that does not fit.
template <typename ReadBlock> bool readBlocks(const QByteArray &data, ReadBlock readBlock)
{
    // `at` stands at the start of a block on each round. A block with length 5 moves it by 4 + 5
    // and then by 1 for the pad. Empty data has no blocks and counts as fitting.
    qsizetype at = 0;
    while (at < data.size()) {
        if (data.size() - at < blockHeaderSize)
            return false;
        const quint8 option = quint8(data[at]);
        const quint8 suboption = quint8(data[at + 1]);
        const quint16 length = read16(data, at + 2);
        at += blockHeaderSize;
        // Compared with what is left after the header, so mid below cannot return fewer bytes than
        // the length promises.
        if (data.size() - at < length)
            return false;
        // Blocks are handed over as they are found, so the target may be partly filled when a
        // later one fails; decode then throws it away.
        if (!readBlock(option, suboption, data.mid(at, length)))
            return false;
        at += length;
        // The pad after an odd block; a sender may leave it off after the last.
        if (length % 2 != 0 && at < data.size())
            ++at;
    }
    return true;
}

} // namespace

// The first separator is captured and must recur between the remaining octets, so
// 00:1a:2b:3c:4d:5e and 00-1a-2b-3c-4d-5e pass but a mix of the two does not.
std::optional<MacAddress> parseMac(const QString &text)
{
    // Anchored: "$" alone would also let a final line break through.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9A-Fa-f]{2}([:-])[0-9A-Fa-f]{2}(\\1[0-9A-Fa-f]{2}){4}")));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    MacAddress mac{};
    // An octet and its separator take three characters, so octet 2 starts at character 6. toUInt
    // needs no error check, as the pattern admits only hex digits.
    for (int i = 0; i < macSize; ++i)
        mac[size_t(i)] = quint8(text.mid(i * 3, 2).toUInt(nullptr, 16));
    return mac;
}

QString macText(const MacAddress &mac)
{
    QStringList parts;
    // Padded to two digits, so 10 becomes "0a" and the result can be read back by parseMac.
    for (quint8 octet : mac)
        parts << QStringLiteral("%1").arg(octet, 2, 16, QLatin1Char('0'));
    return parts.join(u':');
}

// The highest byte comes first: 0xC0A802CD gives 192.168.2.205.
QString ipv4Text(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

QString ipOriginText(IpOrigin origin)
{
    switch (origin) {
    case IpOrigin::NotSet:
        return QStringLiteral("not set");
    case IpOrigin::Set:
        return QStringLiteral("set");
    case IpOrigin::Dhcp:
        return QStringLiteral("set by DHCP");
    // Leaves the switch, so that a value outside the enumeration ends at the same text.
    case IpOrigin::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// DeviceRoleDetails, bits 0 to 3 (packet-pn-dcp.c: hf_pn_dcp_suboption_device_role_*).
QString deviceRoleText(quint8 role)
{
    // The index is the bit number, so the order matters: role 0x05 gives "IO device, IO
    // multidevice". Higher bits are ignored, and with none of the four set the text is empty.
    static const char *const names[] = {"IO device", "IO controller", "IO multidevice", "supervisor"};
    QStringList parts;
    for (int bit = 0; bit < 4; ++bit) {
        if (role & (1 << bit))
            parts << QLatin1String(names[bit]);
    }
    return parts.join(QLatin1String(", "));
}

QString blockErrorText(quint8 blockError)
{
    switch (blockError) {
    case 0:
        return QStringLiteral("no error");
    case 1:
        return QStringLiteral("option not supported");
    case 2:
        return QStringLiteral("suboption not supported or no data set available");
    case 3:
        return QStringLiteral("suboption not set");
    case 4:
        return QStringLiteral("resource error");
    case 5:
        return QStringLiteral("set not possible by local reasons");
    case 6:
        return QStringLiteral("in operation, set not possible");
    default:
        break;
    }
    // Keeps the number visible for codes without a text: 7 gives "unknown error 7".
    return QStringLiteral("unknown error %1").arg(blockError);
}

// Has three outcomes: a default Decoded for frames that are no DCP answer, Malformed for an answer
// whose lengths do not add up, and Identify or Set with its contents. Callers can thus skip
// foreign traffic and still notice damaged answers.
Decoded decode(const QByteArray &bytes)
{
    Decoded decoded;
    // At least 14 bytes, so the EtherType at offset 12 can be read without another check.
    if (bytes.size() < ethernetHeaderSize || bytes.size() > maxFrameSize)
        return decoded;
    qsizetype at = 2 * macSize;
    // A VLAN tag sits between the source MAC and the real EtherType and moves it from offset 12 to
    // 16. A 14-byte frame with a tag ends before that, hence the size check that follows.
    if (read16(bytes, at) == vlanEtherType)
        at += vlanTagSize;
    if (bytes.size() - at < 2 || read16(bytes, at) != etherType)
        return decoded;
    at += 2;
    if (bytes.size() - at < 2)
        return decoded;
    const quint16 frameId = read16(bytes, at);
    if (frameId != frameIdIdentifyResponse && frameId != frameIdGetSet)
        return decoded;
    // Too short to be read as a header, so this result carries neither Xid nor source.
    if (bytes.size() - at < dcpHeaderSize) {
        decoded.kind = Decoded::Kind::Malformed;
        return decoded;
    }
    const quint8 service = quint8(bytes[at + 2]);
    const quint8 serviceType = quint8(bytes[at + 3]);
    // Requests, ours looped back among them, are no answers.
    if ((serviceType & serviceTypeResponseSuccess) == 0)
        return decoded;
    // Read before the data length is judged, so a Malformed result from here on can still be
    // matched to its request.
    decoded.xid = read32(bytes, at + 4);
    decoded.source = macAt(bytes, macSize);
    // Offset 10 follows FrameID, service, type, Xid and delay: 2 + 1 + 1 + 4 + 2.
    const quint16 dataLength = read16(bytes, at + 10);
    at += dcpHeaderSize;
    // Ethernet padding may follow the data; the data itself must be there.
    if (bytes.size() - at < dataLength) {
        decoded.kind = Decoded::Kind::Malformed;
        return decoded;
    }
    // Cut to the stated length; otherwise readBlocks would take the Ethernet padding for blocks.
    const QByteArray data = bytes.mid(at, dataLength);

    bool fits = false;
    // Frame ID and service have to belong together; a mixed pair ends in the last branch and is
    // treated as no answer.
    if (frameId == frameIdIdentifyResponse && service == serviceIdentify) {
        // The device is known by the sender address of the frame, as no block read here carries
        // its MAC.
        decoded.device.mac = decoded.source;
        fits = readBlocks(data, [&decoded](quint8 option, quint8 suboption, const QByteArray &content) {
            return readDeviceBlock(option, suboption, content, decoded.device);
        });
        decoded.kind = Decoded::Kind::Identify;
    } else if (frameId == frameIdGetSet && service == serviceSet) {
        fits = readBlocks(data, [&decoded](quint8 option, quint8 suboption, const QByteArray &content) {
            return readSetBlock(option, suboption, content, decoded);
        });
        decoded.kind = Decoded::Kind::Set;
    } else {
        return Decoded();
    }
    // Drops whatever the blocks filled in before the failure, keeping just the Xid and source that
    // Client compares.
    if (!fits) {
        Decoded malformed;
        malformed.kind = Decoded::Kind::Malformed;
        malformed.xid = decoded.xid;
        malformed.source = decoded.source;
        return malformed;
    }
    return decoded;
}

QByteArray identifyAllRequest(const MacAddress &source, quint32 xid, quint16 responseDelayFactor)
{
    QByteArray blocks;
    // A block without content: its header alone, with length 0.
    appendBlock(blocks, Option::all, Suboption::all, QByteArray());
    return frame(identifyMulticast, source, frameIdIdentifyRequest, serviceIdentify, serviceTypeRequest, xid,
                 responseDelayFactor, blocks);
}

// toLatin1 cannot represent characters beyond Latin-1, so the name should be checked first, as
// Client::setName does. The numeric value of `storage` goes out as the block's qualifier.
QByteArray setNameRequest(const MacAddress &destination, const MacAddress &source, quint32 xid, const QString &name,
                          Storage storage)
{
    return setRequest(destination, source, xid, Option::device, Suboption::deviceNameOfStation,
                      qualified(quint16(storage), name.toLatin1()));
}

// The content is 2 + 12 = 14 bytes, an even length, so no pad follows.
QByteArray setIpRequest(const MacAddress &destination, const MacAddress &source, quint32 xid, const IpSuite &suite,
                        Storage storage)
{
    return setRequest(destination, source, xid, Option::ip, Suboption::ipParameter,
                      qualified(quint16(storage), ipSuiteBytes(suite)));
}

// The signal value follows a qualifier of 0, as there is nothing to store.
QByteArray signalRequest(const MacAddress &destination, const MacAddress &source, quint32 xid)
{
    QByteArray signal;
    append16(signal, signalFlashOnce);
    return setRequest(destination, source, xid, Option::control, Suboption::controlSignal, qualified(0, signal));
}

// The counterpart of readDeviceBlock: it writes the block layouts that one reads. Name and type
// are written even when empty, while the optional values get a block only when set.
QByteArray identifyResponse(const MacAddress &destination, const Device &device, quint32 xid)
{
    QByteArray blocks;
    appendBlock(blocks, Option::device, Suboption::deviceNameOfStation, qualified(0, device.stationName.toLatin1()));
    appendBlock(blocks, Option::device, Suboption::deviceTypeOfStation, qualified(0, device.typeOfStation.toLatin1()));
    if (device.ip) {
        // Combines origin and conflict flag the way readDeviceBlock separates them: origin value 1
        // with a conflict gives 0x81.
        const quint16 info = quint16(int(device.ipOrigin) | (device.ipConflict ? 0x80 : 0));
        appendBlock(blocks, Option::ip, Suboption::ipParameter, qualified(info, ipSuiteBytes(*device.ip)));
    }
    // Both numbers share one block, so one without the other is left out.
    if (device.vendorId && device.deviceId) {
        QByteArray ids;
        append16(ids, *device.vendorId);
        append16(ids, *device.deviceId);
        appendBlock(blocks, Option::device, Suboption::deviceId, qualified(0, ids));
    }
    if (device.deviceRole)
        appendBlock(blocks, Option::device, Suboption::deviceRole,
                    qualified(0, QByteArray(1, char(*device.deviceRole)) + '\0'));
    return frame(destination, device.mac, frameIdIdentifyResponse, serviceIdentify, serviceTypeResponseSuccess, xid, 0,
                 blocks);
}

} // namespace Dcp
