/*
 * Runs the DCP commands with good and bad arguments and checks how far each gets, by exit status
 * and by the start of standard error. The last check a command can reach here is the one for the
 * interface, so its refusal is the sign that the arguments passed. The tables therefore pair rows
 * that must fail earlier with rows that must get that far. Status 2 stands for a command line the
 * tool does not take, status 1 for one it understood and then refused. The help tests check the
 * synopses separately.
 */
#include "CliRun.h"
#include "support/ParGenFixture.h"
#include "support/TestApp.h"

#include <QTest>
#ifdef Q_OS_WIN
#include "dcp/Win32Pcap.h"
#endif

// The DCP commands up to the moment they would send: everything they must refuse
// before a frame goes out. Each run names an interface that does not exist, so
// even a check that let something through could never reach a real network.
class tst_CliDcp : public TestCase
{
    Q_OBJECT

private slots:
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void commissionRefusals_data();
    void commissionRefusals();
    void helpShowsTheSynopsis_data();
    void helpShowsTheSynopsis();
};

namespace {

const QString noInterface = QStringLiteral("talvero-none0");
const QString plant = QStringLiteral("Plant A");
const QString mac = QStringLiteral("02:00:00:00:00:01");
// Where the packet driver is missing (Npcap on Windows), saying so is as far as
// a command gets towards the interface.
QString interfaceRefusalText()
{
#ifdef Q_OS_WIN
    // Without the driver the tool prints this text instead of one about the interface, so the rows
    // with good arguments must expect it.
    std::string missing;
    if (!Win32Pcap::available(missing))
        return QString::fromStdString(missing);
#endif
    // Spells out the name in noInterface, so the two must change together. The text stops at the
    // candidates because that list differs from machine to machine, and the tests compare the
    // start only.
    return QStringLiteral("no interface \"talvero-none0\" that is up and not the loopback; candidates: ");
}
// Worked out once, before main, and shared by both tables.
const QString interfaceRefusal = interfaceRefusalText();

CliRun runOnNoInterface(const TestAppDir &app, const QStringList &arguments)
{
    // Added as an option at the end, so a row's operands keep their places and their number.
    return runCli(app, arguments + QStringList{QStringLiteral("--interface"), noInterface});
}

} // namespace

void tst_CliDcp::refusedBeforeSending_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // the start of standard error

    // Ends at the colon: what follows depends on the rule that was broken, and the rows do not pin
    // it down.
    const QString badName = QStringLiteral("not a valid PROFINET name of station: ");
    // The %1 is filled in by each row with the operand as the tool shows it.
    const QString notMac = QStringLiteral("talvero-cli: %1 is not a MAC address such as aa:bb:cc:dd:ee:ff or "
                                          "aa-bb-cc-dd-ee-ff");
    // A MAC the tool takes gets as far as the interface; one it does not take, not even there.
    QTest::newRow("colons, lower case") << QStringList{"signal", "aa:bb:cc:dd:ee:0f"} << 1 << interfaceRefusal;
    QTest::newRow("hyphens, upper case") << QStringList{"signal", "AA-BB-CC-DD-EE-0F"} << 1 << interfaceRefusal;
    QTest::newRow("mixed case") << QStringList{"signal", "aA:Bb:cC:dD:eE:0f"} << 1 << interfaceRefusal;
    QTest::newRow("five octets") << QStringList{"signal", "aa:bb:cc:dd:ee"} << 2 << notMac.arg("aa:bb:cc:dd:ee");
    QTest::newRow("seven octets") << QStringList{"signal", "aa:bb:cc:dd:ee:ff:00"} << 2
                                  << notMac.arg("aa:bb:cc:dd:ee:ff:00");
    QTest::newRow("no separators") << QStringList{"signal", "aabbccddeeff"} << 2 << notMac.arg("aabbccddeeff");
    // Colons and hyphens are each accepted above, but only one kind within an address.
    QTest::newRow("mixed separators") << QStringList{"signal", "aa:bb-cc:dd:ee:ff"} << 2
                                      << notMac.arg("aa:bb-cc:dd:ee:ff");
    QTest::newRow("not hex") << QStringList{"signal", "aa:bb:cc:dd:ee:fg"} << 2 << notMac.arg("aa:bb:cc:dd:ee:fg");
    QTest::newRow("one-digit octet") << QStringList{"signal", "a:bb:cc:dd:ee:ff"} << 2
                                     << notMac.arg("a:bb:cc:dd:ee:ff");
    // In a regular expression a plain $ also matches before a final line break, so a pattern ended
    // that way would let this one through.
    QTest::newRow("trailing line break") << QStringList{"signal", "aa:bb:cc:dd:ee:ff\n"} << 2
                                         << notMac.arg("aa:bb:cc:dd:ee:ff\n");
    // An empty operand is shown as a pair of quotes, so that the message still names something
    // visible.
    QTest::newRow("empty") << QStringList{"signal", ""} << 2 << notMac.arg("\"\"");
    QTest::newRow("set-name, bad MAC") << QStringList{"set-name", "02:00", "plc-1"} << 2 << notMac.arg("02:00");
    // The address and mask are good here; the MAC is what must stop the command.
    QTest::newRow("set-ip, bad MAC") << QStringList{"set-ip", "x", "10.0.0.5", "255.0.0.0"} << 2 << notMac.arg("x");

    QTest::newRow("signal without MAC") << QStringList{"signal"} << 2 << "talvero-cli: usage: ";
    QTest::newRow("set-ip without mask") << QStringList{"set-ip", mac, "10.0.0.5"} << 2 << "talvero-cli: usage: ";
    // The command takes four operands at most, the MAC, address, mask and one gateway; this is a
    // fifth.
    QTest::newRow("set-ip, two gateways")
        << QStringList{"set-ip", mac, "10.0.0.5", "255.0.0.0", "10.0.0.1", "10.0.0.2"} << 2 << "talvero-cli: usage: ";
    // An interface is named by its option only; as a bare operand it is refused and not silently
    // ignored.
    QTest::newRow("discover, operand") << QStringList{"discover", "eth0"} << 2 << "talvero-cli: usage: ";
    QTest::newRow("unknown option") << QStringList{"discover", "--all"} << 2 << "talvero-cli: Unknown option 'all'.";
    const QString timeout = QStringLiteral("talvero-cli: --timeout takes milliseconds from 100 to 60000, not %1");
    // 99 and 60001 lie one step outside the range, 1e3 would be 1000 to a floating-point parser,
    // and -5 must be taken as the option's value and not as another option. For the empty value
    // the expected text just ends after "not", and since only the start is compared, any way of
    // showing the value fits.
    for (const char *value : {"abc", "99", "60001", "-5", "1e3", ""})
        QTest::addRow("timeout %s", value) << QStringList{"discover", "--timeout", value} << 2 << timeout.arg(value);
    // The two limits themselves are allowed, so these rows get as far as the interface.
    QTest::newRow("timeout, least") << QStringList{"discover", "--timeout", "100"} << 1 << interfaceRefusal;
    QTest::newRow("timeout, most") << QStringList{"discover", "--timeout", "60000"} << 1 << interfaceRefusal;

    QTest::newRow("name with upper case") << QStringList{"set-name", mac, "Line_3"} << 1 << badName;
    QTest::newRow("empty name") << QStringList{"set-name", mac, ""} << 1 << badName;
    QTest::newRow("name with a blank") << QStringList{"set-name", mac, "line 3", "--temporary"} << 1 << badName;
    QTest::newRow("name like an address") << QStringList{"set-name", mac, "port-001.10.0.0.5"} << 1 << badName;
    // One character over the 240 that PROFINET allows. A run of 241 letters without a dot also
    // breaks the limit of 63 for a single label, and the expected start fits either complaint.
    QTest::newRow("name of 241 characters") << QStringList{"set-name", mac, QString(241, u'a')} << 1 << badName;
    QTest::newRow("good name") << QStringList{"set-name", mac, "line-1.cell-2"} << 1 << interfaceRefusal;

    QTest::newRow("address not numeric") << QStringList{
        "set-ip", mac, "plc.local",
        "255.255.255.0"} << 1 << "the IP address \"plc.local\" is not four numbers of 0 to 255 joined by \".\"";
    QTest::newRow("octet over 255") << QStringList{"set-ip", mac, "10.0.0.256", "255.0.0.0"} << 1
                                    << "the IP address \"10.0.0.256\" is not four numbers";
    // The mask must be written out as four numbers; a prefix length is not taken in its place.
    QTest::newRow("mask not numeric") << QStringList{"set-ip", mac, "10.0.0.5", "/24"} << 1
                                      << "the subnet mask \"/24\" is not four numbers";
    QTest::newRow("gateway not numeric") << QStringList{"set-ip", mac, "10.0.0.5", "255.0.0.0", "gw"} << 1
                                         << "the gateway \"gw\" is not four numbers";
    // From here on an empty message means that the wording is left open; refusedBeforeSending then
    // checks that there is some text and that it is not about the interface. This mask has zeros
    // between its ones: 255, 0, 255, 0.
    QTest::newRow("mask with a hole") << QStringList{"set-ip", mac, "10.0.0.5", "255.0.255.0"} << 1 << "";
    // With this mask the last number is the host part; 0 there names the network itself, and 255,
    // in the next row, is its broadcast address.
    QTest::newRow("network address") << QStringList{"set-ip", mac, "192.168.1.0", "255.255.255.0"} << 1 << "";
    QTest::newRow("broadcast address") << QStringList{"set-ip", mac, "192.168.1.255", "255.255.255.0"} << 1 << "";
    QTest::newRow("gateway off the subnet")
        << QStringList{"set-ip", mac, "192.168.1.5", "255.255.255.0", "192.168.2.1"} << 1 << "";
    QTest::newRow("good suite") << QStringList{"set-ip", mac, "192.168.1.5", "255.255.255.0", "192.168.1.1"} << 1
                                << interfaceRefusal;
    QTest::newRow("good suite, no gateway")
        << QStringList{"set-ip", mac, "192.168.1.5", "255.255.255.0"} << 1 << interfaceRefusal;
}

void tst_CliDcp::refusedBeforeSending()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    TestAppDir app;
    const CliRun run = runOnNoInterface(app, arguments);
    QCOMPARE(run.status, status);
    // An empty message matches any text here, which is why the two checks below are needed for
    // such rows.
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    // A rule's own words (rows with no fixed start) and never the interface's.
    QVERIFY2(!message.isEmpty() || !run.err.contains(QLatin1String("interface")), qPrintable(run.err));
    QVERIFY(!run.err.trimmed().isEmpty());
    // Refusals belong on standard error only, so a script reading the output gets nothing it could
    // take for data.
    QCOMPARE(run.out, QString());
}

void tst_CliDcp::commissionRefusals_data()
{
    QTest::addColumn<QStringList>("assignments"); // none: no ParGen.xml
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    // A name and an address that pass, so that a row using them fails for the one thing it
    // changes.
    const QStringList good{"PROFINET_NAME_STA=gw-line1", "PROFINET_IP4=11"};
    QTest::newRow("no --mac") << good << QStringList{"commission", plant} << 2
                              << "talvero-cli: commission needs --mac MAC";
    QTest::newRow("bad --mac") << good << QStringList{"commission", plant, "--mac", "02:00:00"} << 2
                               << "talvero-cli: 02:00:00 is not a MAC address";
    // The test creates Plant A only, so the command must stop at the unknown name before it gets
    // to the interface.
    QTest::newRow("no such configuration") << good << QStringList{"commission", "Plant B", "--mac", mac} << 1 << "";
    QTest::newRow("no ParGen.xml") << QStringList() << QStringList{"commission", plant, "--mac", mac} << 1
                                   << "the configuration has no ParGen.xml yet: set its communication first";
    QTest::newRow("name outside the rules")
        << QStringList{"PROFINET_NAME_STA=Line_3"} << QStringList{"commission", plant, "--mac", mac} << 1
        << "not a valid PROFINET name of station: ";
    // 300 does not fit into one number of an IPv4 address, so the stored values are refused before
    // the device is addressed.
    QTest::newRow("Set Communication refuses") << QStringList{"PROFINET_NAME_STA=gw-line1", "PROFINET_IP1=300"}
                                               << QStringList{"commission", plant, "--mac", mac} << 1 << "Error";
    // The same rule as for set-ip, but on values that come from the configuration: with the last
    // mask number 0, a last address number of 0 leaves no host part.
    QTest::newRow("network address") << QStringList{"PROFINET_IP4=0", "PROFINET_SM3=255", "PROFINET_SM4=0"}
                                     << QStringList{"commission", plant, "--mac", mac} << 1 << "";
    QTest::newRow("good, so on to the interface")
        << good << QStringList{"commission", plant, "--mac", mac} << 1 << interfaceRefusal;
}

void tst_CliDcp::commissionRefusals()
{
    QFETCH(QStringList, assignments);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    TestAppDir app;
    // An empty list makes the bare folders of a configuration, which the tool then finds without a
    // parameter document.
    if (assignments.isEmpty())
        app.mkpath(QStringLiteral("PROJECTS/Plant A/bin"));
    else
        createConfiguration(app, plant, assignments);
    const CliRun run = runOnNoInterface(app, arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    QVERIFY2(!message.isEmpty() || !run.err.contains(QLatin1String("interface")), qPrintable(run.err));
    QVERIFY(!run.err.trimmed().isEmpty());
    QCOMPARE(run.out, QString());
}

void tst_CliDcp::helpShowsTheSynopsis_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("synopsis");
    // Each row is the exact text of one synopsis, so a new option has to be added here as well as
    // in the tool.
    QTest::newRow("interfaces") << "interfaces"
                                << "interfaces";
    QTest::newRow("discover") << "discover"
                              << "discover [--interface IF] [--timeout MS] [--json]";
    QTest::newRow("signal") << "signal"
                            << "signal MAC [--interface IF]";
    QTest::newRow("set-name") << "set-name"
                              << "set-name MAC NAME [--interface IF] [--temporary]";
    QTest::newRow("set-ip") << "set-ip"
                            << "set-ip MAC IP MASK [GATEWAY] [--interface IF] [--temporary]";
    QTest::newRow("commission") << "commission"
                                << "commission NAME --mac MAC [--interface IF] [--temporary]";
}

void tst_CliDcp::helpShowsTheSynopsis()
{
    QFETCH(QString, command);
    QFETCH(QString, synopsis);
    TestAppDir app;
    // The same synopsis must appear in the command's own help and in the tool's general help, so
    // the two cannot drift apart.
    const CliRun own = runCli(app, {command, QStringLiteral("--help")});
    QCOMPARE(own.status, 0);
    QVERIFY2(own.out.contains(synopsis), qPrintable(own.out));
    const CliRun tool = runCli(app, {QStringLiteral("--help")});
    QVERIFY2(tool.out.contains(synopsis), qPrintable(tool.out));
}

QTEST_GUILESS_MAIN(tst_CliDcp)
#include "tst_cli_dcp.moc"
