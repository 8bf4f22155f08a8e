/*
 * Checks which warnings NetworkAdvice::review gives for a set of parameters, and what
 * NetworkAdvice::stationNameProblem says about a single name. A review row lists only the
 * assignments it changes; these are appended to a baseline that draws no warning, and the result
 * must equal the expected list in content, wording and order. The name rows call the name check
 * directly and compare its text, where an empty text means a valid name. review() reports a bad
 * name as a fixed lead-in followed by that same text, so a change of wording there touches both
 * tables.
 */
#include "params/NetworkAdvice.h"
#include "support/ParGenFixture.h"
#include "support/TestApp.h"

#include <QTest>

using NetworkAdvice::Warning;

// The advice for a real network, rule by rule, on parameters the dialog accepts.
class tst_NetworkAdvice : public TestCase
{
    Q_OBJECT

private slots:
    // QtTest pairs a slot with its table by the _data suffix: review_data() runs first, then
    // review() once for each row.
    void review_data();
    void review();
    void stationName_data();
    void stationName();
};

namespace {

// Sound on a real network: every row changes only what it is about.
const QStringList clean{"PROFINET_NAME_STA=gw-1", "MODBUS_SLAVE_STOPBITS=1"};

// An address, mask or gateway is judged as a whole, so its warning names all four octet elements
// even when a row changes just one of them.
const QStringList addressElements{"PROFINET_IP1", "PROFINET_IP2", "PROFINET_IP3", "PROFINET_IP4"};
const QStringList maskElements{"PROFINET_SM1", "PROFINET_SM2", "PROFINET_SM3", "PROFINET_SM4"};
const QStringList gatewayElements{"PROFINET_GAT1", "PROFINET_GAT2", "PROFINET_GAT3", "PROFINET_GAT4"};

} // namespace

void tst_NetworkAdvice::review_data()
{
    // Column names must match the QFETCH variables in review(), and each row streams its values in
    // column order.
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QList<Warning>>("warnings");
    QTest::newRow("clean") << QStringList{} << QList<Warning>{};
    QTest::newRow("a mask with a hole")
        << QStringList{"PROFINET_SM3=0", "PROFINET_SM4=255"}
        << QList<Warning>{{maskElements, "the subnet mask 255.255.0.255 is not contiguous (ones, then zeros)"}};
    QTest::newRow("a mask with a hole hides the rest")
        << QStringList{"PROFINET_SM4=253", "PROFINET_IP4=0", "PROFINET_EN_GAT=1", "PROFINET_GAT3=9"}
        << QList<Warning>{{maskElements, "the subnet mask 255.255.255.253 is not contiguous (ones, then zeros)"}};
    QTest::newRow("the network address")
        << QStringList{"PROFINET_IP4=0"}
        << QList<Warning>{{addressElements, "192.168.0.0 is the network address of its subnet, not a device's"}};
    // 240 leaves four host bits, so the subnet runs from .0 to .15 and 15 has every host bit set.
    QTest::newRow("the broadcast address")
        << QStringList{"PROFINET_SM4=240", "PROFINET_IP4=15"}
        << QList<Warning>{{addressElements, "192.168.0.15 is the broadcast address of its subnet, not a device's"}};
    // With one or no host bit, each address would count as network or broadcast address, so masks
    // ending in 254 and 255 are exempt from both rules.
    QTest::newRow("a /31 has neither") << QStringList{"PROFINET_SM4=254", "PROFINET_IP4=0"} << QList<Warning>{};
    QTest::newRow("a /32 has neither") << QStringList{"PROFINET_SM4=255", "PROFINET_IP4=255"} << QList<Warning>{};
    QTest::newRow("a /0 mask") << QStringList{"PROFINET_SM1=0", "PROFINET_SM2=0", "PROFINET_SM3=0", "PROFINET_SM4=0"}
                               << QList<Warning>{};
    // 256 fits no octet. The address is then left unjudged instead of being wrapped to 0, which
    // would look like the network address.
    QTest::newRow("an octet out of range is the dialog's") << QStringList{"PROFINET_IP4=256"} << QList<Warning>{};
    QTest::newRow("gateway outside")
        << QStringList{"PROFINET_EN_GAT=1", "PROFINET_GAT3=1"}
        << QList<Warning>{{gatewayElements, "the gateway 192.168.1.1 lies outside the subnet 192.168.0.0/24"}};
    QTest::newRow("gateway is the device")
        << QStringList{"PROFINET_EN_GAT=1", "PROFINET_GAT4=5"}
        << QList<Warning>{{gatewayElements, "the gateway 192.168.0.5 is the device's own address"}};
    QTest::newRow("gateway off is not judged") << QStringList{"PROFINET_GAT3=1", "PROFINET_GAT4=5"} << QList<Warning>{};
    QTest::newRow("a bad name of station")
        << QStringList{"PROFINET_NAME_STA=Gw"}
        << QList<Warning>{
               {{"PROFINET_NAME_STA"},
                "not a valid PROFINET name of station: it holds \"G\"; labels take only a-z, 0-9 and \"-\""}};
    // The limit is 1440 - 6 = 1434 data bytes, counted for each direction separately: 1434 both
    // ways passes, 1435 either way does not. NB_IN is reported as output data and NB_OUT as input
    // data.
    const QString frame = QStringLiteral("bytes and 6 status bytes exceed the 1440 bytes of a PROFINET frame (at most "
                                         "1434 data bytes)");
    QTest::newRow("a full frame each way")
        << QStringList{"MODBUS_SLAVE_NB_IN=1434", "MODBUS_SLAVE_NB_OUT=1434"} << QList<Warning>{};
    QTest::newRow("output data a byte over")
        << QStringList{"MODBUS_SLAVE_NB_IN=1435"} << QList<Warning>{{{"MODBUS_SLAVE_NB_IN"}, "1435 output " + frame}};
    QTest::newRow("input data a byte over")
        << QStringList{"MODBUS_SLAVE_NB_OUT=1435"} << QList<Warning>{{{"MODBUS_SLAVE_NB_OUT"}, "1435 input " + frame}};
    const Warning serial{{"MODBUS_SLAVE_PARITY", "MODBUS_SLAVE_STOPBITS"},
                         "no parity with one stop bit: a Modbus serial line asks for two stop bits without parity",
                         Warning::Level::Note};
    QTest::newRow("no parity, one stop bit") << QStringList{"MODBUS_SLAVE_STOPBITS=0"} << QList<Warning>{serial};
    QTest::newRow("parity, one stop bit")
        << QStringList{"MODBUS_SLAVE_STOPBITS=0", "MODBUS_SLAVE_PARITY=1"} << QList<Warning>{};
    // The assignments stand in reverse on purpose: the warnings must follow the order of the
    // elements in the document, not the order in which values were set.
    QTest::newRow("in document order")
        << QStringList{"MODBUS_SLAVE_STOPBITS=0", "MODBUS_SLAVE_NB_IN=1439", "PROFINET_NAME_STA=", "PROFINET_IP4=255"}
        << QList<Warning>{{addressElements, "192.168.0.255 is the broadcast address of its subnet, not a device's"},
                          {{"PROFINET_NAME_STA"}, "not a valid PROFINET name of station: it is empty"},
                          {{"MODBUS_SLAVE_NB_IN"}, "1439 output " + frame},
                          serial};
}

void tst_NetworkAdvice::review()
{
    QFETCH(QStringList, assignments);
    QFETCH(QList<Warning>, warnings);
    // The row's assignments come after the baseline, since a row such as the one with a bad name
    // has to override the baseline's value for the same element.
    const QList<Warning> found = NetworkAdvice::review(parGenValuesWith(clean + assignments));
    QStringList shown;
    for (const Warning &warning : found)
        shown << warning.elements.join(u',') + ": " + warning.reason;
    QVERIFY2(found == warnings, qPrintable(shown.join(u'\n')));
}

void tst_NetworkAdvice::stationName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem"); // empty: a valid name
    QTest::newRow("every letter and digit") << "abcdefghijklmnopqrstuvwxyz.0123456789-a"
                                            << "";
    // Three labels of 63, one of 48 and three dots make 189 + 48 + 3 = 240, which meets both
    // length limits exactly.
    QTest::newRow("240 characters") << QString(63, u'a') + u'.' + QString(63, u'b') + u'.' + QString(63, u'c') + u'.'
            + QString(48, u'd') << "";
    // 180 + 58 + 3 = 241 with no label above 60, so only the total length can be at fault.
    QTest::newRow("241 characters") << QString(60, u'a') + u'.' + QString(60, u'b') + u'.' + QString(60, u'c') + u'.'
            + QString(58, u'd') << "it has 241 characters, more than 240";
    QTest::newRow("a label of 64") << "a." + QString(64, u'x')
                                   << "the label \"" + QString(64, u'x') + "\" has 64 characters, more than 63";
    QTest::newRow("empty") << ""
                           << "it is empty";
    QTest::newRow("two dots") << "a..b"
                              << "it has an empty label (a \".\" at an end or two in a row)";
    QTest::newRow("upper case") << "gW"
                                << "it holds \"W\"; labels take only a-z, 0-9 and \"-\"";
    // "{" directly follows "z" in ASCII, which catches an upper bound that is off by one.
    QTest::newRow("a letter past z") << "a{"
                                     << "it holds \"{\"; labels take only a-z, 0-9 and \"-\"";
    QTest::newRow("not ASCII") << QStringLiteral("gr\u00fcn")
                               << QStringLiteral("it holds \"\u00fc\"; labels take only "
                                                 "a-z, 0-9 and \"-\"");
    QTest::newRow("hyphen first") << "-a"
                                  << "the label \"-a\" begins or ends with \"-\"";
    QTest::newRow("a port name") << "port-123.x"
                                 << "a name beginning \"port-\" and three digits is kept for ports";
    QTest::newRow("port only in the first label") << "x.port-123"
                                                  << "";
    // 333 is no octet, yet four groups of one to three digits already count as address-shaped;
    // 1000 in the last row has four digits and passes.
    QTest::newRow("an address") << "1.22.333.0"
                                << "it is shaped like an IPv4 address";
    QTest::newRow("four numbers of four digits") << "1000.2.3.4"
                                                 << "";
}

void tst_NetworkAdvice::stationName()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);
    QCOMPARE(NetworkAdvice::stationNameProblem(name), problem);
}

QTEST_GUILESS_MAIN(tst_NetworkAdvice)
#include "tst_network_advice.moc"
