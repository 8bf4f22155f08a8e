/*
 * Drives the command line program through its export, import and check commands and compares exit
 * status, output and files on disk with exact expectations. A test builds configurations in a
 * TestAppDir, runs the program with runCli, then inspects the CliRun it returns and often the
 * ParGen.xml documents left behind. Tests with many cases are split into a _data slot that fills a
 * table and a slot that fetches one row at a time. The tests share the constants and header()
 * below but no directory, so they do not depend on the order in which they run. Refused commands
 * are expected to leave standard output empty, and refused imports to leave the project files as
 * they were.
 */
#include "CliRun.h"
#include "params/ParGenDocument.h"
#include "support/FileSizeLimit.h"
#include "support/ParGenFixture.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <algorithm>

// Many gateways as one job: export, import and the advice of check.
class tst_CliFleet : public TestCase
{
    Q_OBJECT

private slots:
    void exportWritesOneRowEach();
    void exportQuotesAsCsvAsks();
    // Qt Test pairs the slots by name: exportRefusals_data() fills the table, then
    // exportRefusals() runs once for each row. Renaming one of a pair without the other breaks the
    // link, and QFETCH then finds no data.
    void exportRefusals_data();
    void exportRefusals();

    void importThenExportGivesTheSameCsv();
    void importChangesOnlyItsColumns();
    void importFromStandardInput();
    void importDryRunWritesNothing();
    void importRefusals_data();
    void importRefusals();
    void importPutsBackWhatItWroteWhenALaterRowFails_data();
    void importPutsBackWhatItWroteWhenALaterRowFails();
    void importRepairsTheBinFolder();

    void checkWarnings_data();
    void checkWarnings();
    void checkSeveralAndJson();
    void checkWhatTwoShare_data();
    void checkWhatTwoShare();
    void checkRefusals_data();
    void checkRefusals();
};

namespace {

// parGen spells this folder name out again, and several expected messages contain it as plain
// text, so a change here has to be made there too.
const QString plant = QStringLiteral("Plant A");
const QString parGen = QStringLiteral("PROJECTS/Plant A/ParGen.xml");

// Builds the expected header from the program's own element list, so a new element shows up here
// by itself. The expected rows in exportWritesOneRowEach() are written out by hand and have to be
// extended separately.
QString header()
{
    // The configuration name is the first column; the elements follow in the order of
    // ParGenDocument::elements().
    QStringList names{QStringLiteral("configuration")};
    for (const ParGenDocument::Element &element : ParGenDocument::elements())
        names << element.name;
    return names.join(u',');
}

// A clean gateway for check: every value sound on a real network.
const QStringList cleanValues{"PROFINET_NAME_STA=gw-line1", "MODBUS_SLAVE_STOPBITS=1"};

} // namespace

// Covers three sources of values: a saved document, a folder with no document, and a document that
// lacks nearly all elements. They are created out of order, and the export of all is expected
// sorted by name.
void tst_CliFleet::exportWritesOneRowEach()
{
    TestAppDir app;
    createConfiguration(app, QStringLiteral("b line"), {"PROFINET_IP4=20", "MODBUS_SLAVE_BAUDRATE=4"});
    app.mkpath(QStringLiteral("PROJECTS/a never saved/bin"));
    app.mkpath(QStringLiteral("PROJECTS/c/bin"));
    // An absent element does not read like an absent document: this row ends in 0, while the one
    // for "a never saved" ends in 1. The stored port 2000 is not exported either; the row shows
    // 34964.
    app.write(QStringLiteral("PROJECTS/c/ParGen.xml"), "<Par_Gen><PROFINET_PORT>2000</PROFINET_PORT></Par_Gen>");

    const CliRun all = runCli(app, {QStringLiteral("export")});
    QCOMPARE(all.status, 0);
    QVERIFY(all.err.isEmpty());
    // Splitting at CRLF leaves an empty last entry, which shows that the last row ends in a line
    // break too. The baud rate is exported as its list index, so "b line" has 4 where the others
    // have 7.
    QCOMPARE(
        all.out.split(QStringLiteral("\r\n")),
        (QStringList{header(),
                     "a never saved,192,168,0,5,255,255,255,0,192,168,0,1,0,34964,devicename1,512,512,0,7,0,0,10,1",
                     "b line,192,168,0,20,255,255,255,0,192,168,0,1,0,34964,devicename1,512,512,0,4,0,0,10,1",
                     "c,192,168,0,5,255,255,255,0,192,168,0,1,0,34964,devicename1,512,512,0,7,0,0,10,0", ""}));

    // Named configurations come in the order of the arguments, "c" before "b line", and not sorted
    // as in the export of all.
    const CliRun named = runCli(app, {QStringLiteral("export"), QStringLiteral("c"), QStringLiteral("b line")});
    QCOMPARE(named.status, 0);
    const QStringList rows = named.out.split(QStringLiteral("\r\n"));
    // Header, two rows and the empty piece after the last CRLF make four.
    QCOMPARE(rows.size(), 4);
    QVERIFY(rows[1].startsWith("c,") && rows[2].startsWith("b line,"));

    // With no configuration at all, export still succeeds in printing the header, so a reader of
    // the table finds its columns.
    TestAppDir empty;
    QCOMPARE(runCli(empty, {QStringLiteral("export")}).out, header() + "\r\n");
}

// A field is put in quotes when it holds a comma, a quote or a line break, and a quote inside it
// is doubled: say "hi" becomes say ""hi"". The configuration name follows the same rule as the
// values.
void tst_CliFleet::exportQuotesAsCsvAsks()
{
    TestAppDir app;
    createConfiguration(app, QStringLiteral("x,y"), {"PROFINET_NAME_STA=say \"hi\",\nthen go"});
    // A carriage return without a line feed must be quoted as well, since a reader may take it for
    // the end of a row.
    createConfiguration(app, QStringLiteral("z"), {"PROFINET_NAME_STA=cr\ronly"});
    const CliRun run = runCli(app, {QStringLiteral("export")});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains("\r\n\"x,y\",192,168,"), qPrintable(run.out));
    QVERIFY(run.out.contains(",34964,\"say \"\"hi\"\",\nthen go\",512,"));
    QVERIFY(run.out.contains(",34964,\"cr\ronly\",512,"));

    // The same text comes back through import.
    TestAppDir copy;
    // The raw bytes go into the file rather than the decoded text, so the comparison after the
    // round trip is exact down to line ends and encoding.
    const QString csv = app.write(QStringLiteral("fleet.csv"), run.outBytes);
    QCOMPARE(runCli(copy, {QStringLiteral("import"), csv}).status, 0);
    QCOMPARE(runCli(copy, {QStringLiteral("export")}).outBytes, run.outBytes);
}

// An empty argument list does double duty: it means export everything, and it tells
// exportRefusals() to write the malformed document.
void tst_CliFleet::exportRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // "Plant A" exists and is named first, so a good configuration ahead of the missing one does
    // not get its row printed.
    QTest::newRow("no such configuration")
        << QStringList{"Plant A", "Plant B"} << "Error! Project not Valid: there is no configuration \"Plant B\".";
    QTest::newRow("a malformed document") << QStringList{} << "ParGen.xml: ";
}

void tst_CliFleet::exportRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    TestAppDir app;
    // "Plant 0" sorts before "Plant A", so in the export of all a sound row comes before the
    // malformed document. That gives the check for empty output something to catch.
    createConfiguration(app, QStringLiteral("Plant 0"), {});
    app.mkpath(QStringLiteral("PROJECTS/Plant A/bin"));
    if (arguments.isEmpty())
        app.write(parGen, "<Par_Gen><PROFINET_IP1>");
    const CliRun run = runCli(app, QStringList{QStringLiteral("export")} + arguments);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // No half table that a script could take for the whole.
    QVERIFY(run.out.isEmpty());
}

// Exports from one directory, imports into an empty one and exports again; the two tables must
// agree byte for byte. Import therefore has to create each configuration from nothing but its row.
void tst_CliFleet::importThenExportGivesTheSameCsv()
{
    TestAppDir source;
    createConfiguration(source, QStringLiteral("Line 1"), cleanValues);
    // Picks values away from the defaults: a gateway switched on, a list index, a switch set to 0,
    // and a station name with a space and an equals sign.
    createConfiguration(source, QStringLiteral("Line 2"),
                        {"PROFINET_EN_GAT=1", "PROFINET_GAT4=254", "MODBUS_SLAVE_PARITY=2", "PROFINET_NAME_STA=gw a=b",
                         "MODBUS_SLAVE_READ_INPUT_REG=0"});
    // The name goes beyond ASCII, so it tests the encoding of the table and of the folder name.
    // The octet 010 has a leading zero, and whatever export prints for it must come back
    // unchanged.
    createConfiguration(source, QStringLiteral("Zeile 3 \u00e4"), {"MODBUS_SLAVE_NB_IN=1439", "PROFINET_IP1=010"});
    const CliRun exported = runCli(source, {QStringLiteral("export")});
    QCOMPARE(exported.status, 0);
    const QString csv = source.write(QStringLiteral("fleet.csv"), exported.outBytes);

    TestAppDir target;
    const CliRun imported = runCli(target, {QStringLiteral("import"), csv});
    QCOMPARE(imported.status, 0);
    QVERIFY2(imported.err.isEmpty(), qPrintable(imported.err));
    // Import prints the path of each document it wrote, one to a line and in the order of the
    // rows.
    QCOMPARE(
        imported.outLines(),
        (QStringList{shownPath(target, "PROJECTS/Line 1/ParGen.xml"), shownPath(target, "PROJECTS/Line 2/ParGen.xml"),
                     shownPath(target, QStringLiteral("PROJECTS/Zeile 3 \u00e4/ParGen.xml"))}));
    // A new configuration needs its bin folder as well as its document.
    QVERIFY(QDir(target.filePath(QStringLiteral("PROJECTS/Line 2/bin"))).exists());
    QCOMPARE(runCli(target, {QStringLiteral("export")}).outBytes, exported.outBytes);
    // The documents themselves are what the dialog would write.
    QCOMPARE(target.read(QStringLiteral("PROJECTS/Line 2/ParGen.xml")),
             source.read(QStringLiteral("PROJECTS/Line 2/ParGen.xml")));
}

// Columns are found by their header name, not by position, and elements without a column keep
// their stored value. Plant A exists and must keep its address and device ID; Plant B is created.
void tst_CliFleet::importChangesOnlyItsColumns()
{
    TestAppDir app;
    createConfiguration(app, plant, {"PROFINET_IP4=20", "MODBUS_SLAVE_IDDEVICE=7"});
    // LF line ends, a byte-order mark, columns in another order, and a quoted name.
    app.write(QStringLiteral("edit.csv"),
              "\xEF\xBB\xBFMODBUS_SLAVE_BAUDRATE,configuration,PROFINET_NAME_STA\n"
              "19200,\"Plant A\",gw-a\n9,Plant B,gw-b\n");
    const CliRun run = runCli(app, {QStringLiteral("import"), app.filePath(QStringLiteral("edit.csv"))});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    const ParGenValues a = *ParGenDocument::fromXml(app.read(parGen));
    // The table says 19200 and the document holds 4, the index of that speed in its list. A list
    // column takes either the shown text or the index: Plant B's 9 is stored as index 9.
    QCOMPARE(a.baudRate, 4);
    QCOMPARE(a.stationName, QStringLiteral("gw-a"));
    QCOMPARE(a.ip4, QStringLiteral("20"));
    QCOMPARE(a.slaveId, QStringLiteral("7"));
    // A new configuration starts from what the dialog shows for one never saved.
    ParGenValues b = ParGenValues::noFileDefaults();
    b.baudRate = 9;
    b.stationName = QStringLiteral("gw-b");
    // Comparing the whole set of values proves that the columns missing from the table were filled
    // with the defaults, beyond the two values that were given.
    QCOMPARE(*ParGenDocument::fromXml(app.read(QStringLiteral("PROJECTS/Plant B/ParGen.xml"))), b);
}

// A file name of "-" makes import read the table from standard input. Messages then begin with
// "standard input" where the file name would stand.
void tst_CliFleet::importFromStandardInput()
{
    TestAppDir app;
    const QByteArray csv = "configuration,PROFINET_IP4\r\nPlant A,9\r\n";
    const CliRun run = runCli(app, {QStringLiteral("import"), QStringLiteral("-")}, csv);
    QCOMPARE(run.status, 0);
    QCOMPARE(ParGenDocument::fromXml(app.read(parGen))->ip4, QStringLiteral("9"));

    const CliRun refused =
        runCli(app, {QStringLiteral("import"), QStringLiteral("-")}, "configuration,PROFINET_IP4\r\nPlant A,300\r\n");
    QCOMPARE(refused.status, 1);
    QCOMPARE(
        refused.message(),
        QStringLiteral("standard input line 2 (Plant A): Error PROFINET!! IP Address 4 must be between 0 and 255"));
}

void tst_CliFleet::importDryRunWritesNothing()
{
    TestAppDir app;
    createConfiguration(app, plant, {});
    // Taken before edit.csv is written and compared after the run, so the snapshot must cover the
    // projects alone and not the table beside them.
    const QMap<QString, QByteArray> before = projectFiles(app);
    app.write(QStringLiteral("edit.csv"), "configuration,PROFINET_IP4\nPlant A,9\nPlant B,10\n");
    const CliRun run =
        runCli(app, {QStringLiteral("import"), app.filePath(QStringLiteral("edit.csv")), QStringLiteral("--dry-run")});
    QCOMPARE(run.status, 0);
    // A dry run still lists the documents that the import would write: one for the existing Plant
    // A and one for Plant B, which does not exist yet.
    QCOMPARE(run.outLines().size(), 2);
    QCOMPARE(projectFiles(app), before);
}

void tst_CliFleet::importRefusals_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("message"); // after "<file> "
    const QByteArray head = "configuration,PROFINET_IP4,MODBUS_SLAVE_PARITY\r\n";
    QTest::newRow("a later row fails") << head + "Plant A,9,0\r\nPlant B,7,1\r\nPlant C,8,EVEN\r\nPlant D,8,4\r\n"
                                       << "line 5 (Plant D): MODBUS_SLAVE_PARITY cannot hold \"4\": it takes NONE, "
                                          "ODD, EVEN or 0 to 2.";
    QTest::newRow("a check of the dialog")
        << head + "Plant B,256,0\r\n"
        << "line 2 (Plant B): Error PROFINET!! IP Address 4 must be between 0 and 255";
    QTest::newRow("lines counted in quotes")
        << QByteArray("configuration,PROFINET_NAME_STA,MODBUS_SLAVE_PARITY\r\nPlant B,\"gw\nb\",0\r\nPlant C,gw,9\r\n")
        << "line 4 (Plant C): MODBUS_SLAVE_PARITY cannot hold \"9\"";
    // Exported tables do have a PROFINET_PORT column, so import accepts the column as long as it
    // holds 34964. Refusing the column itself would break the round trip.
    QTest::newRow("a port other than 34964") << QByteArray("configuration,PROFINET_PORT\nPlant B,2000\n")
                                             << "line 2 (Plant B): PROFINET_PORT cannot be set: it is always 34964.";
    QTest::newRow("an empty name") << head + ",9,0\r\n"
                                   << "line 2 (): Error! Name Project is not valid";
    // The name becomes a folder under PROJECTS, and "../x" would resolve to a folder beside it.
    QTest::newRow("a name leaving PROJECTS") << head + "../x,9,0\r\n"
                                             << "line 2 (../x): Error! Name project is not valid";
    // Shown with the escapes of show, on one line.
    QTest::newRow("a line break in a name") << head + "\"Plant\nB\",9,0\r\n"
                                            << "line 2 (Plant\\nB): Error! Name project is not valid";
    QTest::newRow("a tab in a name") << head + "\"Plant\tB\",9,0\r\n"
                                     << "line 2 (Plant\\tB): Error! Name project is not valid";
#ifndef Q_OS_WIN
    // A leading dot hides a folder on Unix but not on Windows, so this row is left out there.
    QTest::newRow("a hidden name") << head + ".Plant B,9,0\r\n"
                                   << "line 2 (.Plant B): Error! Name project is not valid";
#endif
    const QByteArray stationHead = "configuration,PROFINET_NAME_STA\r\n";
    // One character over the limit of 240. The "clean at every limit" row of checkWarnings_data()
    // has the longest name that passes.
    QTest::newRow("a value too long") << stationHead + "Plant B," + QByteArray(241, 'a') + "\r\n"
                                      << "line 2 (Plant B): PROFINET_NAME_STA cannot hold a value of 241 characters: "
                                         "a value has at most 240, as many as the longest PROFINET name of station.";
    // 17 * 1024 * 1024 is 17825792, the length the message must give. A field of this size has to
    // be read through to its end and refused like any other value that is too long.
    QTest::newRow("a value far too long") << stationHead + "Plant A," + QByteArray(17 * 1024 * 1024, 'a') + "\r\n"
                                          << "line 2 (Plant A): PROFINET_NAME_STA cannot hold a value of 17825792";
    // The second row is refused even though it is identical to the first, and the line reported is
    // that of the repetition.
    QTest::newRow("a configuration twice") << head + "Plant B,9,0\r\nPlant B,9,0\r\n"
                                           << "line 3 (Plant B): the configuration has a row already.";
    QTest::newRow("too few fields") << head + "Plant B,9\r\n"
                                    << "line 2 (Plant B): 2 fields where the header has 3.";
    QTest::newRow("too many fields") << head + "Plant B,9,0,1\r\n"
                                     << "line 2 (Plant B): 4 fields where the header has 3.";
    // The first line is taken as the header whatever it holds, so a table that starts with data
    // fails for want of a "configuration" column. An empty file gets the same message.
    QTest::newRow("no header") << QByteArray("Plant B,9,0\r\n") << "line 1: the header has no column \"configuration\"";
    QTest::newRow("an empty file") << QByteArray() << "line 1: the header has no column \"configuration\"";
    QTest::newRow("an unknown column") << QByteArray("configuration,PROFINET_IP5\r\n")
                                       << "line 1: PROFINET_IP5 is no element of the parameter document.";
    QTest::newRow("a column twice") << QByteArray("configuration,PROFINET_IP4,PROFINET_IP4\r\n")
                                    << "line 1: PROFINET_IP4 is named twice.";
    // The line named is the one where the quote opens, not the end of the file, where the reader
    // finds that it was never closed.
    QTest::newRow("an open quote") << head + "\"Plant B,9,0\r\n"
                                   << "line 2: a quote is never closed";
    QTest::newRow("text after a quote") << head + "\"Plant\"B,9,0\r\n"
                                        << "line 2: text after a closing quote";
    QTest::newRow("not UTF-8") << head + "Pl\xE4nt,9,0\r\n"
                               << "line 1: the file is not UTF-8 text";
    // Import has to read the existing document to keep the elements that have no column, so a
    // malformed one stops it. The parser's own reason follows and is left open here.
    QTest::newRow("a malformed document") << head + "Broken,9,0\r\n"
                                          << "line 2 (Broken): ";
}

void tst_CliFleet::importRefusals()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, message);
    TestAppDir app;
    // Plant A exists with a value that the tables would change, so a row written too early shows
    // up as a difference. Broken serves the "a malformed document" row.
    createConfiguration(app, plant, {"PROFINET_IP4=20"});
    app.mkpath(QStringLiteral("PROJECTS/Broken/bin"));
    app.write(QStringLiteral("PROJECTS/Broken/ParGen.xml"), "<Par_Gen>");
    const QMap<QString, QByteArray> before = projectFiles(app);
    const QString file = app.write(QStringLiteral("edit.csv"), csv);

    // A dry run checks what the import checks.
    for (const QStringList &options : {QStringList{}, QStringList{QStringLiteral("--dry-run")}}) {
        const CliRun run = runCli(app, QStringList{QStringLiteral("import"), file} + options);
        QCOMPARE(run.status, 1);
        // The program shows the path with the separators of the platform, so the expected path is
        // converted before comparing.
        QVERIFY2(run.message().startsWith(QDir::toNativeSeparators(file) + u' ' + message), qPrintable(run.err));
        // Holds for the row with a line break in the name too: it is shown as the two characters
        // \n, and the message stays on one line.
        QVERIFY(!run.message().contains(u'\n'));
        QVERIFY(run.out.isEmpty());
        QCOMPARE(projectFiles(app), before);
    }
}

// The failures here come after all checks have passed, when some documents are already written.
// Import must then undo its work, unlike the cases of importRefusals_data(), which fail before
// anything is written.
void tst_CliFleet::importPutsBackWhatItWroteWhenALaterRowFails_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("refusal"); // after "<file>: "; %1 is the last configuration's folder
    // Where the last configuration's folder or its bin folder would go, a file:
    // every check passes, and only making the folder fails.
    QTest::newRow("its folder cannot be made") << "folder blocked"
                                               << "Cannot create the folder %1: ";
    QTest::newRow("its bin folder cannot be made") << "bin blocked"
                                                   << "Cannot create the folder %1/bin: ";
    // The last document is larger than the files the process may write (the
    // journal and the others are smaller): it fails while it is saved.
    QTest::newRow("a save fails midway") << "file size"
                                         << "Cannot write file %1/ParGen.xml. ";
}

// The rows before the failing one need different kinds of undoing: "New one" gets a new folder,
// "Plant A" has its document replaced, and "Never saved" gets a first document in an existing
// folder. "Last" comes last so that all of these are done before it fails.
void tst_CliFleet::importPutsBackWhatItWroteWhenALaterRowFails()
{
    QFETCH(QString, failure);
    QFETCH(QString, refusal);
    TestAppDir app;
    app.mkpath(QStringLiteral("PROJECTS/Plant A/bin"));
    // Written by hand with a single element, so it differs from what the program would save.
    // Putting it back means restoring these bytes, not saving the old values again.
    app.write(parGen, "<Par_Gen><PROFINET_IP4>20</PROFINET_IP4></Par_Gen>");
    app.mkpath(QStringLiteral("PROJECTS/Never saved/bin"));
    if (failure == QLatin1String("folder blocked"))
        app.write(QStringLiteral("PROJECTS/Last"), "a file, not a configuration");
    if (failure == QLatin1String("bin blocked"))
        app.write(QStringLiteral("PROJECTS/Last/bin"), "a file, not a folder");
    // Taken after the blocking file is in place, because that file has to survive the undoing as
    // well.
    const QMap<QString, QByteArray> before = projectFiles(app);
    // Each "&" is five bytes in the document.
    const QString file = app.write(QStringLiteral("edit.csv"),
                                   "configuration,PROFINET_IP4,PROFINET_NAME_STA\nNew one,1,a\nPlant A,9,b\n"
                                   "Never saved,8,c\nLast,3,"
                                       + QByteArray(240, '&') + '\n');
    CliRun run;
    if (failure == QLatin1String("file size")) {
#ifdef Q_OS_UNIX
        // The name of "Last" alone takes 240 * 5 = 1200 bytes, so about 400 bytes of other text
        // bring its document past 1600, while the documents with a name of one letter stay below.
        // The object needs a name: a temporary would be destroyed before the run starts.
        const FileSizeLimit limit(1600);
        QVERIFY(limit.isActive());
        run = runCli(app, {QStringLiteral("import"), file});
#else
        // QSKIP returns from the test function, so the checks below never see an empty CliRun.
        QSKIP("no per-process file size limit here");
#endif
    } else {
        run = runCli(app, {QStringLiteral("import"), file});
    }
    QCOMPARE(run.status, 1);
    // The conversion comes after arg(), so the slash in "%1/bin" becomes native along with the
    // path. There is no line number in this message: the failure lies in writing, not in a row of
    // the table.
    const QString start = QDir::toNativeSeparators(file) + ": "
        + QDir::toNativeSeparators(refusal.arg(app.filePath(QStringLiteral("PROJECTS/Last"))));
    QVERIFY2(run.message().startsWith(start), qPrintable(run.err));
    QVERIFY(run.message().size() > start.size()); // the system's reason
    QVERIFY(run.out.isEmpty());
    // The new folders are gone, the old document is back, and the folder that had
    // none has none again.
    QCOMPARE(projectFiles(app), before);
    // The journal that the import keeps while it writes must be gone once everything is put back.
    QVERIFY(!app.exists(QStringLiteral("Talvero.journal")));
}

// Plant A starts as a bare folder, with neither bin nor document. Import must accept it and add
// both, and the image command must then work on the result.
void tst_CliFleet::importRepairsTheBinFolder()
{
    TestAppDir app;
    app.mkpath(QStringLiteral("PROJECTS/Plant A"));
    const CliRun run =
        runCli(app, {QStringLiteral("import"), QStringLiteral("-")}, "configuration,PROFINET_IP4\nPlant A,9\n");
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(QFileInfo(app.filePath(QStringLiteral("PROJECTS/Plant A/bin"))).isDir());
    QCOMPARE(runCli(app, {QStringLiteral("image"), plant}).status, 0);
}

void tst_CliFleet::checkWarnings_data()
{
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QStringList>("warnings"); // after "Plant A: "
    QTest::newRow("clean") << QStringList{} << QStringList{};
    // The name is 63 + 63 + 63 + 48 characters and three dots, 240 in all. Mask 252 leaves .1 and
    // .2 for devices, taken by gateway and device. 1434 data bytes and 6 status bytes fill the
    // 1440 exactly, and with a parity set, one stop bit draws no note.
    QTest::newRow("clean at every limit")
        << QStringList{"PROFINET_NAME_STA=" + QString(63, u'a') + u'.' + QString(63, u'b') + u'.' + QString(63, u'c')
                           + u'.' + QString(48, u'd'),
                       "MODBUS_SLAVE_NB_IN=1434",
                       "MODBUS_SLAVE_NB_OUT=1434",
                       "PROFINET_SM4=252",
                       "PROFINET_IP4=2",
                       "PROFINET_EN_GAT=1",
                       "PROFINET_GAT4=1",
                       "MODBUS_SLAVE_PARITY=2",
                       "MODBUS_SLAVE_STOPBITS=0"}
        << QStringList{};
    QTest::newRow("upper case") << QStringList{"PROFINET_NAME_STA=Gw-1"}
                                << QStringList{
                                       "PROFINET_NAME_STA: not a valid PROFINET name of station: it holds \"G\"; "
                                       "labels take only a-z, 0-9 and \"-\""};
    const QString station = QStringLiteral("PROFINET_NAME_STA: not a valid PROFINET name of station: ");
    QTest::newRow("underscore") << QStringList{"PROFINET_NAME_STA=gw_1"}
                                << QStringList{station + "it holds \"_\"; labels take only a-z, 0-9 and \"-\""};
    QTest::newRow("empty") << QStringList{"PROFINET_NAME_STA="} << QStringList{station + "it is empty"};
    // 60 + 60 + 60 + 58 and three dots make 241. Each label stays under 63, so the total length is
    // the one rule broken.
    QTest::newRow("241 characters") << QStringList{"PROFINET_NAME_STA=" + QString(60, u'a') + u'.' + QString(60, u'b')
                                                   + u'.' + QString(60, u'c') + u'.' + QString(58, u'd')}
                                    << QStringList{station + "it has 241 characters, more than 240"};
    QTest::newRow("a label of 64") << QStringList{"PROFINET_NAME_STA=a." + QString(64, u'x')}
                                   << QStringList{station + "the label \"" + QString(64, u'x')
                                                  + "\" has 64 characters, more than 63"};
    QTest::newRow("dot at the end") << QStringList{
        "PROFINET_NAME_STA=gw."} << QStringList{station + "it has an empty label (a \".\" at an end or two in a row)"};
    QTest::newRow("hyphen first") << QStringList{"PROFINET_NAME_STA=a.-b"}
                                  << QStringList{station + "the label \"-b\" begins or ends with \"-\""};
    QTest::newRow("hyphen last") << QStringList{"PROFINET_NAME_STA=gw-"}
                                 << QStringList{station + "the label \"gw-\" begins or ends with \"-\""};
    QTest::newRow("a port name") << QStringList{"PROFINET_NAME_STA=port-001"}
                                 << QStringList{station
                                                + "a name beginning \"port-\" and three digits is kept for ports"};
    // The beginning of the name decides: what follows the three digits, further labels included,
    // does not lift the rule. "port-abc" below has no digits there and passes.
    QTest::newRow("a long port name") << QStringList{"PROFINET_NAME_STA=port-001-00002.plant"}
                                      << QStringList{station
                                                     + "a name beginning \"port-\" and three digits is kept for ports"};
    QTest::newRow("every letter and digit")
        << QStringList{"PROFINET_NAME_STA=abcdefghijklmnopqrstuvwxyz.0123456789"} << QStringList{};
    QTest::newRow("port with letters is a name") << QStringList{"PROFINET_NAME_STA=port-abc"} << QStringList{};
    // The shape counts, not the range: 999 is no valid octet, yet four numbers with dots are
    // refused as a name. Five numbers no longer look like an address and pass.
    QTest::newRow("an address") << QStringList{"PROFINET_NAME_STA=192.168.0.999"}
                                << QStringList{station + "it is shaped like an IPv4 address"};
    QTest::newRow("five numbers are a name") << QStringList{"PROFINET_NAME_STA=1.2.3.4.5"} << QStringList{};
    QTest::newRow("a mask with a hole") << QStringList{"PROFINET_SM3=0", "PROFINET_SM4=255"}
                                        << QStringList{
                                               "PROFINET_SM1,PROFINET_SM2,PROFINET_SM3,PROFINET_SM4: the subnet "
                                               "mask 255.255.0.255 is not contiguous (ones, then zeros)"};
    const QString address = QStringLiteral("PROFINET_IP1,PROFINET_IP2,PROFINET_IP3,PROFINET_IP4: ");
    QTest::newRow("the network address") << QStringList{"PROFINET_IP4=0"}
                                         << QStringList{address
                                                        + "192.168.0.0 is the network address of its subnet, "
                                                          "not a device's"};
    // Mask 240 makes blocks of 16 addresses, so the first runs from .0 to .15 and ends in its
    // broadcast address.
    QTest::newRow("the broadcast address") << QStringList{"PROFINET_SM4=240", "PROFINET_IP4=15"}
                                           << QStringList{address
                                                          + "192.168.0.15 is the broadcast address of its "
                                                            "subnet, not a device's"};
    // A /31 has two addresses, .0 and .1, and both belong to devices. In a /32 the address is the
    // whole subnet. The network and broadcast checks must therefore leave out these two masks.
    QTest::newRow("a /31 has no broadcast") << QStringList{"PROFINET_SM4=254", "PROFINET_IP4=1"} << QStringList{};
    QTest::newRow("a /32 has neither") << QStringList{"PROFINET_SM4=255", "PROFINET_IP4=0"} << QStringList{};
    const QString gateway = QStringLiteral("PROFINET_GAT1,PROFINET_GAT2,PROFINET_GAT3,PROFINET_GAT4: ");
    QTest::newRow("gateway outside") << QStringList{"PROFINET_EN_GAT=1", "PROFINET_GAT3=1"}
                                     << QStringList{gateway
                                                    + "the gateway 192.168.1.1 lies outside the subnet "
                                                      "192.168.0.0/24"};
    // The gateway lies inside the subnet here, so the one thing wrong is that it equals the
    // default device address .5.
    QTest::newRow("gateway is the device")
        << QStringList{"PROFINET_EN_GAT=1", "PROFINET_GAT4=5"}
        << QStringList{gateway + "the gateway 192.168.0.5 is the device's own address"};
    // PROFINET_EN_GAT is off by default, and the gateway is then not checked at all, not even for
    // an octet such as 999.
    QTest::newRow("gateway unused") << QStringList{"PROFINET_GAT3=1", "PROFINET_GAT4=999"} << QStringList{};
    QTest::newRow("gateway off, outside the subnet") << QStringList{"PROFINET_GAT3=1"} << QStringList{};
    const QString frame = QStringLiteral("bytes and 6 status bytes exceed the 1440 bytes of a PROFINET frame (at most "
                                         "1434 data bytes)");
    // 1435 + 6 = 1441, one byte over the frame. The messages call PROFINET_NB_IN's Modbus
    // counterpart, MODBUS_SLAVE_NB_IN, output data and MODBUS_SLAVE_NB_OUT input data.
    QTest::newRow("output data too long")
        << QStringList{"MODBUS_SLAVE_NB_IN=1435"} << QStringList{"MODBUS_SLAVE_NB_IN: 1435 output " + frame};
    QTest::newRow("both too long") << QStringList{"MODBUS_SLAVE_NB_IN=1439", "MODBUS_SLAVE_NB_OUT=1439"}
                                   << QStringList{"MODBUS_SLAVE_NB_IN: 1439 output " + frame,
                                                  "MODBUS_SLAVE_NB_OUT: 1439 input " + frame};
    // Unusual but common, and the defaults: a note, which alone exits 0.
    QTest::newRow("no parity, one stop bit")
        << QStringList{"MODBUS_SLAVE_STOPBITS=0"}
        << QStringList{"MODBUS_SLAVE_PARITY,MODBUS_SLAVE_STOPBITS: note: no parity with one stop bit: a Modbus serial "
                       "line asks for two stop bits without parity"};
    // Baud rates have the indexes 0 to 9, so 10 is one too far. A value outside the list is shown
    // as -1 whatever was stored, which is why the row below with -1 reads the same.
    QTest::newRow("a list value outside its list")
        << QStringList{"MODBUS_SLAVE_BAUDRATE=10"}
        << QStringList{"MODBUS_SLAVE_BAUDRATE: no entry of its list is chosen (shown as -1): the device takes an "
                       "index from 0 to 9"};
    QTest::newRow("a negative list value")
        << QStringList{"MODBUS_SLAVE_SERIAL=-1"}
        << QStringList{"MODBUS_SLAVE_SERIAL: no entry of its list is chosen (shown as -1): the device takes an "
                       "index from 0 to 1"};
    // What the dialog would refuse comes first, in the dialog's own words and without element
    // names. The check does not stop there: the address is still judged and reported.
    QTest::newRow("the dialog would refuse") << QStringList{"MODBUS_SLAVE_IDDEVICE=0", "PROFINET_IP4=0"}
                                             << QStringList{"Error Modbus Slave!! ID Device must be between 1 and 247",
                                                            address
                                                                + "192.168.0.0 is the network address of its "
                                                                  "subnet, not a device's"};
    // The order of output is address, station name, serial line, whatever the order of the
    // assignments. The note among them does not lower the exit status of 1.
    QTest::newRow("several at once") << QStringList{"PROFINET_NAME_STA=Gw", "MODBUS_SLAVE_STOPBITS=0",
                                                    "PROFINET_IP4=255"}
                                     << QStringList{address
                                                        + "192.168.0.255 is the broadcast address of its subnet, "
                                                          "not a device's",
                                                    station + "it holds \"G\"; labels take only a-z, 0-9 and \"-\"",
                                                    "MODBUS_SLAVE_PARITY,MODBUS_SLAVE_STOPBITS: note: no parity with "
                                                    "one stop bit: a Modbus serial line asks for two stop bits without "
                                                    "parity"};
}

void tst_CliFleet::checkWarnings()
{
    QFETCH(QStringList, assignments);
    QFETCH(QStringList, warnings);
    TestAppDir app;
    // Both lists may set the same element, as with PROFINET_NAME_STA. The assignments of the row
    // come second so that they override the clean values.
    createConfiguration(app, plant, cleanValues + assignments);
    // Kept to show at the end that check only reads the document.
    const QByteArray document = app.read(parGen);
    const CliRun run = runCli(app, {QStringLiteral("check"), plant});
    QStringList expected;
    for (const QString &warning : warnings)
        expected << plant + ": " + warning;
    QCOMPARE(run.outLines(), expected);
    // A note has ": note: " after its element names. std::all_of is true for an empty list, so a
    // clean gateway and one with nothing but notes both expect status 0.
    const bool onlyNotes = std::all_of(warnings.cbegin(), warnings.cend(),
                                       [](const QString &warning) { return warning.contains(": note: "); });
    QCOMPARE(run.status, onlyNotes ? 0 : 1);
    QVERIFY(run.err.isEmpty());
    QCOMPARE(app.read(parGen), document);
}

// The JSON report has an entry for each configuration checked, sorted by name under --all although
// "b" is created first. The station names and addresses all differ, so no warning about shared
// values joins the counts below.
void tst_CliFleet::checkSeveralAndJson()
{
    TestAppDir app;
    // Each at its own address: the defaults of "c" have .5.
    createConfiguration(app, QStringLiteral("b"), cleanValues + QStringList{"PROFINET_NAME_STA=B", "PROFINET_IP4=6"});
    createConfiguration(app, QStringLiteral("a"), cleanValues + QStringList{"PROFINET_IP4=7"});
    app.mkpath(QStringLiteral("PROJECTS/c never saved/bin"));

    const CliRun all = runCli(app, {QStringLiteral("check"), QStringLiteral("--all"), QStringLiteral("--json")});
    QCOMPARE(all.status, 1);
    const QJsonArray report = QJsonDocument::fromJson(all.outBytes).array();
    QCOMPARE(report.size(), 3);
    // A clean configuration still appears, with an empty list of warnings. In the text output it
    // leaves no line at all, as the last run shows.
    QCOMPARE(report[0].toObject(), (QJsonObject{{"configuration", "a"}, {"warnings", QJsonArray()}}));
    const QJsonObject b = report[1].toObject();
    QCOMPARE(b.value("configuration").toString(), QStringLiteral("b"));
    QCOMPARE(b.value("warnings").toArray().size(), 1);
    const QJsonObject station = b.value("warnings").toArray()[0].toObject();
    QCOMPARE(station.value("level").toString(), QStringLiteral("warning"));
    // The elements come as an array here; the text output joins them with commas in front of the
    // message.
    QCOMPARE(station.value("elements").toArray(), QJsonArray{"PROFINET_NAME_STA"});
    QVERIFY(station.value("reason").toString().contains("\"B\""));
    // Never saved: the defaults have one stop bit without parity, a note.
    const QJsonArray defaults = report[2].toObject().value("warnings").toArray();
    QCOMPARE(defaults.size(), 1);
    QCOMPARE(defaults[0].toObject().value("level").toString(), QStringLiteral("note"));

    const CliRun clean = runCli(app, {QStringLiteral("check"), QStringLiteral("a")});
    QCOMPARE(clean.status, 0);
    QVERIFY(clean.out.isEmpty());
}

void tst_CliFleet::checkWhatTwoShare_data()
{
    QTest::addColumn<QStringList>("line2");     // Line 1 has cleanValues at .5, gw-line1
    QTest::addColumn<QStringList>("arguments"); // after check
    QTest::addColumn<QStringList>("lines");
    const QString address = QStringLiteral("PROFINET_IP1,PROFINET_IP2,PROFINET_IP3,PROFINET_IP4: ");
    // A shared value is reported once from each side, so the address and the name together give
    // four lines.
    QTest::newRow("a clone of Line 1") << cleanValues << QStringList{"--all"}
                                       << QStringList{"Line 1: " + address
                                                          + "192.168.0.5 is also the IP address of "
                                                            "Line 2",
                                                      "Line 1: PROFINET_NAME_STA: the name of station gw-line1 is "
                                                      "also that of Line 2",
                                                      "Line 2: " + address
                                                          + "192.168.0.5 is also the IP address of "
                                                            "Line 1",
                                                      "Line 2: PROFINET_NAME_STA: the name of station gw-line1 is "
                                                      "also that of Line 1"};
    // The octet 005 is compared as the number 5 and shown that way. The configurations are named
    // in reverse, and the output follows that order.
    QTest::newRow("the same address written otherwise")
        << QStringList{"PROFINET_NAME_STA=gw-line2", "MODBUS_SLAVE_STOPBITS=1", "PROFINET_IP4=005"}
        << QStringList{"Line 2", "Line 1"}
        << QStringList{"Line 2: " + address + "192.168.0.5 is also the IP address of Line 1",
                       "Line 1: " + address + "192.168.0.5 is also the IP address of Line 2"};
    QTest::newRow("a name in other letters")
        << QStringList{"PROFINET_NAME_STA=GW-LINE1", "MODBUS_SLAVE_STOPBITS=1", "PROFINET_IP4=6"}
        << QStringList{"--all"}
        << QStringList{"Line 1: PROFINET_NAME_STA: the name of station gw-line1 is also that of Line 2",
                       "Line 2: PROFINET_NAME_STA: not a valid PROFINET name of station: it holds \"G\"; labels take "
                       "only a-z, 0-9 and \"-\"",
                       "Line 2: PROFINET_NAME_STA: the name of station GW-LINE1 is also that of Line 1"};
    QTest::newRow("only the configurations checked") << cleanValues << QStringList{"Line 1"} << QStringList{};
    QTest::newRow("different") << QStringList{"PROFINET_NAME_STA=gw-line2", "MODBUS_SLAVE_STOPBITS=1", "PROFINET_IP4=6"}
                               << QStringList{"--all"} << QStringList{};
}

void tst_CliFleet::checkWhatTwoShare()
{
    // Two devices of one network may share neither; `set "Line 2" $(show "Line 1")` clones both.
    QFETCH(QStringList, line2);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, lines);
    TestAppDir app;
    createConfiguration(app, QStringLiteral("Line 1"), cleanValues);
    createConfiguration(app, QStringLiteral("Line 2"), line2);
    const CliRun run = runCli(app, QStringList{QStringLiteral("check")} + arguments);
    QCOMPARE(run.outLines(), lines);
    QCOMPARE(run.status, lines.isEmpty() ? 0 : 1);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
}

// Status 2 stands for a wrong command line, 1 for a configuration that is missing or cannot be
// read.
void tst_CliFleet::checkRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing named") << QStringList{} << 2 << "name the configurations or give --all, not both";
    QTest::newRow("names and --all") << QStringList{"Plant A", "--all"} << 2
                                     << "name the configurations or give --all, not both";
    // The missing or malformed configuration is named before the sound Plant A, and one bad name
    // is enough to refuse the whole command.
    QTest::newRow("no such configuration")
        << QStringList{"Plant B", "Plant A"} << 1 << "Error! Project not Valid: there is no configuration \"Plant B\".";
    QTest::newRow("malformed document") << QStringList{"Broken", "Plant A"} << 1 << "ParGen.xml: ";
}

void tst_CliFleet::checkRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    TestAppDir app;
    createConfiguration(app, plant, cleanValues);
    app.mkpath(QStringLiteral("PROJECTS/Broken/bin"));
    app.write(QStringLiteral("PROJECTS/Broken/ParGen.xml"), "<Par_Gen>");
    const CliRun run = runCli(app, QStringList{QStringLiteral("check")} + arguments);
    QCOMPARE(run.status, status);
    // The message may have more text around it, such as the path in front of "ParGen.xml: ", so it
    // is searched for and not compared as a whole.
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
}

// Provides a main() with a QCoreApplication, so the tests need no display. The .moc file has to be
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_CliFleet)
#include "tst_cli_fleet.moc"
