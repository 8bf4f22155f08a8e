/*
 * Checks how ParGenDocument turns ParGenValues into the bytes of ParGen.xml and back, in memory
 * through toXml and fromXml and on disk through save and load. Two complete documents serve as
 * byte-exact references: one for the values used when there is no file, one with fields set away
 * from their defaults. The tables feed single elements through reading, which falls back or marks
 * a bad value, and through storedText, which refuses it. The file tests keep three outcomes apart:
 * a missing file is a success with defaults, an unreadable or malformed one is an error naming the
 * path, and a failed save leaves what was there untouched.
 */
#include "params/ParGenDocument.h"
#include "support/ArbitraryText.h"
#include "support/TestApp.h"
#include "support/UnreadableFile.h"

#include "common/XmlValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// The exact bytes toXml must give for noFileDefaults(), including the one-blank indent, the
// element order and the comment after the root. The last flag is 1 here, although a document
// lacking that element reads as 0.
const QByteArray allDefaults = "<Par_Gen>\n"
                               " <PROFINET_IP1>192</PROFINET_IP1>\n"
                               " <PROFINET_IP2>168</PROFINET_IP2>\n"
                               " <PROFINET_IP3>0</PROFINET_IP3>\n"
                               " <PROFINET_IP4>5</PROFINET_IP4>\n"
                               " <PROFINET_SM1>255</PROFINET_SM1>\n"
                               " <PROFINET_SM2>255</PROFINET_SM2>\n"
                               " <PROFINET_SM3>255</PROFINET_SM3>\n"
                               " <PROFINET_SM4>0</PROFINET_SM4>\n"
                               " <PROFINET_GAT1>192</PROFINET_GAT1>\n"
                               " <PROFINET_GAT2>168</PROFINET_GAT2>\n"
                               " <PROFINET_GAT3>0</PROFINET_GAT3>\n"
                               " <PROFINET_GAT4>1</PROFINET_GAT4>\n"
                               " <PROFINET_EN_GAT>0</PROFINET_EN_GAT>\n"
                               " <PROFINET_PORT>34964</PROFINET_PORT>\n"
                               " <PROFINET_NAME_STA>devicename1</PROFINET_NAME_STA>\n"
                               " <MODBUS_SLAVE_NB_IN>512</MODBUS_SLAVE_NB_IN>\n"
                               " <MODBUS_SLAVE_NB_OUT>512</MODBUS_SLAVE_NB_OUT>\n"
                               " <MODBUS_SLAVE_SERIAL>0</MODBUS_SLAVE_SERIAL>\n"
                               " <MODBUS_SLAVE_BAUDRATE>7</MODBUS_SLAVE_BAUDRATE>\n"
                               " <MODBUS_SLAVE_PARITY>0</MODBUS_SLAVE_PARITY>\n"
                               " <MODBUS_SLAVE_STOPBITS>0</MODBUS_SLAVE_STOPBITS>\n"
                               " <MODBUS_SLAVE_IDDEVICE>10</MODBUS_SLAVE_IDDEVICE>\n"
                               " <MODBUS_SLAVE_READ_INPUT_REG>1</MODBUS_SLAVE_READ_INPUT_REG>\n"
                               "</Par_Gen>\n"
                               "<!--SW_VERSION = 1.207-->\n";

// Every field set apart from its default and from the others.
ParGenValues distinctValues()
{
    // The port is left out because it cannot be changed.
    ParGenValues v;
    v.ip1 = "1", v.ip2 = "2", v.ip3 = "3", v.ip4 = "4";
    v.subnetMask1 = "5", v.subnetMask2 = "6", v.subnetMask3 = "7", v.subnetMask4 = "8";
    v.gateway1 = "9", v.gateway2 = "10", v.gateway3 = "11", v.gateway4 = "12";
    v.gatewayEnabled = true;
    // The name needs escaping for "&" and "<" and a two-byte UTF-8 sequence for the last letter,
    // so it exercises both on the way out and back.
    v.stationName = "Plc & <Line> \u00e9";
    // "abc" and the "+14" below are no plain numbers: these fields hold text as typed, and the
    // document must carry it unaltered instead of normalising it.
    v.bytesIn = "13", v.bytesOut = "abc";
    v.serial = 1, v.baudRate = 9, v.parity = 2, v.stopBits = 1;
    v.slaveId = "+14";
    v.readInputRegisters = false;
    return v;
}

// What toXml must write for distinctValues(). Only "&" and "<" are escaped in the name; ">" stays
// as it is, and the accented letter stands as its UTF-8 bytes.
const QByteArray distinctDocument = "<Par_Gen>\n"
                                    " <PROFINET_IP1>1</PROFINET_IP1>\n"
                                    " <PROFINET_IP2>2</PROFINET_IP2>\n"
                                    " <PROFINET_IP3>3</PROFINET_IP3>\n"
                                    " <PROFINET_IP4>4</PROFINET_IP4>\n"
                                    " <PROFINET_SM1>5</PROFINET_SM1>\n"
                                    " <PROFINET_SM2>6</PROFINET_SM2>\n"
                                    " <PROFINET_SM3>7</PROFINET_SM3>\n"
                                    " <PROFINET_SM4>8</PROFINET_SM4>\n"
                                    " <PROFINET_GAT1>9</PROFINET_GAT1>\n"
                                    " <PROFINET_GAT2>10</PROFINET_GAT2>\n"
                                    " <PROFINET_GAT3>11</PROFINET_GAT3>\n"
                                    " <PROFINET_GAT4>12</PROFINET_GAT4>\n"
                                    " <PROFINET_EN_GAT>1</PROFINET_EN_GAT>\n"
                                    " <PROFINET_PORT>34964</PROFINET_PORT>\n"
                                    " <PROFINET_NAME_STA>Plc &amp; &lt;Line> \xc3\xa9</PROFINET_NAME_STA>\n"
                                    " <MODBUS_SLAVE_NB_IN>13</MODBUS_SLAVE_NB_IN>\n"
                                    " <MODBUS_SLAVE_NB_OUT>abc</MODBUS_SLAVE_NB_OUT>\n"
                                    " <MODBUS_SLAVE_SERIAL>1</MODBUS_SLAVE_SERIAL>\n"
                                    " <MODBUS_SLAVE_BAUDRATE>9</MODBUS_SLAVE_BAUDRATE>\n"
                                    " <MODBUS_SLAVE_PARITY>2</MODBUS_SLAVE_PARITY>\n"
                                    " <MODBUS_SLAVE_STOPBITS>1</MODBUS_SLAVE_STOPBITS>\n"
                                    " <MODBUS_SLAVE_IDDEVICE>+14</MODBUS_SLAVE_IDDEVICE>\n"
                                    " <MODBUS_SLAVE_READ_INPUT_REG>0</MODBUS_SLAVE_READ_INPUT_REG>\n"
                                    "</Par_Gen>\n"
                                    "<!--SW_VERSION = 1.207-->\n";

// Parses a fixture that is meant to be well-formed. A parse error is reported as a test failure
// with the parser's text, and default values are returned so that the caller still has something
// to compare.
ParGenValues read(const QByteArray &bytes)
{
    const Result<ParGenValues> values = ParGenDocument::fromXml(bytes);
    if (!values) {
        TestUi::fail(QStringLiteral("fixture is not well-formed: ") + values.error());
        return ParGenValues();
    }
    return *values;
}

// The text an element has for these values, looked up by its XML name. The name must be one that
// findElement knows, because the result is dereferenced without a check.
QString elementText(const ParGenValues &values, const QString &name)
{
    return ParGenDocument::text(values, *ParGenDocument::findElement(name));
}

} // namespace

class tst_ParGenDocument : public TestCase
{
    Q_OBJECT

private slots:
    void writesAllDefaultsDocument();
    void writesAndReadsEveryElement();
    void blankValuesReadBackAsWritten();
    void missingElementsAndMissingFile();
    void portIsFixed();
    void listIndexes_data();
    void listIndexes();
    void flags_data();
    void flags();
    void storedTextFromOutside_data();
    void storedTextFromOutside();
    void firstOfDuplicatesCountsAndUnknownElementsGo();
    void rootElementPastWhatStandsBeforeIt_data();
    void rootElementPastWhatStandsBeforeIt();
    void unreadableFileIsNoMissingFile_data();
    void unreadableFileIsNoMissingFile();
    void malformedDocument();
    void saveReplacesTheWholeFile();
    void saveNeverFollowsALinkOutOfItsFolder();
    void failedSaveIsReported();
    void arbitraryTextsReadBackOrAreRefused();
};

void tst_ParGenDocument::writesAllDefaultsDocument()
{
    QCOMPARE(ParGenDocument::toXml(ParGenValues::noFileDefaults()), allDefaults);
}

void tst_ParGenDocument::writesAndReadsEveryElement()
{
    const ParGenValues values = distinctValues();
    QCOMPARE(ParGenDocument::toXml(values), distinctDocument);
    QVERIFY(read(distinctDocument) == values);
    // Already covered by the comparison above, but QCOMPARE prints both strings when the escaping
    // or encoding of the name goes wrong.
    QCOMPARE(read(distinctDocument).stationName, values.stationName);
}

void tst_ParGenDocument::blankValuesReadBackAsWritten()
{
    // A name of station typed as blanks must not come back empty.
    ParGenValues values;
    values.stationName = QStringLiteral("   ");
    // A byte count is a text field too, so a lone tab has to survive although it is no number.
    values.bytesIn = QStringLiteral("\t");
    const ParGenValues again = read(ParGenDocument::toXml(values));
    QCOMPARE(again.stationName, values.stationName);
    QCOMPARE(again.bytesIn, values.bytesIn);
}

void tst_ParGenDocument::missingElementsAndMissingFile()
{
    // An empty root yields the default for each element except the read-input-registers flag,
    // which reads as 0 when absent. The expected document is therefore allDefaults with that one
    // value swapped.
    const ParGenValues missing = read("<Par_Gen/>");
    QVERIFY(!missing.readInputRegisters);
    QByteArray expected = allDefaults;
    expected.replace("<MODBUS_SLAVE_READ_INPUT_REG>1<", "<MODBUS_SLAVE_READ_INPUT_REG>0<");
    QCOMPARE(ParGenDocument::toXml(missing), expected);

    TestAppDir dir;
    // No file is not an error: load succeeds, fileExists is false and the values are those of
    // noFileDefaults(), with the flag at 1. A missing file and an empty document thus differ in
    // that flag.
    const Result<ParGenDocument::Loaded> noFile = ParGenDocument::load(dir.filePath("ParGen.xml"));
    QVERIFY2(noFile, qPrintable(noFile.error()));
    QVERIFY(!noFile->fileExists);
    QCOMPARE(ParGenDocument::toXml(noFile->values), allDefaults);

    // An element that holds more than text is unreadable and keeps its default.
    const ParGenValues nested = read("<Par_Gen><PROFINET_IP1><a>7</a></PROFINET_IP1><PROFINET_IP2>9</PROFINET_IP2>"
                                     "<MODBUS_SLAVE_READ_INPUT_REG>1</MODBUS_SLAVE_READ_INPUT_REG></Par_Gen>");
    QCOMPARE(nested.ip1, QStringLiteral("192"));
    QCOMPARE(nested.ip2, QStringLiteral("9"));
    QVERIFY(nested.readInputRegisters);
}

void tst_ParGenDocument::portIsFixed()
{
    // A stored 2000 is ignored both when the element's text is asked for and when the document is
    // written again, so a port edited by hand is lost on the next save.
    const ParGenValues values = read("<Par_Gen><PROFINET_PORT>2000</PROFINET_PORT></Par_Gen>");
    QCOMPARE(elementText(values, "PROFINET_PORT"), QStringLiteral("34964"));
    QVERIFY(ParGenDocument::toXml(values).contains("<PROFINET_PORT>34964</PROFINET_PORT>"));
}

void tst_ParGenDocument::listIndexes_data()
{
    // Reading an index has three outcomes: a number inside the list is kept, a number outside it
    // becomes -1, and text that is no number gives the element's default, which is 7 for the baud
    // rate. The rows around each list's end fix its length: ten baud rates, two serial types,
    // three parities, two stop bit settings.
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("read");
    QTest::newRow("baud last entry") << "MODBUS_SLAVE_BAUDRATE"
                                     << "9"
                                     << "9";
    QTest::newRow("baud past the end") << "MODBUS_SLAVE_BAUDRATE"
                                       << "10"
                                       << "-1";
    QTest::newRow("baud far out") << "MODBUS_SLAVE_BAUDRATE"
                                  << "12"
                                  << "-1";
    // Every negative number collapses to -1 rather than being kept, so -3 and 12 end up the same.
    QTest::newRow("baud negative") << "MODBUS_SLAVE_BAUDRATE"
                                   << "-3"
                                   << "-1";
    QTest::newRow("baud not a number") << "MODBUS_SLAVE_BAUDRATE"
                                       << "fast"
                                       << "7";
    QTest::newRow("baud empty") << "MODBUS_SLAVE_BAUDRATE"
                                << ""
                                << "7";
    // A leading blank is tolerated for an index, while flags() shows that a flag's text is
    // compared strictly.
    QTest::newRow("baud leading blank") << "MODBUS_SLAVE_BAUDRATE"
                                        << " 3"
                                        << "3";
    QTest::newRow("serial past the end") << "MODBUS_SLAVE_SERIAL"
                                         << "2"
                                         << "-1";
    QTest::newRow("parity last entry") << "MODBUS_SLAVE_PARITY"
                                       << "2"
                                       << "2";
    QTest::newRow("parity past the end") << "MODBUS_SLAVE_PARITY"
                                         << "3"
                                         << "-1";
    QTest::newRow("stop bits past the end") << "MODBUS_SLAVE_STOPBITS"
                                            << "2"
                                            << "-1";
}

void tst_ParGenDocument::listIndexes()
{
    QFETCH(QString, element);
    QFETCH(QString, stored);
    QFETCH(QString, read);
    const QString document = QStringLiteral("<Par_Gen><%1>%2</%1></Par_Gen>").arg(element, stored);
    // The fetched variable named read hides the helper function, hence the leading colons.
    const ParGenValues values = ::read(document.toUtf8());
    QCOMPARE(elementText(values, element), read);
    const QByteArray written = ParGenDocument::toXml(values);
    // The value written is the one that was read, not the original text: a stored 12 goes back to
    // the file as -1.
    QVERIFY(written.contains(QStringLiteral("<%1>%2</%1>").arg(element, read).toUtf8()));
}

void tst_ParGenDocument::flags_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("set");
    // Only the exact text "1" sets a flag. Anything else clears it instead of falling back to a
    // default, which matters for the read-input-registers flag, whose value without a file is 1.
    QTest::newRow("one") << "1" << true;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("two") << "2" << false;
    QTest::newRow("leading zero") << "01" << false;
    QTest::newRow("blank after") << "1 " << false;
    QTest::newRow("true") << "true" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_ParGenDocument::flags()
{
    QFETCH(QString, stored);
    QFETCH(bool, set);
    // One arg() call replaces all four places of %1... both flags thus get the same stored text.
    const QString document = QStringLiteral("<Par_Gen><PROFINET_EN_GAT>%1</PROFINET_EN_GAT>"
                                            "<MODBUS_SLAVE_READ_INPUT_REG>%1</MODBUS_SLAVE_READ_INPUT_REG></Par_Gen>")
                                 .arg(stored);
    const ParGenValues values = read(document.toUtf8());
    QCOMPARE(values.gatewayEnabled, set);
    QCOMPARE(values.readInputRegisters, set);
}

void tst_ParGenDocument::storedTextFromOutside_data()
{
    // storedText takes a value from outside and gives the text to store, or nothing if the element
    // cannot take it. It is stricter than reading a document: parity 3 reads as -1 and the flag
    // "true" as 0, but here both are refused.
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored"); // null: refused
    // Text fields are neither trimmed nor range-checked, so blanks, leading zeros and a slave id
    // of 999 pass through.
    QTest::newRow("number kept as given") << "PROFINET_IP1"
                                          << " 010"
                                          << " 010";
    QTest::newRow("number out of range is still text") << "MODBUS_SLAVE_IDDEVICE"
                                                       << "999"
                                                       << "999";
    QTest::newRow("free text") << "PROFINET_NAME_STA"
                               << "Line A"
                               << "Line A";
    QTest::newRow("flag set") << "PROFINET_EN_GAT"
                              << "1"
                              << "1";
    QTest::newRow("flag clear") << "MODBUS_SLAVE_READ_INPUT_REG"
                                << "0"
                                << "0";
    QTest::newRow("flag true") << "PROFINET_EN_GAT"
                               << "true" << QString();
    QTest::newRow("flag two") << "PROFINET_EN_GAT"
                              << "2" << QString();
    QTest::newRow("list index") << "MODBUS_SLAVE_PARITY"
                                << "2"
                                << "2";
    // A list also accepts the name of an entry, in any case, and stores its index: EVEN gives 2,
    // rs485 gives 1.
    QTest::newRow("list entry") << "MODBUS_SLAVE_PARITY"
                                << "EVEN"
                                << "2";
    QTest::newRow("list entry, any case") << "MODBUS_SLAVE_SERIAL"
                                          << "rs485"
                                          << "1";
    QTest::newRow("entry with blanks") << "MODBUS_SLAVE_STOPBITS"
                                       << "2 Stop Bits"
                                       << "1";
    // 19200 is far past the ten indexes but names an entry, so it becomes 4. Checking the index
    // range alone would refuse it.
    QTest::newRow("baud entry, not an index") << "MODBUS_SLAVE_BAUDRATE"
                                              << "19200"
                                              << "4";
    QTest::newRow("baud index") << "MODBUS_SLAVE_BAUDRATE"
                                << "9"
                                << "9";
    QTest::newRow("index past the list") << "MODBUS_SLAVE_PARITY"
                                         << "3" << QString();
    QTest::newRow("negative index") << "MODBUS_SLAVE_SERIAL"
                                    << "-1" << QString();
    QTest::newRow("no such entry") << "MODBUS_SLAVE_BAUDRATE"
                                   << "19201" << QString();
    QTest::newRow("empty list value") << "MODBUS_SLAVE_BAUDRATE"
                                      << "" << QString();
    // The port takes no value from outside, not even the one it already has.
    QTest::newRow("port, even its own value") << "PROFINET_PORT"
                                              << "34964" << QString();
    // Tab, carriage return and line feed are the only characters below U+0020 that XML 1.0 allows.
    // The rows after this one hold characters that it forbids, which would leave a document no
    // parser accepts.
    QTest::newRow("free text with tab, CR, LF") << "PROFINET_NAME_STA"
                                                << "a\tb\rc\nd"
                                                << "a\tb\rc\nd";
    QTest::newRow("free text with a C0 control") << "PROFINET_NAME_STA"
                                                 << "a\u0001b" << QString();
    QTest::newRow("number with a C0 control") << "PROFINET_GAT1"
                                              << "1\u0002" << QString();
    QTest::newRow("free text with U+FFFE") << "PROFINET_NAME_STA"
                                           << "a\uFFFE" << QString();
    QTest::newRow("unpaired surrogate") << "PROFINET_NAME_STA" << QString(QChar(0xDBFF)) << QString();
}

void tst_ParGenDocument::storedTextFromOutside()
{
    QFETCH(QString, element);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    const ParGenDocument::Element *found = ParGenDocument::findElement(element);
    // Stops the row here if the name is unknown, before the pointer is dereferenced.
    QVERIFY(found);
    const std::optional<QString> text = ParGenDocument::storedText(*found, value);
    // Null marks a refusal, so the test is isNull() and not isEmpty(): an empty text would be an
    // answer of its own.
    QCOMPARE(text.has_value(), !stored.isNull());
    if (text)
        QCOMPARE(*text, stored);
}

void tst_ParGenDocument::firstOfDuplicatesCountsAndUnknownElementsGo()
{
    // Element names are case-sensitive, so profinet_ip2 is as unknown as SWAPBYTES and ip2 keeps
    // its default 168. Of the two PROFINET_IP1 the first wins, giving 11.
    const ParGenValues values = read("<Par_Gen>"
                                     "<MODBUS_SLAVE_IDDEVICE>33</MODBUS_SLAVE_IDDEVICE>"
                                     "<MODBUS_SLAVE_SWAPBYTES>1</MODBUS_SLAVE_SWAPBYTES>"
                                     "<PROFINET_IP1>11</PROFINET_IP1>"
                                     "<PROFINET_IP1>22</PROFINET_IP1>"
                                     "<profinet_ip2>44</profinet_ip2>"
                                     "</Par_Gen>");
    QCOMPARE(values.ip1, QStringLiteral("11"));
    QCOMPARE(values.ip2, QStringLiteral("168"));
    QCOMPARE(values.slaveId, QStringLiteral("33"));
    // Writing starts from the values alone, so unknown elements and the second duplicate are gone
    // after one round of reading and saving.
    const QByteArray written = ParGenDocument::toXml(values);
    QVERIFY(!written.contains("SWAPBYTES"));
    QVERIFY(!written.contains("profinet_ip2"));
    QCOMPARE(written.count("<PROFINET_IP1>"), 1);
}

void tst_ParGenDocument::rootElementPastWhatStandsBeforeIt_data()
{
    // Neither value is what an empty document would give: the address would be 192 and the flag 0.
    // If the reader missed the root behind a prolog, both checks would fail.
    const QByteArray body = "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1>"
                            "<MODBUS_SLAVE_READ_INPUT_REG>1</MODBUS_SLAVE_READ_INPUT_REG></Par_Gen>";
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("root first") << body;
    QTest::newRow("declaration first") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body;
    QTest::newRow("comment first") << "<!--SW_VERSION = 1.207-->" + body;
    QTest::newRow("processing instruction first") << "<?style x?>" + body;
    QTest::newRow("white space first") << "\r\n\t " + body;
    QTest::newRow("byte-order mark first") << "\xEF\xBB\xBF" + body;
    // The byte-order mark has to stay first and the declaration right after it, since XML allows
    // nothing else before a declaration.
    QTest::newRow("all of them") << "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- by hand -->\n<?pi?>\n" + body;
    QTest::newRow("document type first") << "<!DOCTYPE Par_Gen>" + body;
}

void tst_ParGenDocument::rootElementPastWhatStandsBeforeIt()
{
    QFETCH(QByteArray, document);
    const ParGenValues values = ::read(document);
    QCOMPARE(values.ip1, QStringLiteral("10"));
    QVERIFY(values.readInputRegisters);

    TestAppDir dir;
    // The same bytes go through a file as well, because load must treat the prolog just as fromXml
    // does.
    const Result<ParGenDocument::Loaded> loaded = ParGenDocument::load(dir.write("ParGen.xml", document));
    QVERIFY2(loaded, qPrintable(loaded.error()));
    QVERIFY(loaded->fileExists);
    QVERIFY(loaded->values == values);
}

// Each of these is there and unreadable: never taken for a missing file, and the
// failure names the file.
void tst_ParGenDocument::unreadableFileIsNoMissingFile_data()
{
    QTest::addColumn<QString>("kind");
    for (const QString &kind : UnreadableFile::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void tst_ParGenDocument::unreadableFileIsNoMissingFile()
{
    QFETCH(QString, kind);
    TestAppDir dir;
    const QString path = dir.filePath("Plant A/ParGen.xml");
    // The helper sets up the given kind of unreadable file at the path and returns the reason the
    // error is expected to give.
    const QString reason = UnreadableFile::make(kind, path);

    const Result<ParGenDocument::Loaded> loaded = ParGenDocument::load(path);

    QVERIFY(!loaded);
    // Only the beginning is compared, so the error may say more after the path and the reason.
    QVERIFY2(loaded.error().startsWith(QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason),
             qPrintable(loaded.error()));
}

void tst_ParGenDocument::malformedDocument()
{
    const QByteArray bytes = "<Par_Gen><PROFINET_IP1>10</PROFINET_IP2></Par_Gen>";
    // The parser's own message is taken from the same bytes, so the test does not depend on its
    // wording. fromXml must hand it on unchanged, and load must put the path in front of it.
    const Result<XmlValues> parsed = XmlValues::parse(bytes);
    QVERIFY(!parsed);
    const QString &parserText = parsed.error();

    const Result<ParGenValues> values = ParGenDocument::fromXml(bytes);
    QVERIFY(!values);
    QCOMPARE(values.error(), parserText);

    TestAppDir dir;
    const QString path = dir.write("ParGen.xml", bytes);
    const Result<ParGenDocument::Loaded> loaded = ParGenDocument::load(path);
    QVERIFY(!loaded);
    QCOMPARE(loaded.error(), QDir::toNativeSeparators(path) + QStringLiteral(": ") + parserText);
}

void tst_ParGenDocument::saveReplacesTheWholeFile()
{
    TestAppDir dir;
    // The 4000 blanks make the old file longer than the new document. A save that wrote over the
    // start without truncating would leave a tail behind and fail the byte comparison.
    const QString path = dir.write("ParGen.xml", "<Par_Gen><EXTRA>x</EXTRA>" + QByteArray(4000, ' ') + "</Par_Gen>");
    const Result<void> result = ParGenDocument::save(path, distinctValues());
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QCOMPARE(dir.read("ParGen.xml"), distinctDocument);

    const Result<ParGenDocument::Loaded> loaded = ParGenDocument::load(path);
    QVERIFY2(loaded, qPrintable(loaded.error()));
    QVERIFY(loaded->fileExists);
    QVERIFY(loaded->values == distinctValues());
}

// A link planted in place of ParGen.xml must not send the write elsewhere.
void tst_ParGenDocument::saveNeverFollowsALinkOutOfItsFolder()
{
#ifndef Q_OS_UNIX
    // QSKIP leaves the function, so nothing below runs on Windows.
    QSKIP("QFile::link makes a shortcut on Windows, an ordinary file that nothing follows");
#endif
    TestAppDir dir;
    const QString outside = dir.write("elsewhere/important.txt", "kept");
    dir.mkpath("PROJECTS/Plant A");
    const QString path = dir.filePath("PROJECTS/Plant A/ParGen.xml");
    QVERIFY(QFile::link(outside, path));

    const Result<void> saved = ParGenDocument::save(path, distinctValues());

    // The save has to be refused, not redirected or carried out by replacing the link: the target
    // keeps its content and the link is still a link afterwards.
    QVERIFY(!saved);
    QVERIFY2(saved.error().contains(QDir::toNativeSeparators(path)), qPrintable(saved.error()));
    QCOMPARE(dir.read("elsewhere/important.txt"), QByteArray("kept"));
    QVERIFY(QFileInfo(path).isSymLink());
}

void tst_ParGenDocument::failedSaveIsReported()
{
    TestAppDir dir;
    // Creates a folder with the file's own name, so there is nothing at that path that could be
    // written as a file.
    dir.mkpath("ParGen.xml");
    const Result<void> intoFolder = ParGenDocument::save(dir.filePath("ParGen.xml"), ParGenValues());
    QVERIFY(!intoFolder.ok());
    QVERIFY(!intoFolder.error().isEmpty());

    // The parent folder does not exist. The save must fail without creating it, which the last
    // check confirms.
    const Result<void> noFolder = ParGenDocument::save(dir.filePath("missing/ParGen.xml"), ParGenValues());
    QVERIFY(!noFolder.ok());
    QVERIFY(!noFolder.error().isEmpty());
    QVERIFY(!dir.exists("missing"));
}

// Whatever the text of a free field, the document either gives it back as it
// was or is not touched at all: never a file that no longer parses.
void tst_ParGenDocument::arbitraryTextsReadBackOrAreRefused()
{
    // Collects the elements backed by a text field; flags, list indexes and the port hold no free
    // text. The pointers are used after the loop, so elements() must refer to storage that
    // outlives it.
    std::vector<const ParGenDocument::Element *> freeFields;
    for (const ParGenDocument::Element &element : ParGenDocument::elements()) {
        if (std::holds_alternative<QString ParGenValues::*>(element.field))
            freeFields.push_back(&element);
    }
    TestAppDir dir;
    const QString path = dir.write("ParGen.xml", distinctDocument);
    ArbitraryText arbitrary(4221);
    int written = 0;
    for (int i = 0; i < 1500; ++i) {
        // The remainder makes the texts go round the free fields in turn, so each field gets its
        // share of the 1500.
        const ParGenDocument::Element &element = *freeFields[i % freeFields.size()];
        const QString text = arbitrary.next();
        ParGenValues values = distinctValues();
        ParGenDocument::setText(values, element, text);
        // Percent-encoding makes control characters and non-ASCII text readable in a failure
        // message.
        const QString shown = element.name + '=' + QString::fromLatin1(text.toUtf8().toPercentEncoding());
        // The file carries over from round to round, so this is whatever the last successful save
        // wrote, or the starting document if there was none yet.
        const QByteArray before = dir.read("ParGen.xml");

        const Result<void> result = ParGenDocument::save(path, values);

        // Success and isXmlText must agree in both directions: refusing a text that XML can hold
        // is as much a failure as saving one that it cannot.
        QVERIFY2(result.ok() == isXmlText(text), qPrintable(shown));
        if (result.ok()) {
            ++written;
            const Result<ParGenDocument::Loaded> loaded = ParGenDocument::load(path);
            QVERIFY2(loaded && loaded->fileExists, qPrintable(loaded.error()));
            QVERIFY2(loaded->values == values, qPrintable(shown));
        } else {
            QVERIFY2(dir.read("ParGen.xml") == before, qPrintable(shown));
        }
    }
    // Both outcomes were tried often.
    QVERIFY(written > 100 && written < 1400);
}

// Runs on a QCoreApplication without a display. The moc include after it is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_ParGenDocument)
#include "tst_pargendocument.moc"
