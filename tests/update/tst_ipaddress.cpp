/*
 * Checks four ways of reading IPv4 text, each as a table of rows run through one comparison.
 * Valid_IP is the lenient one: it accepts blanks and signs and hands out the parts as text.
 * numericIpv4 and the pasted form are strict and answer with an empty optional on refusal, while
 * canonicalIpv4 returns refused text unchanged. QTest pairs each slot with the slot of the same
 * name ending in _data, so the columns and the QFETCH names must agree.
 */
#include "support/TestApp.h"
#include "update/IpAddress.h"
#include "update/PastedAddress.h"

#include <QTest>

class tst_IpAddress : public TestCase
{
    Q_OBJECT

private slots:
    void validIp_data();
    void validIp();
    void numericIpv4_data();
    void numericIpv4();
    void pastedAddress_data();
    void pastedAddress();
    void canonicalIpv4_data();
    void canonicalIpv4();
};

void tst_IpAddress::validIp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("parts");

    const QStringList plain{"10", "0", "0", "7"};
    QTest::newRow("plain") << "10.0.0.7" << true << plain;
    QTest::newRow("blanks around parts") << "  10 . 0 .0 .  7 " << true << plain;
    QTest::newRow("extremes") << "0.255.0.255" << true << QStringList{"0", "255", "0", "255"};
    // The parts keep their zeros: the value is checked, not rewritten.
    QTest::newRow("leading zeros") << "010.000.0.07" << true << QStringList{"010", "000", "0", "07"};
    // A sign passes as long as the number stays within 0 to 255, so "-0" is accepted while the
    // "-1" of a later row is not.
    QTest::newRow("sign") << "+1.-0.0.7" << true << QStringList{"+1", "-0", "0", "7"};
    // An empty list here means the parts are not compared, not that they must come back empty.
    QTest::newRow("three parts") << "10.0.0" << false << QStringList();
    QTest::newRow("octet too big") << "10.0.0.256" << false << QStringList{"10", "0", "0", "256"};
    QTest::newRow("negative octet") << "10.-1.0.7" << false << QStringList{"10", "-1", "0", "7"};
    // The text is cut at the first three dots, so the fourth part takes all the rest, "7.1", which
    // is then no number.
    QTest::newRow("fourth part with dots") << "10.0.0.7.1" << false << QStringList{"10", "0", "0", "7.1"};
    QTest::newRow("empty part") << "10..0.7" << false << QStringList{"10", "", "0", "7"};
    QTest::newRow("not a number") << "10.0.x.7" << false << QStringList{"10", "0", "x", "7"};
    QTest::newRow("host name") << "gateway" << false << QStringList();
    QTest::newRow("empty") << "" << false << QStringList();
}

void tst_IpAddress::validIp()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QStringList, parts);

    QString ip1, ip2, ip3, ip4;
    QCOMPARE(Valid_IP(text, ip1, ip2, ip3, ip4), valid);
    if (!parts.isEmpty())
        QCOMPARE((QStringList{ip1, ip2, ip3, ip4}), parts);
}

void tst_IpAddress::numericIpv4_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<quint32>("address");

    QTest::newRow("loopback") << "127.0.0.1" << true << 0x7f000001u;
    QTest::newRow("extremes") << "255.0.255.0" << true << 0xff00ff00u;
    // The first part fills the highest byte: 10 gives 0x0a, and "09" gives 9, which octal reading
    // could not accept.
    QTest::newRow("leading zeros are decimal") << "010.0.0.09" << true << 0x0a000009u;
    QTest::newRow("octet too big") << "10.0.0.256" << false << 0u;
    QTest::newRow("blank") << " 10.0.0.7" << false << 0u;
    QTest::newRow("inner blank") << "10.0. 0.7" << false << 0u;
    QTest::newRow("sign") << "10.0.+0.7" << false << 0u;
    QTest::newRow("four digits") << "10.0.0.0007" << false << 0u;
    QTest::newRow("three parts") << "10.0.7" << false << 0u;
    QTest::newRow("five parts") << "10.0.0.7.1" << false << 0u;
    QTest::newRow("empty parts") << "..." << false << 0u;
    QTest::newRow("host name") << "localhost" << false << 0u;
    QTest::newRow("hex") << "0x7f.0.0.1" << false << 0u;
    // This digit counts as a digit in Unicode, so the row fails if the check accepts more than
    // ASCII 0 to 9.
    QTest::newRow("arabic-indic digits") << QString::fromUtf16(u"\u0661.0.0.1") << false << 0u;
}

void tst_IpAddress::numericIpv4()
{
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QFETCH(quint32, address);

    // The leading colons are needed: inside the class the plain name means the test slot itself.
    const std::optional<quint32> result = ::numericIpv4(text);
    QCOMPARE(result.has_value(), numeric);
    // A refused text has no value to read, so the address column of those rows is just a filler.
    if (numeric)
        QCOMPARE(*result, address);
}

void tst_IpAddress::pastedAddress_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("parts"); // empty: stays in the field it was pasted into

    QTest::newRow("address") << "127.0.0.1" << QStringList{"127", "0", "0", "1"};
    QTest::newRow("blanks and a line end around it") << "\t127.0.0.1 \n" << QStringList{"127", "0", "0", "1"};
    // The fields receive the text as pasted, zeros included, not the number it stands for.
    QTest::newRow("leading zeros kept") << "127.000.0.01" << QStringList{"127", "000", "0", "01"};
    QTest::newRow("extremes") << "0.255.0.255" << QStringList{"0", "255", "0", "255"};
    QTest::newRow("one number") << "127" << QStringList();
    QTest::newRow("three parts") << "127.0.0" << QStringList();
    QTest::newRow("five parts") << "127.0.0.1.1" << QStringList();
    QTest::newRow("part too big") << "127.0.0.256" << QStringList();
    // Blanks are dropped around the address but not within it, unlike in Valid_IP.
    QTest::newRow("blank inside") << "127.0. 0.1" << QStringList();
    QTest::newRow("empty part") << "127..0.1" << QStringList();
    QTest::newRow("with a port") << "127.0.0.1:80" << QStringList();
    QTest::newRow("sign") << "+127.0.0.1" << QStringList();
    QTest::newRow("non-ASCII digits") << QStringLiteral("127.0.0.\u0661") << QStringList();
    QTest::newRow("empty") << "" << QStringList();
}

void tst_IpAddress::pastedAddress()
{
    QFETCH(QString, pasted);
    QFETCH(QStringList, parts);
    const std::optional<std::array<QString, 4>> got = pastedAddressParts(pasted);
    // The empty list in a row stands for no result, so both directions are checked by this one
    // line.
    QCOMPARE(got.has_value(), !parts.isEmpty());
    if (got)
        QCOMPARE(QStringList(got->begin(), got->end()), parts);
}

void tst_IpAddress::canonicalIpv4_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("canonical");
    QTest::newRow("already canonical") << "192.168.0.11"
                                       << "192.168.0.11";
    QTest::newRow("leading zeros") << "192.168.000.011"
                                   << "192.168.0.11";
    QTest::newRow("zeros only") << "000.00.0.00"
                                << "0.0.0.0";
    // The trailing blank makes the whole text non-numeric, so even the zeros in "011" stay.
    QTest::newRow("not numeric: unchanged") << "192.168.0.011 "
                                            << "192.168.0.011 ";
    QTest::newRow("octet too big: unchanged") << "10.0.0.0256"
                                              << "10.0.0.0256";
}

void tst_IpAddress::canonicalIpv4()
{
    // Each part loses its leading zeros but keeps one digit: "000" becomes "0" and "011" becomes
    // "11".
    QFETCH(QString, text);
    QFETCH(QString, canonical);
    QCOMPARE(::canonicalIpv4(text), canonical);
}

QTEST_GUILESS_MAIN(tst_IpAddress)
#include "tst_ipaddress.moc"
