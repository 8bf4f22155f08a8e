/*
 * Checks the encoding and decoding of DCP frames byte by byte, without a network. Request builders
 * are compared with hex literals, and decode() is given prepared answers that must come out as
 * Identify, Set, Malformed or Other. The last test joins both directions by decoding what
 * identifyResponse() produced. Untagged frames share one layout: addresses in bytes 0 to 11,
 * EtherType at 12, frame ID at 14, service at 16, Xid at 18, data length at 24, blocks from 26.
 */
#include "dcp/DcpFrame.h"

#include <QTest>

using namespace Dcp;

namespace {

// The bytes of these two addresses are repeated in the hex literals below, so a change here has to
// be made there as well. Requests go from `station` to `device`, answers the other way.
const MacAddress device{0x00, 0x0e, 0xcf, 0x12, 0x34, 0x56};
const MacAddress station{0x02, 0x00, 0x00, 0x00, 0x00, 0x01};

// An Identify response: headers, then the given blocks with their data length.
QByteArray identifyAnswer(const QByteArray &blocks, bool vlan = false, int lengthDelta = 0)
{
    QByteArray frame = QByteArray::fromHex("020000000001000ecf123456");
    // A VLAN tag is 4 bytes between the addresses and the EtherType, so everything after it moves
    // by 4.
    if (vlan)
        frame += QByteArray::fromHex("81000005");
    frame += QByteArray::fromHex("8892feff050112345678000000");
    // Only the low byte of the data length is written; the high byte is the last 00 above. Blocks
    // plus lengthDelta must therefore stay below 256. A delta other than 0 makes the header
    // disagree with the content.
    frame += char(blocks.size() + lengthDelta);
    return frame + blocks;
}

// The length 9 counts 2 bytes of BlockInfo and 7 characters. The final 00 pads the block to an
// even size and is not counted. fromHex() skips the spaces.
const QByteArray nameBlock = QByteArray::fromHex("02020009 0000 706c632d31 2d 61 00"); // "plc-1-a"
const QByteArray ipBlock = QByteArray::fromHex("0102000e 0001 c0a8000a ffffff00 c0a80001");

} // namespace

class TestDcpFrame : public QObject
{
    Q_OBJECT

private slots:
    void macTexts_data();
    void macTexts();
    void requests_data();
    void requests();
    void decodesIdentifyAnswers();
    void malformedAnswers_data();
    void malformedAnswers();
    void ignoresWhatIsNoAnswer_data();
    void ignoresWhatIsNoAnswer();
    void decodesSetAnswers();
    void roundTrip();
};

// An empty canonical text means that parseMac() must refuse the input. Accepted input is written
// back in lower case with colons, whichever of the two separators it used.
void TestDcpFrame::macTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("canonical");
    QTest::newRow("colons") << "00:0e:cf:12:34:56"
                            << "00:0e:cf:12:34:56";
    QTest::newRow("dashes, upper case") << "00-0E-CF-12-34-56"
                                        << "00:0e:cf:12:34:56";
    QTest::newRow("mixed separators") << "00:0e-cf:12:34:56"
                                      << "";
    QTest::newRow("short") << "00:0e:cf:12:34"
                           << "";
    QTest::newRow("no separators") << "000ecf123456"
                                   << "";
    QTest::newRow("not hex") << "00:0e:cf:12:34:5g"
                             << "";
    QTest::newRow("trailing text") << "00:0e:cf:12:34:56 "
                                   << "";
}

void TestDcpFrame::macTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, canonical);
    const std::optional<MacAddress> mac = parseMac(text);
    QCOMPARE(mac ? macText(*mac) : QString(), canonical);
}

void TestDcpFrame::requests_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected"); // up to the Ethernet padding
    QTest::newRow("identify all, factor 100")
        << identifyAllRequest(station, 0x01020304, 100)
        << QByteArray::fromHex("010ecf000000020000000001 8892 fefe 05 00 01020304 0064 0004 ffff0000");
    // The block length 7 is the 2-byte qualifier plus 5 characters. Header, content and one
    // padding byte make 12, the 000c in the DCP header. The qualifier is 0001 for permanent and
    // 0000 for temporary.
    QTest::newRow("set name, permanent")
        << setNameRequest(device, station, 7, QStringLiteral("plc-1"), Storage::Permanent)
        << QByteArray::fromHex(
               "000ecf123456020000000001 8892 fefd 04 00 00000007 0000 000c 02020007 0001 706c632d31 00");
    QTest::newRow("set IP suite, temporary")
        << setIpRequest(device, station, 8, IpSuite{0xC0A8000A, 0xFFFFFF00, 0}, Storage::Temporary)
        << QByteArray::fromHex(
               "000ecf123456020000000001 8892 fefd 04 00 00000008 0000 0012 0102000e 0000 c0a8000a ffffff00 00000000");
    QTest::newRow("signal, flash once") << signalRequest(
        device, station,
        9) << QByteArray::fromHex("000ecf123456020000000001 8892 fefd 04 00 00000009 0000 0008 05030004 0000 0100");
}

void TestDcpFrame::requests()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    // 60 bytes is the smallest Ethernet frame without its checksum. The identify request has 30
    // bytes of its own, so 30 bytes of padding follow.
    QCOMPARE(frame.size(), qMax(60, int(expected.size())));
    // Compared as hex text, so that a failure prints readable bytes.
    QCOMPARE(frame.left(expected.size()).toHex(), expected.toHex());
    // Everything after the expected bytes must be zero, so no stray data leaves in the padding.
    QVERIFY(frame.mid(expected.size()).count('\0') == frame.size() - expected.size());
}

void TestDcpFrame::decodesIdentifyAnswers()
{
    const QByteArray blocks = nameBlock + ipBlock + QByteArray::fromHex("02030006 0000 002a 0301")
        + QByteArray::fromHex("02040004 0000 0100") + QByteArray::fromHex("02010006 0000 47583430") // "GX40"
        + QByteArray::fromHex("06010004 0000 0000");                                                // unknown: skipped
    for (bool vlan : {false, true}) {
        // The 8 zero bytes imitate Ethernet padding. decode() has to stop at the data length;
        // reading on would take the zeros for further blocks. Both rounds expect the same values,
        // so the VLAN tag must not shift any field.
        const Decoded decoded = decode(identifyAnswer(blocks, vlan) + QByteArray(8, '\0'));
        QCOMPARE(int(decoded.kind), int(Decoded::Kind::Identify));
        QCOMPARE(decoded.xid, 0x12345678u);
        QCOMPARE(macText(decoded.device.mac), QStringLiteral("00:0e:cf:12:34:56"));
        QCOMPARE(decoded.device.stationName, QStringLiteral("plc-1-a"));
        QCOMPARE(decoded.device.typeOfStation, QStringLiteral("GX40"));
        QVERIFY(decoded.device.ip == (IpSuite{0xC0A8000A, 0xFFFFFF00, 0xC0A80001}));
        // The BlockInfo 0001 of ipBlock is what yields IpOrigin::Set.
        QCOMPARE(int(decoded.device.ipOrigin), int(IpOrigin::Set));
        QCOMPARE(decoded.device.vendorId, std::optional<quint16>(0x002A));
        QCOMPARE(decoded.device.deviceId, std::optional<quint16>(0x0301));
        QCOMPARE(decoded.device.deviceRole, std::optional<quint8>(1));
    }
}

// Each row is recognisable as an Identify answer but contradicts itself in one length, so it must
// be reported as Malformed and not passed over as foreign traffic.
void TestDcpFrame::malformedAnswers_data()
{
    QTest::addColumn<QByteArray>("frame");
    // The header announces 16 bytes of blocks while 14 are there.
    QTest::newRow("data length beyond the frame") << identifyAnswer(nameBlock, false, 2);
    // The block claims 0x40, or 64, bytes, but only 4 follow its header.
    QTest::newRow("block length beyond the data") << identifyAnswer(QByteArray::fromHex("02020040 0000 6162"));
    QTest::newRow("block header cut") << identifyAnswer(nameBlock + QByteArray::fromHex("0102"));
    // Length 6 leaves room for the address only; mask and gateway are missing.
    QTest::newRow("IP block too short") << identifyAnswer(QByteArray::fromHex("01020006 0000 c0a8000a"));
    QTest::newRow("device ID block too short") << identifyAnswer(QByteArray::fromHex("02030004 0000 002a"));
    // Length 1 is less than the 2 bytes of BlockInfo, so subtracting them unchecked would give a
    // negative text length.
    QTest::newRow("block without its BlockInfo") << identifyAnswer(QByteArray::fromHex("02020001 61 00"));
    QTest::newRow("DCP header cut") << QByteArray::fromHex("020000000001000ecf123456 8892 feff 0501 1234");
}

void TestDcpFrame::malformedAnswers()
{
    QFETCH(QByteArray, frame);
    QCOMPARE(int(decode(frame).kind), int(Decoded::Kind::Malformed));
}

// These frames are not answers to a DCP request, or cannot be Ethernet frames of normal size, so
// they must come out as Other. That keeps ordinary traffic on the wire out of the malformed count.
void TestDcpFrame::ignoresWhatIsNoAnswer_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("our own request") << identifyAllRequest(station, 1, 1);
    QTest::newRow("another EtherType") << QByteArray::fromHex(
        "020000000001000ecf123456 0800 feff0501123456780000 0000");
    QTest::newRow("cyclic data frame ID")
        << QByteArray::fromHex("020000000001000ecf123456 8892 8000 0501123456780000 0000");
    QTest::newRow("shorter than a header") << QByteArray::fromHex("0200000000");
    // The answer itself is well formed; only the 1600 extra bytes, which bring it to 1640, make it
    // unacceptable.
    QTest::newRow("larger than a frame") << identifyAnswer(nameBlock) + QByteArray(1600, '\0');
}

void TestDcpFrame::ignoresWhatIsNoAnswer()
{
    QFETCH(QByteArray, frame);
    QCOMPARE(int(decode(frame).kind), int(Decoded::Kind::Other));
}

void TestDcpFrame::decodesSetAnswers()
{
    // The block 0504 holds 3 bytes: the option and suboption that were set (2 and 2, the name of
    // station) and the error 6. With its header and one padding byte it fills the 8 bytes
    // announced.
    const QByteArray answer =
        QByteArray::fromHex("020000000001000ecf123456 8892 fefd 0401 00000007 0000 0008 05040003 0202 06 00");
    const Decoded decoded = decode(answer);
    QCOMPARE(int(decoded.kind), int(Decoded::Kind::Set));
    QCOMPARE(decoded.xid, 7u);
    QVERIFY(decoded.setResponse);
    QCOMPARE(decoded.setResponse->option, quint8(2));
    QCOMPARE(decoded.setResponse->suboption, quint8(2));
    QCOMPARE(decoded.setResponse->blockError, quint8(6));
    QCOMPARE(blockErrorText(6), QStringLiteral("in operation, set not possible"));

    QByteArray cut = answer;
    cut[25] = 0x09; // one more byte than the frame holds
    QCOMPARE(int(decode(cut).kind), int(Decoded::Kind::Malformed));
}

// Sends a device with all these fields filled through the encoder and back. Both texts have an odd
// number of characters, 13 and 7, so their blocks need a padding byte, and a mismatch between
// encoder and decoder would shift the blocks behind them.
void TestDcpFrame::roundTrip()
{
    Device original;
    original.mac = device;
    original.stationName = QStringLiteral("line-3.cell-2");
    original.typeOfStation = QStringLiteral("GX40215");
    original.ip = IpSuite{0x0A000007, 0xFF000000, 0x0A000001};
    // Origin and conflict are set together to show that neither overwrites the other on the way.
    original.ipOrigin = IpOrigin::Dhcp;
    original.ipConflict = true;
    original.vendorId = 0x1234;
    original.deviceId = 0x5678;
    original.deviceRole = 3;
    const Decoded decoded = decode(identifyResponse(station, original, 42));
    QCOMPARE(int(decoded.kind), int(Decoded::Kind::Identify));
    QCOMPARE(decoded.xid, 42u);
    QCOMPARE(decoded.device.stationName, original.stationName);
    QCOMPARE(decoded.device.typeOfStation, original.typeOfStation);
    QVERIFY(decoded.device.ip == original.ip);
    QCOMPARE(int(decoded.device.ipOrigin), int(IpOrigin::Dhcp));
    QVERIFY(decoded.device.ipConflict);
    QCOMPARE(decoded.device.vendorId, original.vendorId);
    QCOMPARE(decoded.device.deviceId, original.deviceId);
    // Role 3 has two bits set, 1 for IO device and 2 for IO controller, so the text must name
    // both.
    QCOMPARE(deviceRoleText(*decoded.device.deviceRole), QStringLiteral("IO device, IO controller"));
}

QTEST_GUILESS_MAIN(TestDcpFrame)
#include "tst_dcpframe.moc"
