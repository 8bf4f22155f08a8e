/*
 * Feeds small XML documents through XmlValues::parse and Load_Parameters and compares the
 * resulting bank image field by field. Each record is reset, loaded, serialized and decoded again,
 * so the test sees values as they are stored, after any narrowing. The expected list is built from
 * the load of an empty Par_Gen root, with the lines a row names replaced. An empty list in a row
 * therefore says that its input has the same effect as a missing element.
 */
#include "common/XmlValues.h"
#include "image/BankImage.h"
#include "image/BankParameters.h"
#include "support/TestApp.h"

#include <QTest>

namespace {

// The comment after the closing tag means that the parser must also accept content behind the
// root. parGen("") gives the baseline document.
QByteArray parGen(const QByteArray &children) { return "<Par_Gen>" + children + "</Par_Gen><!--SW_VERSION = 1.207-->"; }

// Every field as "name=value", as the image shows it, the checksum left out.
QStringList describe(const Bank_Parameters &record)
{
    QStringList lines;
    // Going through the image and back shows what fits in the stored field, not what the record
    // held in memory.
    const QList<ImageFieldValue> fields = DecodedImage(Serialize_Image(record)).fields();
    for (const ImageFieldValue &field : fields) {
        // A checksum depends on the other bytes, so it would have to be listed in rows that change
        // a field.
        if (field.name != QLatin1String("Checksum"))
            lines << field.name + u'=' + field.value;
    }
    return lines;
}

QStringList loaded(const QByteArray &document)
{
    const Result<XmlValues> values = XmlValues::parse(document);
    // A one-line list cannot match a field list, so a row with a broken document fails in the
    // comparison and *values is not touched.
    if (!values)
        return {QStringLiteral("not well-formed")};
    Bank_Parameters record = Reset_Parameters();
    Load_Parameters(record, *values);
    return describe(record);
}

// Replaces whole lines by field name. The '=' belongs to the prefix, so "Baud_Rate=9600" replaces
// the Baud_Rate line and leaves "Baud_Rate_2=" alone.
QStringList withChanges(QStringList lines, const QStringList &changes)
{
    for (const QString &change : changes) {
        const QString prefix = change.section(u'=', 0, 0) + u'=';
        const auto line =
            std::find_if(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(prefix); });
        // A misspelt field name in a row ends up here and makes the row fail instead of dropping
        // the expectation.
        if (line == lines.end())
            return {QStringLiteral("no field for ") + change};
        *line = change;
    }
    return lines;
}

} // namespace

class tst_BankParameters : public TestCase
{
    Q_OBJECT

private slots:
    void loadsEachElementWithItsFallback_data();
    void loadsEachElementWithItsFallback();
};

// Each row names only the fields that differ from an empty parameter root, which
// gives every element's fallback.
void tst_BankParameters::loadsEachElementWithItsFallback_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("changed");

    // Shared by three rows, so that only the enable flag differs between them.
    const QByteArray gateway = "<PROFINET_GAT1>10</PROFINET_GAT1><PROFINET_GAT2>1</PROFINET_GAT2>"
                               "<PROFINET_GAT3>2</PROFINET_GAT3><PROFINET_GAT4>3</PROFINET_GAT4>";
    // 26 letters and 6 digits, exactly 32 characters.
    const QString name32 = QStringLiteral("abcdefghijklmnopqrstuvwxyz012345");

    // 300 is 0x12C, whose low byte 0x2C is 44; -1 has all bits set and gives 255. The octets not
    // named keep their fallbacks.
    QTest::newRow("octet keeps low bits") << parGen("<PROFINET_IP1>300</PROFINET_IP1><PROFINET_SM4>-1</PROFINET_SM4>")
                                          << QStringList{"IP_Address=44.168.0.5", "Subnet_Mask=255.255.255.255"};
    // The second octet falls back to 168, not to 0, and the fourth is still read.
    QTest::newRow("octet not a number") << parGen("<PROFINET_IP2>abc</PROFINET_IP2><PROFINET_IP4>7</PROFINET_IP4>")
                                        << QStringList{"IP_Address=192.168.0.7"};
    // The 10 inside the child element is not picked up; the octet keeps its fallback.
    QTest::newRow("octet holding an element") << parGen("<PROFINET_IP1><v>10</v></PROFINET_IP1>") << QStringList{};
    QTest::newRow("gateway enabled, octets absent")
        << parGen("<PROFINET_EN_GAT>1</PROFINET_EN_GAT>") << QStringList{"Gateway=192.168.0.1"};
    QTest::newRow("gateway enabled") << parGen(gateway + "<PROFINET_EN_GAT>1</PROFINET_EN_GAT>")
                                     << QStringList{"Gateway=10.1.2.3"};
    // The octets are present but have no effect unless the flag is 1; "true" in the next row does
    // not count as 1 either.
    QTest::newRow("gateway disabled") << parGen(gateway + "<PROFINET_EN_GAT>0</PROFINET_EN_GAT>") << QStringList{};
    QTest::newRow("gateway flag true") << parGen(gateway + "<PROFINET_EN_GAT>true</PROFINET_EN_GAT>") << QStringList{};
    // The element holds an index into a list of rates, not a rate, and sets both baud rate fields.
    QTest::newRow("baud index 0") << parGen("<MODBUS_SLAVE_BAUDRATE>0</MODBUS_SLAVE_BAUDRATE>")
                                  << QStringList{"Baud_Rate=1200", "Baud_Rate_2=1200"};
    QTest::newRow("baud index 3") << parGen("<MODBUS_SLAVE_BAUDRATE>3</MODBUS_SLAVE_BAUDRATE>")
                                  << QStringList{"Baud_Rate=9600", "Baud_Rate_2=9600"};
    QTest::newRow("baud index 9") << parGen("<MODBUS_SLAVE_BAUDRATE>9</MODBUS_SLAVE_BAUDRATE>")
                                  << QStringList{"Baud_Rate=460800", "Baud_Rate_2=460800"};
    // An index past the list or below zero gives 9600, while text that is no number gives the
    // element's fallback.
    QTest::newRow("baud index 12") << parGen("<MODBUS_SLAVE_BAUDRATE>12</MODBUS_SLAVE_BAUDRATE>")
                                   << QStringList{"Baud_Rate=9600", "Baud_Rate_2=9600"};
    QTest::newRow("baud index -1") << parGen("<MODBUS_SLAVE_BAUDRATE>-1</MODBUS_SLAVE_BAUDRATE>")
                                   << QStringList{"Baud_Rate=9600", "Baud_Rate_2=9600"};
    QTest::newRow("baud not a number") << parGen("<MODBUS_SLAVE_BAUDRATE>fast</MODBUS_SLAVE_BAUDRATE>")
                                       << QStringList{};
    // 65538 is 0x10002, so the low 16 bits are 2.
    QTest::newRow("parity keeps low bits")
        << parGen("<MODBUS_SLAVE_PARITY>65538</MODBUS_SLAVE_PARITY>") << QStringList{"Parity=2", "Parity_2=2"};
    // Cut to 8 bits, 300 would become 44.
    QTest::newRow("parity keeps 16 bits, not 8")
        << parGen("<MODBUS_SLAVE_PARITY>300</MODBUS_SLAVE_PARITY>") << QStringList{"Parity=300", "Parity_2=300"};
    QTest::newRow("stop bits 1 stored as 2")
        << parGen("<MODBUS_SLAVE_STOPBITS>1</MODBUS_SLAVE_STOPBITS>") << QStringList{"Stop_Bits=2", "Stop_Bits_2=2"};
    // Only the row with 1 expects a changed value; 5 passes through without a range check.
    QTest::newRow("stop bits as read") << parGen("<MODBUS_SLAVE_STOPBITS>5</MODBUS_SLAVE_STOPBITS>")
                                       << QStringList{"Stop_Bits=5", "Stop_Bits_2=5"};
    // Unlike an address octet, 300 is not reduced to 44 here.
    QTest::newRow("slave address not narrowed")
        << parGen("<MODBUS_SLAVE_IDDEVICE>300</MODBUS_SLAVE_IDDEVICE>") << QStringList{"ID_Device=300"};
    QTest::newRow("slave address not a number")
        << parGen("<MODBUS_SLAVE_IDDEVICE>x</MODBUS_SLAVE_IDDEVICE>") << QStringList{};
    QTest::newRow("serial 0 is RS232") << parGen("<MODBUS_SLAVE_SERIAL>0</MODBUS_SLAVE_SERIAL>")
                                       << QStringList{"Protocol_Flags=02 41 00 00"};
    QTest::newRow("serial 1") << parGen("<MODBUS_SLAVE_SERIAL>1</MODBUS_SLAVE_SERIAL>") << QStringList{};
    QTest::newRow("serial text RS232") << parGen("<MODBUS_SLAVE_SERIAL>RS232</MODBUS_SLAVE_SERIAL>") << QStringList{};
    // The leading blank is enough to miss the match with "0", so the text is not trimmed first.
    QTest::newRow("serial with a blank") << parGen("<MODBUS_SLAVE_SERIAL> 0</MODBUS_SLAVE_SERIAL>") << QStringList{};
    QTest::newRow("input register 1") << parGen("<MODBUS_SLAVE_READ_INPUT_REG>1</MODBUS_SLAVE_READ_INPUT_REG>")
                                      << QStringList{"Modbus_Options=1"};
    QTest::newRow("input register true") << parGen("<MODBUS_SLAVE_READ_INPUT_REG>true</MODBUS_SLAVE_READ_INPUT_REG>")
                                         << QStringList{};
    // The empty output count gives its fallback, whereas an empty station name, in the next row,
    // is taken as an empty text.
    QTest::newRow("bytes in and out") << parGen(
        "<MODBUS_SLAVE_NB_IN>20</MODBUS_SLAVE_NB_IN><MODBUS_SLAVE_NB_OUT></MODBUS_SLAVE_NB_OUT>")
                                      << QStringList{"Bytes_In=20"};
    QTest::newRow("name empty") << parGen("<PROFINET_NAME_STA></PROFINET_NAME_STA>")
                                << QStringList{"Station_Name=\"\""};
    // The bytes C5 81 are U+0141, whose low byte 0x41 is "A"; C3 A9 is U+00E9, which fits in one
    // byte and is shown as \xE9.
    QTest::newRow("name above U+00FF") << parGen("<PROFINET_NAME_STA>a\xC5\x81\xC3\xA9</PROFINET_NAME_STA>")
                                       << QStringList{"Station_Name=\"aA\\xE9\""};
    QTest::newRow("name of 32") << parGen("<PROFINET_NAME_STA>" + name32.toLatin1() + "</PROFINET_NAME_STA>")
                                << QStringList{"Station_Name=\"" + name32 + "\""};
    QTest::newRow("name of 40 cut at 32")
        << parGen("<PROFINET_NAME_STA>" + name32.toLatin1() + "ABCDEFGH</PROFINET_NAME_STA>")
        << QStringList{"Station_Name=\"" + name32 + "\""};
    QTest::newRow("first occurrence counts") << parGen("<PROFINET_IP1>10</PROFINET_IP1><PROFINET_IP1>11</PROFINET_IP1>")
                                             << QStringList{"IP_Address=10.168.0.5"};
    // Only direct children of the root are looked up.
    QTest::newRow("nested element not found")
        << parGen("<Group><PROFINET_IP1>10</PROFINET_IP1></Group>") << QStringList{};
    QTest::newRow("declaration and comment before the root") << "<?xml version=\"1.0\"?>\n<!--x-->"
            + parGen("<PROFINET_IP1>10</PROFINET_IP1>") << QStringList{"IP_Address=10.168.0.5"};
}

void tst_BankParameters::loadsEachElementWithItsFallback()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, changed);
    QCOMPARE(loaded(document), withChanges(loaded(parGen("")), changed));
}

QTEST_GUILESS_MAIN(tst_BankParameters)
#include "tst_bankparameters.moc"
