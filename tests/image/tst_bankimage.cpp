/*
 * Checks the 2048-byte bank image from both sides: the bytes built from a parameter document, and
 * the fields and validity flags decoded from bytes. Expected images start as zeros, take the fixed
 * bytes and then the bytes of the row, and get the row's checksum last. The checksum is the plain
 * sum of the bytes before it, stored little-endian at offset 2044. imageOf goes through a file
 * because Build_Image takes a path, while other tests serialise a record directly.
 */
#include "image/BankFile.h"
#include "image/BankImage.h"
#include "support/TestApp.h"

#include <QTest>
#include <QtEndian>

namespace {

// Bytes in the form "offset: hex bytes; offset: hex bytes".
QByteArray withBytes(QByteArray image, const QString &runs)
{
    for (const QString &run : runs.split(u';', Qt::SkipEmptyParts)) {
        qsizetype offset = run.section(u':', 0, 0).trimmed().toInt();
        // The first byte goes to the offset before the colon and the others follow it: 12: 80 25
        // sets bytes 12 and 13, which read little-endian as 0x2580, or 9600. Offsets have to lie
        // inside the image.
        for (const QString &hex : run.section(u':', 1).split(u' ', Qt::SkipEmptyParts))
            image[offset++] = char(hex.toUInt(nullptr, 16));
    }
    return image;
}

// Bytes that every image holds.
const QString FixedBytes = QStringLiteral("0: 48 E8 01; 16: 08; 52: 88 13 11 27 11 27; 64: 08; 96: 02; 131: FF");

QByteArray expectedImage(const QString &runs, quint32 checksum)
{
    QByteArray image = withBytes(withBytes(QByteArray(BankImage::Size, '\0'), FixedBytes), runs);
    qToLittleEndian<quint32>(checksum, image.data() + BankImage::ChecksumOffset);
    return image;
}

QString firstDifference(const QByteArray &actual, const QByteArray &expected)
{
    // The length is compared first so that the loop below can index both arrays. An empty result
    // means no difference, which is what the callers compare with.
    if (actual.size() != expected.size())
        return QStringLiteral("length %1 instead of %2").arg(actual.size()).arg(expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i])
            return QStringLiteral("offset %1 holds %2 instead of %3")
                .arg(i)
                .arg(quint8(actual[i]), 2, 16, QChar(u'0'))
                .arg(quint8(expected[i]), 2, 16, QChar(u'0'));
    }
    return QString();
}

const QByteArray FullDocument =
    "<Par_Gen><PROFINET_IP1>192</PROFINET_IP1><PROFINET_IP2>168</PROFINET_IP2><PROFINET_IP3>0</PROFINET_IP3>"
    "<PROFINET_IP4>10</PROFINET_IP4><PROFINET_SM1>255</PROFINET_SM1><PROFINET_SM2>255</PROFINET_SM2>"
    "<PROFINET_SM3>255</PROFINET_SM3><PROFINET_SM4>0</PROFINET_SM4><PROFINET_GAT1>192</PROFINET_GAT1>"
    "<PROFINET_GAT2>168</PROFINET_GAT2><PROFINET_GAT3>0</PROFINET_GAT3><PROFINET_GAT4>1</PROFINET_GAT4>"
    "<PROFINET_EN_GAT>1</PROFINET_EN_GAT><PROFINET_PORT>34964</PROFINET_PORT><PROFINET_NAME_STA>abc</PROFINET_NAME_STA>"
    "<MODBUS_SLAVE_NB_IN>20</MODBUS_SLAVE_NB_IN><MODBUS_SLAVE_NB_OUT>10</MODBUS_SLAVE_NB_OUT>"
    "<MODBUS_SLAVE_SERIAL>0</MODBUS_SLAVE_SERIAL><MODBUS_SLAVE_BAUDRATE>4</MODBUS_SLAVE_BAUDRATE>"
    "<MODBUS_SLAVE_PARITY>2</MODBUS_SLAVE_PARITY><MODBUS_SLAVE_STOPBITS>1</MODBUS_SLAVE_STOPBITS>"
    "<MODBUS_SLAVE_IDDEVICE>3</MODBUS_SLAVE_IDDEVICE><MODBUS_SLAVE_READ_INPUT_REG>1</MODBUS_SLAVE_READ_INPUT_REG>"
    "</Par_Gen><!--SW_VERSION = 1.207-->";

QByteArray imageOf(const QByteArray &document)
{
    TestAppDir dir;
    // A null document means that no file is written, which is how a row asks for the defaults.
    const QString path = document.isNull() ? dir.filePath("ParGen.xml") : dir.write("ParGen.xml", document);
    const Result<QByteArray> image = Build_Image(path);
    // This text has 9 bytes, so a failed build shows up as a wrong length in firstDifference.
    return image ? *image : QByteArray("not built");
}

// A record in which every field differs from its initial value and from the others.
Bank_Parameters unusualRecord()
{
    // The bytes within a number differ as well, so a swapped byte order shows, and the negative
    // values check that the sign survives.
    Bank_Parameters record;
    record.Fixed_0 = 0x01020304;
    record.Baud_Rate = 0x05060708;
    record.Data_Bits = 0x090A;
    record.Parity = 0x0B0C;
    record.Stop_Bits = -2;
    record.ID_Device = -300000;
    record.IP_Address = {1, 2, 3, 4};
    record.Subnet_Mask = {5, 6, 7, 8};
    record.Gateway = {9, 10, 11, 12};
    record.Fixed_52 = 0x0D0E;
    record.Fixed_54 = 0x0F10;
    record.Fixed_56 = 0x1112;
    record.Modbus_Options = 0x1314;
    record.Baud_Rate_2 = 0x15161718;
    record.Data_Bits_2 = 0x191A;
    record.Parity_2 = 0x1B1C;
    record.Stop_Bits_2 = 0x1D1E1F20;
    record.Protocol_Flags = {0x21, 0x22, 0x23, 0x24};
    record.Bytes_In = 0x25262728;
    record.Bytes_Out = -1;
    record.Fixed_131 = 0x29;
    for (size_t i = 0; i < record.Station_Name.size(); ++i)
        record.Station_Name[i] = quint8(0xE0 + i);
    return record;
}

} // namespace

class tst_BankImage : public TestCase
{
    Q_OBJECT

private slots:
    void buildsTheImageByteForByte_data();
    void buildsTheImageByteForByte();
    void decodesWhatItSerialises();
    void listsFieldsInOffsetOrder();
    void checksLengthAndChecksum_data();
    void checksLengthAndChecksum();
};

void tst_BankImage::buildsTheImageByteForByte_data()
{
    QTest::addColumn<QByteArray>("document"); // null: no parameter document
    QTest::addColumn<QString>("bytes");       // every non-zero byte beyond the fixed ones
    QTest::addColumn<quint32>("checksum");

    // The checksum can be followed by hand: the fixed bytes add up to 845, the two 80 25 pairs to
    // 330, and 0x40 is 64, which makes 1239.
    QTest::newRow("no document") << QByteArray() << QStringLiteral("12: 80 25; 60: 80 25; 97: 40") << 1239u;
    // A document without elements isn't the same as no document: the baud rate becomes 0x01C200,
    // or 115200, instead of 9600, and an address and a station name appear. Byte 12 is zero for
    // that rate, so the run starts at 13.
    QTest::newRow("root without children")
        << QByteArray("<Par_Gen/>")
        << QStringLiteral("13: C2 01; 61: C2 01; 24: 01; 40: C0 A8 00 05; 44: FF FF FF; 48: FF FF FF FF; 97: 40;"
                          "117: 02; 121: 02; 680: 64 65 76 69 63 65 6E 61 6D 65 31")
        << 4544u;
    QTest::newRow("every element set")
        << FullDocument
        << QStringLiteral("13: 4B; 61: 4B; 18: 02; 66: 02; 20: 02; 68: 02; 24: 03; 40: C0 A8 00 0A; 44: FF FF FF;"
                          "48: C0 A8 00 01; 58: 01; 97: 41; 116: 14; 120: 0A; 680: 61 62 63")
        << 2892u;
}

void tst_BankImage::buildsTheImageByteForByte()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, bytes);
    QFETCH(quint32, checksum);
    const QByteArray image = imageOf(document);
    QCOMPARE(firstDifference(image, expectedImage(bytes, checksum)), QString());
    QCOMPARE(BankImage::checksumOf(image), checksum);
}

void tst_BankImage::decodesWhatItSerialises()
{
    const QByteArray image = Serialize_Image(unusualRecord());
    const DecodedImage decoded(image);
    // Images are compared instead of records, so a field that decoding loses or misplaces is
    // reported by its offset.
    QCOMPARE(firstDifference(Serialize_Image(decoded.parameters()), image), QString());
    QVERIFY(decoded.lengthOk());
    QVERIFY(decoded.checksumOk());
}

void tst_BankImage::listsFieldsInOffsetOrder()
{
    QStringList lines;
    const QList<ImageFieldValue> fields = DecodedImage(imageOf(FullDocument)).fields();
    for (const ImageFieldValue &field : fields)
        lines << QStringLiteral("%1 %2 %3").arg(field.offset).arg(field.name, field.value);
    const QStringList expected{
        "0 Fixed_0 125000",
        "12 Baud_Rate 19200",
        "16 Data_Bits 8",
        "18 Parity 2",
        "20 Stop_Bits 2",
        "24 ID_Device 3",
        "40 IP_Address 192.168.0.10",
        "44 Subnet_Mask 255.255.255.0",
        "48 Gateway 192.168.0.1",
        "52 Fixed_52 5000",
        "54 Fixed_54 10001",
        "56 Fixed_56 10001",
        "58 Modbus_Options 1",
        "60 Baud_Rate_2 19200",
        "64 Data_Bits_2 8",
        "66 Parity_2 2",
        "68 Stop_Bits_2 2",
        "96 Protocol_Flags 02 41 00 00",
        "116 Bytes_In 20",
        "120 Bytes_Out 10",
        "131 Fixed_131 255",
        "680 Station_Name \"abc\"",
        "2044 Checksum 2892",
    };
    QCOMPARE(lines, expected);

    Bank_Parameters record;
    record.Station_Name = {'a', 0, '"', 0xE9, '\\'};
    // Index 21 is the station name, the last field before the checksum. Zeros at its end are
    // dropped, but one followed by other characters is kept. Quotes, backslashes and bytes beyond
    // ASCII are shown as hex, so the quoted text stays unambiguous.
    QCOMPARE(DecodedImage(Serialize_Image(record)).fields().at(21).value, QStringLiteral("\"a\\x00\\x22\\xE9\\x5C\""));
}

void tst_BankImage::checksLengthAndChecksum_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("lengthOk");
    QTest::addColumn<bool>("checksumOk");
    QTest::addColumn<QString>("lastField");

    const QByteArray image = Serialize_Image(unusualRecord());
    QByteArray reservedByteSet = image;
    // Byte 500 belongs to no listed field but counts in the checksum, so the sum is 1 higher than
    // the stored value.
    reservedByteSet[500] = 1;
    QByteArray checksumChanged = image;
    // This is the top byte of the little-endian checksum; setting it raises the stored value by
    // 16777216.
    checksumChanged[2047] = 1;

    QTest::newRow("whole") << image << true << true << "Checksum";
    QTest::newRow("reserved byte set") << reservedByteSet << true << false << "Checksum";
    QTest::newRow("checksum changed") << checksumChanged << true << false << "Checksum";
    QTest::newRow("one byte short") << image.left(2047) << false << false << "Station_Name";
    // The checksum sits at a fixed offset, so an extra byte makes the length wrong but not the
    // checksum.
    QTest::newRow("one byte more") << image + '\0' << false << true << "Checksum";
    // The flags take bytes 96 to 99, and 99 bytes end at byte 98. A field that isn't complete is
    // left out of the list.
    QTest::newRow("cut inside the flags") << image.left(99) << false << false << "Stop_Bits_2";
    QTest::newRow("empty") << QByteArray() << false << false << "";
}

void tst_BankImage::checksLengthAndChecksum()
{
    QFETCH(QByteArray, image);
    QFETCH(bool, lengthOk);
    QFETCH(bool, checksumOk);
    QFETCH(QString, lastField);
    const DecodedImage decoded(image);
    QCOMPARE(decoded.length(), image.size());
    QCOMPARE(decoded.lengthOk(), lengthOk);
    QCOMPARE(decoded.checksumOk(), checksumOk);
    const QList<ImageFieldValue> fields = decoded.fields();
    QCOMPARE(fields.isEmpty() ? QString() : fields.last().name, lastField);
}

QTEST_GUILESS_MAIN(tst_BankImage)
#include "tst_bankimage.moc"
