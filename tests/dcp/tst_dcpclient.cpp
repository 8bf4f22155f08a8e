/*
 * Tests the DCP client and the rules for its settings on a simulated segment. Tests of an exchange
 * fill a FakeSegment, put a FakeTransport and a Client on top of it, call the client, and then
 * compare both the returned Result and the number of frames in `sent`. The segment is declared
 * before the transport, which keeps a reference to it. Address rules, interface choice and the
 * delay factor are tested as plain function calls without a segment.
 */
#include "FakeDcpNetwork.h"
#include "dcp/DcpClient.h"
#include "dcp/DcpSettings.h"
#include "lang/ULanguage.h"
#include "params/ParGenDocument.h"

#include <QTest>

using namespace Dcp;

namespace {

Device deviceNamed(quint8 last, const QString &name)
{
    Device device;
    device.mac = fakeMac(last);
    device.stationName = name;
    device.ip = IpSuite{0x0A010000u + last, 0xFFFF0000u, 0};
    return device;
}

} // namespace

class TestDcpClient : public QObject
{
    Q_OBJECT

private slots:
    void findsEachDeviceOnce();
    void setsAndReportsTheAnswer_data();
    void setsAndReportsTheAnswer();
    void refusesBeforeSending_data();
    void refusesBeforeSending();
    void ipSuiteRules_data();
    void ipSuiteRules();
    void commissionsFromParameters();
    void choosesInterface_data();
    void choosesInterface();
    void spreadsAnswersOverHalfTheWait();
};

// Five answers reach the client for one request: three devices, a repeat of the first and a broken
// one. The repeat must vanish silently, while the broken one must be counted and must not appear
// as device "e".
void TestDcpClient::findsEachDeviceOnce()
{
    FakeSegment segment;
    segment.devices = {deviceNamed(1, "a"), deviceNamed(2, "b"), deviceNamed(3, "c")};
    // The first device again, and one whose first block runs past its data.
    QByteArray again = identifyResponse(fakeMac(0xFE), segment.devices[0], 0);
    // The Xid of 0 given here does not matter, because the transport writes the request's Xid into
    // extra answers before queuing them.
    QByteArray lying = identifyResponse(fakeMac(0xFE), deviceNamed(5, "e"), 0);
    // Byte 29 is the low byte of the first block's length: the blocks start at 26 with option and
    // suboption, and the length follows in 28 and 29.
    lying[29] = char(0x7F);
    segment.extraAnswers = {again, lying};
    FakeTransport transport(segment);
    Client client(transport);
    const Result<Discovery> found = client.identifyAll(60);
    QVERIFY(found);
    QStringList names;
    for (const Device &device : found->devices)
        names << device.stationName;
    QCOMPARE(names, QStringList({"a", "b", "c"}));
    QCOMPARE(found->malformed, 1);
    QCOMPARE(segment.sent.size(), 1);
}

// An empty error text means that the call must succeed. The rows cover a known error code, an
// unknown one, shown in decimal (0x42 is 66), and a device that stays silent until the 50 ms set
// by the test are over.
void TestDcpClient::setsAndReportsTheAnswer_data()
{
    QTest::addColumn<quint8>("blockError");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("error");
    QTest::newRow("taken") << quint8(0) << false << "";
    QTest::newRow("in operation") << quint8(6) << false
                                  << "the device 02:00:00:00:00:07 refused to take the name of station \"plc-7\": "
                                     "in operation, set not possible";
    QTest::newRow("unknown error") << quint8(0x42) << false
                                   << "the device 02:00:00:00:00:07 refused to take the name of station \"plc-7\": "
                                      "unknown error 66";
    QTest::newRow("no answer") << quint8(0) << true << "the device 02:00:00:00:00:07 did not answer within 50 ms";
}

void TestDcpClient::setsAndReportsTheAnswer()
{
    QFETCH(quint8, blockError);
    QFETCH(bool, silent);
    QFETCH(QString, error);
    FakeSegment segment;
    // Inserting 0 has the same effect as no entry, so the row "taken" needs no special case.
    segment.blockErrors.insert(macText(fakeMac(7)), blockError);
    if (silent)
        segment.silent << macText(fakeMac(7));
    FakeTransport transport(segment);
    Client client(transport);
    client.setReplyLimit(50);
    const Result<void> done = client.setName(fakeMac(7), QStringLiteral("plc-7"), Storage::Temporary);
    // error() is also read after a success and must then be empty, which ties this line to the
    // next.
    QCOMPARE(done.error(), error);
    QCOMPARE(done.ok(), error.isEmpty());
    // One frame in every row: neither a refusal nor silence makes the client send the request
    // again.
    QCOMPARE(segment.sent.size(), 1);
}

void TestDcpClient::refusesBeforeSending_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("capital")
        << "PLC"
        << "not a valid PROFINET name of station: it holds \"P\"; labels take only a-z, 0-9 and \"-\"";
    QTest::newRow("empty") << ""
                           << "not a valid PROFINET name of station: it is empty";
}

// Checks that bad settings are caught locally: the error comes back while `sent` is still empty,
// so no device has seen a frame.
void TestDcpClient::refusesBeforeSending()
{
    QFETCH(QString, name);
    QFETCH(QString, error);
    FakeSegment segment;
    FakeTransport transport(segment);
    Client client(transport);
    QCOMPARE(client.setName(fakeMac(7), name, Storage::Permanent).error(), error);
    QVERIFY(!client.setIpSuite(fakeMac(7), IpSuite{0x0A000000, 0xFF000000, 0}, Storage::Permanent));
    QVERIFY(segment.sent.isEmpty());
}

void TestDcpClient::ipSuiteRules_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<QString>("error");
    QTest::newRow("plain") << "192.168.0.10"
                           << "255.255.255.0"
                           << "192.168.0.1"
                           << "";
    QTest::newRow("no gateway") << "192.168.0.10"
                                << "255.255.255.0"
                                << ""
                                << "";
    QTest::newRow("octet above 255")
        << "192.168.0.256"
        << "255.255.255.0"
        << ""
        << "the IP address \"192.168.0.256\" is not four numbers of 0 to 255 joined by \".\"";
    QTest::newRow("host name") << "plc.local"
                               << "255.255.255.0"
                               << ""
                               << "the IP address \"plc.local\" is not four numbers of 0 to 255 joined by \".\"";
    QTest::newRow("holey mask") << "192.168.0.10"
                                << "255.0.255.0"
                                << ""
                                << "the subnet mask 255.0.255.0 is not contiguous (ones, then zeros)";
    QTest::newRow("network address") << "192.168.0.0"
                                     << "255.255.255.0"
                                     << ""
                                     << "192.168.0.0 is the network address of its subnet, not a device's";
    QTest::newRow("gateway elsewhere") << "192.168.0.10"
                                       << "255.255.255.0"
                                       << "10.0.0.1"
                                       << "the gateway 10.0.0.1 lies outside the subnet 192.168.0.0/24";
}

void TestDcpClient::ipSuiteRules()
{
    QFETCH(QString, address);
    QFETCH(QString, mask);
    QFETCH(QString, gateway);
    QFETCH(QString, error);
    const Result<IpSuite> suite = ipSuiteOf(address, mask, gateway);
    QCOMPARE(suite.error(), error);
    if (suite) {
        QCOMPARE(ipv4Text(suite->address), address);
        // Gateway 0 is the stored form of an empty gateway text, and a given gateway must not end
        // up as 0.
        QCOMPARE(suite->gateway == 0, gateway.isEmpty());
    }
}

// Follows generator parameters to the device: commissionOf() turns the texts into checked
// settings, then commission() sends them. The steps share `values` and `segment`, so each one has
// to undo what the step before it changed.
void TestDcpClient::commissionsFromParameters()
{
    StringTable strings;
    strings.Load_Default_Strings();
    ParGenValues values;
    values.stationName = QStringLiteral("gw-line1");
    values.ip4 = QStringLiteral("11");
    values.gatewayEnabled = true;
    Result<Commission> settings = commissionOf(values, strings);
    QVERIFY2(settings, qPrintable(settings.error()));
    QCOMPARE(settings->stationName, QStringLiteral("gw-line1"));
    QVERIFY(settings->suite == (IpSuite{0xC0A8000B, 0xFFFFFF00, 0xC0A80001}));

    FakeSegment segment;
    FakeTransport transport(segment);
    Client client(transport);
    QVERIFY(commission(client, fakeMac(9), *settings, Storage::Permanent));
    // One frame for the name and one for the IP suite.
    QCOMPARE(segment.sent.size(), 2);

    // 300 does not fit an octet. The message expected is entry 152 of the string table passed in,
    // not a text of the DCP code.
    values.ip1 = QStringLiteral("300");
    QCOMPARE(commissionOf(values, strings).error(), strings.text(152));
    // The address is made valid again, so the name, with its capital and underscore, is the only
    // thing left to refuse.
    values.ip1 = QStringLiteral("192");
    values.stationName = QStringLiteral("Line_1");
    QVERIFY(commissionOf(values, strings).error().startsWith("not a valid PROFINET name of station"));

    // The name refused by the device: the IP suite is not sent.
    values.stationName = QStringLiteral("gw-line1");
    // Clearing drops the two frames of the successful run, so the count below belongs to this
    // attempt alone.
    segment.sent.clear();
    segment.blockErrors.insert(macText(fakeMac(9)), 5);
    QVERIFY(!commission(client, fakeMac(9), *commissionOf(values, strings), Storage::Permanent));
    QCOMPARE(segment.sent.size(), 1);
}

// Covers the choice with and without a requested name. An empty request is enough only when there
// is exactly one candidate; with several, the error lists them in the order given. The name "lo"
// fails simply because it is not among the candidates.
void TestDcpClient::choosesInterface_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("error");
    QTest::newRow("the only one") << QStringList{"eth0"} << ""
                                  << "eth0"
                                  << "";
    QTest::newRow("named") << QStringList{"eth0", "eth1"} << "eth1"
                           << "eth1"
                           << "";
    QTest::newRow("several") << QStringList{"eth0", "eth1"} << ""
                             << ""
                             << "several interfaces are up, choose one of: eth0, eth1";
    QTest::newRow("none") << QStringList{} << ""
                          << ""
                          << "no network interface is up (the loopback does not count)";
    QTest::newRow("not a candidate") << QStringList{"eth0"} << "lo"
                                     << ""
                                     << "no interface \"lo\" that is up and not the loopback; candidates: eth0";
}

void TestDcpClient::choosesInterface()
{
    QFETCH(QStringList, names);
    QFETCH(QString, requested);
    QFETCH(QString, chosen);
    QFETCH(QString, error);
    QList<Interface> candidates;
    for (const QString &name : names)
        candidates << Interface{name, QString(), fakeMac(1), {}};
    const Result<Interface> result = chooseInterface(candidates, requested);
    QCOMPARE(result.error(), error);
    // On failure there is no interface to read, so an empty name is compared with the empty
    // `chosen` of that row.
    QCOMPARE(result ? result->name : QString(), chosen);
}

void TestDcpClient::spreadsAnswersOverHalfTheWait()
{
    // Half the wait in steps of 10 ms: 2000 ms gives 1000 ms, which is 100 steps.
    QCOMPARE(Client::responseDelayFactorFor(2000), quint16(100));
    // Half of 5 ms is less than one step, so the result is raised to the minimum of 1.
    QCOMPARE(Client::responseDelayFactorFor(5), quint16(1));
    // 10,000,000 ms would give 500,000 steps, more than a quint16 holds, so the limit has to apply
    // before the value is narrowed.
    QCOMPARE(Client::responseDelayFactorFor(10'000'000), maxResponseDelayFactor);
}

QTEST_GUILESS_MAIN(TestDcpClient)
#include "tst_dcpclient.moc"
