/*
 * Checks the GSDML document that is rendered from two data lengths and a station name, down to its
 * indents and line ends. The default values must give the stored reference document byte for byte,
 * and other values may change three of its 170 lines. Further tests read the values from a
 * parameter document, with a default for whatever can't be used, and write the result to disk. The
 * helpers split documents into lines, build indents and parameter documents, and find the element
 * that carries the station name. List indexes count from 0, while the indent table counts lines
 * from 1.
 */
#include "gsdml/GsdmlWriter.h"
#include "support/TestApp.h"
#include "support/UnreadableFile.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTest>

using GsdmlWriter::Values;
Q_DECLARE_METATYPE(GsdmlWriter::Values)

namespace {

QByteArray referenceDocument()
{
    QFile file(QStringLiteral(GSDML_TEST_DATA "/gsdml-defaults.xml"));
    if (!file.open(QIODevice::ReadOnly))
        TestUi::fail(QStringLiteral("reference document missing"));
    return file.readAll();
}

// The lines of a document whose every line ends in CR LF.
QList<QByteArray> linesOf(const QByteArray &document)
{
    // For two lines a and b the split gives a with its CR, b with its CR, and an empty part behind
    // the last LF. The empty part goes first, and each remaining line then loses one byte.
    QList<QByteArray> lines = document.split('\n');
    lines.removeLast(); // after the last line end
    for (QByteArray &line : lines)
        line.chop(1); // its CR
    return lines;
}

// Leading white space written as runs: "3T 2S" is three tabs and two blanks.
QByteArray indent(const char *runs)
{
    QByteArray result;
    for (const QByteArray &run : QByteArray(runs).split(' ')) {
        if (run.isEmpty())
            continue;
        // The last letter picks the character and the digits before it the count: 3T gives three
        // tabs, 19S nineteen blanks. An empty text yields one empty run, which is skipped, so the
        // result is empty.
        result += QByteArray(run.left(run.size() - 1).toInt(), run.endsWith('T') ? '\t' : ' ');
    }
    return result;
}

// Builds a parameter document that goes on after its root element, so the tests that use it also
// cover a trailing comment.
QByteArray parGen(const QByteArray &children)
{
    return "<Par_Gen>" + children + "</Par_Gen>\r\n<!-- written by the configurator -->\r\n";
}

// QDom returns a null element for a missing child, and its attributes read as empty, so a broken
// path fails the caller's comparison rather than crashing.
QDomElement deviceAccessPoint(const QDomDocument &document)
{
    return document.documentElement()
        .firstChildElement(QStringLiteral("ProfileBody"))
        .firstChildElement(QStringLiteral("ApplicationProcess"))
        .firstChildElement(QStringLiteral("DeviceAccessPointList"))
        .firstChildElement(QStringLiteral("DeviceAccessPointItem"));
}

} // namespace

class tst_GsdmlWriter : public TestCase
{
    Q_OBJECT

private slots:
    void defaultsGiveTheReferenceDocument();
    void documentShape();
    void irregularIndents_data();
    void irregularIndents();
    void insertedValues_data();
    void insertedValues();
    void stationNameEscaping_data();
    void stationNameEscaping();
    void loadParameters_data();
    void loadParameters();
    void tellsAMissingFromAnUnreadableDocument_data();
    void tellsAMissingFromAnUnreadableDocument();
    void writeFromParameterDocument();
    void writeFailure_data();
    void writeFailure();
};

void tst_GsdmlWriter::defaultsGiveTheReferenceDocument()
{
    QCOMPARE(GsdmlWriter::render(Values()), referenceDocument());
}

void tst_GsdmlWriter::documentShape()
{
    const QByteArray document = GsdmlWriter::render(Values());
    QVERIFY(!document.startsWith("\xEF\xBB\xBF"));
    QVERIFY(document.endsWith("</ISO15745Profile>\r\n"));
    // Equal counts of CR LF, LF and CR mean that no CR or LF stands alone, which linesOf relies on
    // when it chops one byte off each line.
    QCOMPARE(document.count("\r\n"), 170);
    QCOMPARE(document.count('\n'), 170);
    QCOMPARE(document.count('\r'), 170);
    // ASCII text reads the same under the declared iso-8859-1 and under UTF-8. The cast matters
    // because char may be signed, and a byte such as 0xE8 would then be negative and pass.
    for (char c : document)
        QVERIFY2(uchar(c) < 0x80, "the fixed text is plain ASCII");

    const QList<QByteArray> lines = linesOf(document);
    QCOMPARE(lines.size(), 170);
    QCOMPARE(lines[0], QByteArray(R"(<?xml version="1.0" encoding="iso-8859-1"?>)"));
    QCOMPARE(lines[2],
             QByteArray(R"(<ISO15745Profile xmlns="http://www.profibus.com/GSDML/2003/11/DeviceProfile" )"
                        R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
                        R"(xsi:schemaLocation="http://www.profibus.com/GSDML/2003/11/DeviceProfile )"
                        R"(..\xsd\GSDML-DeviceProfile-v2.31.xsd">)"));
    QCOMPARE(lines[83], QByteArray());
    QCOMPARE(lines[169], QByteArray("</ISO15745Profile>"));
    QCOMPARE(document.count("<Text "), 42);

    QDomDocument dom;
    QVERIFY(dom.setContent(document));
    QCOMPARE(dom.documentElement().tagName(), QStringLiteral("ISO15745Profile"));
}

void tst_GsdmlWriter::irregularIndents_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("expected");

    // Line numbers count from 1 and the runs are read by indent. Order matters: 3T 2S 2T isn't the
    // same as 5T 2S, although both hold as many tabs and blanks.
    const QList<std::pair<int, const char *>> rows = {
        {44, "6T"},
        {45, "5T 4S"},
        {46, "7T"},
        {74, "3T 2S 2T"},
        {75, "3T 2S 2T 2S"},
        {76, "3S 3T 2S 2T 5S"},
        {77, "3T 2S 2T 5S"},
        {78, "3T 2S 2T 2S"},
        {79, "3T 2S 1T 3S 1T"},
        {80, "19S"},
        {81, "7T 8S"},
        {82, "22S"},
        {83, "22S"},
        {84, ""},
        {85, "22S"},
        {86, "22S 3T"},
        {87, "11T 14S"},
        {88, "11T 14S"},
        {89, "10T 7S"},
        {90, "10T 7S"},
        {91, "11T 14S"},
        {92, "11T 14S"},
        {93, "10T 7S"},
        {94, "5T 12S"},
        {95, "19S"},
        {96, "15S"},
        {97, "3T 2S 1T 5S"},
        {98, "3T 2S 1T 2S 1T 3S"},
        {99, "3T 2S 2T 5S"},
        {100, "1T 3S 2T 2S 1T 3S"},
        {101, "2T 5S 2T 8S"},
        {102, "5T"},
        {106, "4T 1S"},
        {113, "7S"},
        {160, "5T"},
        {161, "10S"},
        {162, "10S"},
        {163, "10S"},
        {164, "5T"},
    };
    for (const auto &[line, runs] : rows)
        QTest::addRow("line %d", line) << line << indent(runs);
}

void tst_GsdmlWriter::irregularIndents()
{
    QFETCH(int, line);
    QFETCH(QByteArray, expected);
    const QByteArray text = linesOf(GsdmlWriter::render(Values())).at(line - 1);
    QVERIFY2(text.startsWith(expected), text.constData());
    const QByteArray rest = text.mid(expected.size());
    QVERIFY2(rest.isEmpty() ? line == 84 : rest.startsWith('<'), text.constData());
}

void tst_GsdmlWriter::insertedValues_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<QByteArray>("dapAttributes");
    QTest::addColumn<QByteArray>("inputItem");
    QTest::addColumn<QByteArray>("outputItem");

    // Values takes input length, output length and station name in that order. The input line has
    // blanks around its DataItem and the output line has none, and both spellings are pinned.
    QTest::newRow("gw-line1, 20 in, 10 out")
        << Values{20, 10, QStringLiteral("gw-line1")}
        << QByteArray(R"(ImplementationType="gw-line1" DNS_CompatibleName="gw-line1" FixedInSlots="0")")
        << QByteArray(R"(<Input> <DataItem DataType="OctetString" Length="20" TextId="IDT_Input"/> </Input>)")
        << QByteArray(R"(<Output><DataItem DataType="OctetString" Length="10" TextId="IDT_Output"/></Output>)");
    QTest::newRow("zero and negative") << Values{0, -7, QStringLiteral("s")}
                                       << QByteArray(
                                              R"(ImplementationType="s" DNS_CompatibleName="s" FixedInSlots="0")")
                                       << QByteArray(R"(Length="0" TextId="IDT_Input")")
                                       << QByteArray(R"(Length="-7" TextId="IDT_Output")");
    // A name that looks like a marker has to come out unchanged. If inserted text were searched
    // again, the 1 of the input length would replace it.
    QTest::newRow("placeholder-like name is not expanded")
        << Values{1, 2, QStringLiteral("@INPUT_LENGTH@")}
        << QByteArray(R"(ImplementationType="@INPUT_LENGTH@" DNS_CompatibleName="@INPUT_LENGTH@")")
        << QByteArray(R"(Length="1" TextId="IDT_Input")") << QByteArray(R"(Length="2" TextId="IDT_Output")");
}

void tst_GsdmlWriter::insertedValues()
{
    QFETCH(Values, values);
    QFETCH(QByteArray, dapAttributes);
    QFETCH(QByteArray, inputItem);
    QFETCH(QByteArray, outputItem);

    const QList<QByteArray> lines = linesOf(GsdmlWriter::render(values));
    const QList<QByteArray> reference = linesOf(referenceDocument());
    QCOMPARE(lines.size(), 170);
    QVERIFY2(lines[25].contains(dapAttributes), lines[25].constData());
    QVERIFY2(lines[75].contains(inputItem), lines[75].constData());
    QVERIFY2(lines[76].contains(outputItem), lines[76].constData());
    for (int i = 0; i < 170; ++i) {
        if (i != 25 && i != 75 && i != 76)
            QCOMPARE(lines[i], reference[i]);
    }
}

void tst_GsdmlWriter::stationNameEscaping_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("readBack");

    auto row = [](const char *tag, const QString &name, const QByteArray &written, const QString &readBack) {
        QTest::newRow(tag) << name << written << readBack;
    };
    row("plain", QStringLiteral("gw-line1"), "gw-line1", QStringLiteral("gw-line1"));
    row("ampersand", QStringLiteral("a&b"), "a&amp;b", QStringLiteral("a&b"));
    row("angle brackets", QStringLiteral("<x>"), "&lt;x&gt;", QStringLiteral("<x>"));
    row("quotes", QStringLiteral("\"q'"), "&quot;q&apos;", QStringLiteral("\"q'"));
    row("entity text", QStringLiteral("&amp;"), "&amp;amp;", QStringLiteral("&amp;"));
    // Characters beyond ASCII become decimal references: U+00E8 is 232. This keeps the file in
    // ASCII.
    row("latin-1", QStringLiteral(u"Stazione \u00E8"), "Stazione &#232;", QStringLiteral(u"Stazione \u00E8"));
    row("greek", QStringLiteral(u"\u03A9"), "&#937;", QStringLiteral(u"\u03A9"));
    // QString holds this character as two surrogates, which have to be joined into one code point,
    // 0x1F600 or 128512, before it is written.
    row("outside the BMP", QStringLiteral(u"\U0001F600"), "&#128512;", QStringLiteral(u"\U0001F600"));
    // A parser turns a raw tab or line end in an attribute into a blank, so these need references
    // to survive. A raw line end would also add a line to the document.
    row("tab and line end", QStringLiteral("a\tb\r\nc"), "a&#9;b&#13;&#10;c", QStringLiteral("a\tb\r\nc"));
    // XML 1.0 has no way to write U+0001, so U+FFFD, 65533 in decimal, takes its place and the
    // original isn't recovered. The literal is split because the hex escape would otherwise take
    // in the b.
    row("control character",
        QStringLiteral("a\x01"
                       "b"),
        "a&#65533;b", QStringLiteral(u"a\uFFFDb"));
    row("lone surrogate", QString(QChar(0xD800)), "&#65533;", QStringLiteral(u"\uFFFD"));
}

void tst_GsdmlWriter::stationNameEscaping()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, written);
    QFETCH(QString, readBack);

    QCOMPARE(GsdmlWriter::escapeAttribute(name).toUtf8(), written);

    const QByteArray document = GsdmlWriter::render(Values{512, 512, name});
    QCOMPARE(document.count("\r\n"), 170);
    const QByteArray line = linesOf(document).at(25);
    QVERIFY2(line.contains("ImplementationType=\"" + written + "\" DNS_CompatibleName=\"" + written + "\""),
             line.constData());

    QDomDocument dom;
    QString error;
    QVERIFY2(dom.setContent(document, &error), qPrintable(error));
    const QDomElement dap = deviceAccessPoint(dom);
    QCOMPARE(dap.attribute(QStringLiteral("ImplementationType")), readBack);
    QCOMPARE(dap.attribute(QStringLiteral("DNS_CompatibleName")), readBack);
}

void tst_GsdmlWriter::loadParameters_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no parameter document
    QTest::addColumn<Values>("expected");

    QTest::newRow("no parameter document") << QByteArray() << Values{512, 512, QStringLiteral("gx40215")};
    // The names cross over: the OUT count, 20, becomes the input length and the IN count, 10, the
    // output length.
    QTest::newRow("out feeds input, in feeds output")
        << parGen("<MODBUS_SLAVE_NB_IN>10</MODBUS_SLAVE_NB_IN><MODBUS_SLAVE_NB_OUT>20</MODBUS_SLAVE_NB_OUT>"
                  "<PROFINET_NAME_STA>gw-line1</PROFINET_NAME_STA>")
        << Values{20, 10, QStringLiteral("gw-line1")};
    // A value that isn't a number falls back to 512 by itself; the other two are still taken.
    QTest::newRow("not a number") << parGen(
        "<MODBUS_SLAVE_NB_IN>12</MODBUS_SLAVE_NB_IN><MODBUS_SLAVE_NB_OUT>abc</MODBUS_SLAVE_NB_OUT>"
        "<PROFINET_NAME_STA>st</PROFINET_NAME_STA>")
                                  << Values{512, 12, QStringLiteral("st")};
    // 2147483648 is one more than the largest 32-bit int, so it falls back to 512, while a leading
    // blank and a minus sign are accepted.
    QTest::newRow("too large, blank, sign")
        << parGen("<MODBUS_SLAVE_NB_IN> -3</MODBUS_SLAVE_NB_IN><MODBUS_SLAVE_NB_OUT>2147483648</MODBUS_SLAVE_NB_OUT>")
        << Values{512, -3, QStringLiteral("gx40215")};
    QTest::newRow("empty elements") << parGen(
        "<MODBUS_SLAVE_NB_IN/><MODBUS_SLAVE_NB_OUT></MODBUS_SLAVE_NB_OUT><PROFINET_NAME_STA/>")
                                    << Values{512, 512, QStringLiteral("gx40215")};
    QTest::newRow("station name only") << parGen("<PROFINET_NAME_STA>a&amp;b</PROFINET_NAME_STA>")
                                       << Values{512, 512, QStringLiteral("a&b")};
    // The IN element is complete, yet nothing is taken from a document whose root never closes;
    // otherwise the output length would be 10.
    QTest::newRow("not well-formed") << QByteArray("<Par_Gen><MODBUS_SLAVE_NB_IN>10</MODBUS_SLAVE_NB_IN>")
                                     << Values{512, 512, QStringLiteral("gx40215")};
    QTest::newRow("declaration and comment first")
        << "<?xml version=\"1.0\"?>\n<!--x-->" + parGen("<MODBUS_SLAVE_NB_IN>10</MODBUS_SLAVE_NB_IN>")
        << Values{512, 10, QStringLiteral("gx40215")};
    QTest::newRow("root of another name") << QByteArray("<Other><MODBUS_SLAVE_NB_IN>10</MODBUS_SLAVE_NB_IN></Other>")
                                          << Values{512, 512, QStringLiteral("gx40215")};
}

void tst_GsdmlWriter::tellsAMissingFromAnUnreadableDocument_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("read") << "read";
    for (const QString &kind : UnreadableFile::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void tst_GsdmlWriter::tellsAMissingFromAnUnreadableDocument()
{
    QFETCH(QString, kind);
    TestAppDir dir;
    const QString path = dir.filePath(QStringLiteral("P/ParGen.xml"));
    QString reason;
    if (kind == QLatin1String("read"))
        dir.write(QStringLiteral("P/ParGen.xml"), parGen("<MODBUS_SLAVE_NB_IN>10</MODBUS_SLAVE_NB_IN>"));
    else if (kind != QLatin1String("missing"))
        reason = UnreadableFile::make(kind, path);

    const Result<GsdmlWriter::LoadedValues> loaded = GsdmlWriter::loadValues(path);

    // Only UnreadableFile::make sets reason, so it selects the branch. A missing document isn't an
    // error: it gives the defaults with parGenExists false.
    if (!reason.isEmpty()) {
        QVERIFY(!loaded);
        QVERIFY2(loaded.error().startsWith(QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason),
                 qPrintable(loaded.error()));
        // Load_GSDML_Param returns plain values with no error, so an unreadable document gives the
        // defaults here.
        QCOMPARE(GsdmlWriter::Load_GSDML_Param(path), Values());
        return;
    }
    QVERIFY2(loaded, qPrintable(loaded.error()));
    QCOMPARE(loaded->parGenExists, kind == QLatin1String("read"));
    QCOMPARE(loaded->values.outputLength, kind == QLatin1String("read") ? 10 : 512);
}

void tst_GsdmlWriter::loadParameters()
{
    QFETCH(QByteArray, file);
    QFETCH(Values, expected);

    TestAppDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    if (!file.isEmpty())
        dir.write(QStringLiteral("ParGen.xml"), file);
    const Values values = GsdmlWriter::Load_GSDML_Param(path);
    QCOMPARE(values.inputLength, expected.inputLength);
    QCOMPARE(values.outputLength, expected.outputLength);
    QCOMPARE(values.stationName, expected.stationName);
}

void tst_GsdmlWriter::writeFromParameterDocument()
{
    TestAppDir dir;
    const QString parGenPath =
        dir.write(QStringLiteral("ParGen.xml"),
                  parGen("<MODBUS_SLAVE_NB_IN>10</MODBUS_SLAVE_NB_IN><MODBUS_SLAVE_NB_OUT>20</MODBUS_SLAVE_NB_OUT>"
                         "<PROFINET_NAME_STA>gw-line1</PROFINET_NAME_STA>"));
    const QString target = dir.filePath(QStringLiteral("out.xml"));

    const Result<void> result = GsdmlWriter::Write_GSDML(target, parGenPath);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    const QByteArray written = dir.read(QStringLiteral("out.xml"));
    QCOMPARE(written, GsdmlWriter::render(Values{20, 10, QStringLiteral("gw-line1")}));

    QDomDocument dom;
    QVERIFY(dom.setContent(written));
    QCOMPARE(deviceAccessPoint(dom).attribute(QStringLiteral("DNS_CompatibleName")), QStringLiteral("gw-line1"));
}

void tst_GsdmlWriter::writeFailure_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("missing folder") << QStringLiteral("missing/out.xml");
    QTest::newRow("a folder in its place") << QStringLiteral("folder");
}

void tst_GsdmlWriter::writeFailure()
{
    QFETCH(QString, target);
    TestAppDir dir;
    dir.mkpath(QStringLiteral("folder"));
    const QString path = dir.filePath(target);

    // No parameter document exists here, which isn't an error, so the failure can come from the
    // target alone.
    const Result<void> result = GsdmlWriter::Write_GSDML(path, dir.filePath(QStringLiteral("ParGen.xml")));
    QVERIFY(!result.ok());
    QVERIFY2(result.error().contains(QDir::toNativeSeparators(path)), qPrintable(result.error()));
    // This covers both rows: no file appears in the missing folder, and the existing folder isn't
    // replaced by one.
    QVERIFY(!QFileInfo(path).isFile());
}

QTEST_GUILESS_MAIN(tst_GsdmlWriter)
#include "tst_gsdml_writer.moc"
