/*
 * Runs the command line program's image, inspect and gsdml commands against application folders
 * laid out by the tests, and checks exit status, both output streams and the files left behind.
 * Each test makes its own TestAppDir, writes the configurations it needs there, calls runCli and
 * then reads the folder back, so the input files must be in place before the run. The inspect
 * tests mostly take an image that the image command has just built, so they depend on that command
 * working. Across the tests, status 0 means done, 1 a refusal or an unsound image, and 2 a wrong
 * combination of arguments.
 */
#include "CliRun.h"
#include "context/Settings.h"
#include "gsdml/GsdmlFileName.h"
#include "gsdml/GsdmlWriter.h"
#include "support/ParGenFixture.h"
#include "support/TestApp.h"

#include <QDate>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The files made from a configuration: the image, its inspection and the GSDML file.
class tst_CliOutputs : public TestCase
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests in the order declared here. A slot ending in _data
    // is not a test itself: it fills the table for the slot of the same name, which then runs once
    // for each row. The two names must match, or QFETCH finds no data.
    void imageWritesBankBin_data();
    void imageWritesBankBin();
    void imageToAnotherFile();
    void imageRefusals_data();
    void imageRefusals();
    void refusalsInTheSettingsLanguage_data();
    void refusalsInTheSettingsLanguage();
    void imageOfSeveral_data();
    void imageOfSeveral();

    void inspectShowsEveryField();
    void inspectFindsDamage_data();
    void inspectFindsDamage();
    void inspectNoFile_data();
    void inspectNoFile();
    void inspectStandardInput_data();
    void inspectStandardInput();
    void inspectAsJson();

    void gsdmlWritesTheFile_data();
    void gsdmlWritesTheFile();
    void gsdmlReplacesOnlyWhenForced();
    void gsdmlRefusals_data();
    void gsdmlRefusals();
    void gsdmlSaysWhenItTakesDefaults_data();
    void gsdmlSaysWhenItTakesDefaults();
    void gsdmlOfSeveral();
};

namespace {

const QString plant = QStringLiteral("Plant A");
// These paths are relative to the application folder. app.write, app.read and app.exists take them
// as they are, while command arguments go through app.filePath and expected output through
// shownPath.
const QString parGen = QStringLiteral("PROJECTS/Plant A/ParGen.xml");
const QString bank = QStringLiteral("PROJECTS/Plant A/bin/bank.bin");
// Much shorter than the 2048 bytes of an image, so a size check tells a replaced file from one
// left alone.
const QByteArray oldBank = "the image of the previous run";

// The bin folder has to exist before an image is written to its usual place: the image command
// refuses to run without it, as the "bin folder missing" row shows. No parameter document is made
// here, so a test that wants one writes parGen itself.
void createPlant(const TestAppDir &app) { app.mkpath(QStringLiteral("PROJECTS/Plant A/bin")); }

const QByteArray fullDocument =
    "<Par_Gen><PROFINET_IP1>192</PROFINET_IP1><PROFINET_IP2>168</PROFINET_IP2>"
    "<PROFINET_IP3>0</PROFINET_IP3><PROFINET_IP4>10</PROFINET_IP4>"
    "<PROFINET_SM1>255</PROFINET_SM1><PROFINET_SM2>255</PROFINET_SM2>"
    "<PROFINET_SM3>255</PROFINET_SM3><PROFINET_SM4>0</PROFINET_SM4>"
    "<PROFINET_GAT1>192</PROFINET_GAT1><PROFINET_GAT2>168</PROFINET_GAT2>"
    "<PROFINET_GAT3>0</PROFINET_GAT3><PROFINET_GAT4>1</PROFINET_GAT4>"
    "<PROFINET_EN_GAT>1</PROFINET_EN_GAT><PROFINET_NAME_STA>abc</PROFINET_NAME_STA>"
    "<MODBUS_SLAVE_NB_IN>20</MODBUS_SLAVE_NB_IN><MODBUS_SLAVE_NB_OUT>10</MODBUS_SLAVE_NB_OUT>"
    "<MODBUS_SLAVE_SERIAL>0</MODBUS_SLAVE_SERIAL><MODBUS_SLAVE_BAUDRATE>4</MODBUS_SLAVE_BAUDRATE>"
    "<MODBUS_SLAVE_PARITY>2</MODBUS_SLAVE_PARITY><MODBUS_SLAVE_IDDEVICE>3</MODBUS_SLAVE_IDDEVICE>"
    "<MODBUS_SLAVE_STOPBITS>1</MODBUS_SLAVE_STOPBITS>"
    "<MODBUS_SLAVE_READ_INPUT_REG>1</MODBUS_SLAVE_READ_INPUT_REG></Par_Gen>";

// Builds the image of fullDocument with the program itself and returns the full path of bank.bin,
// or an empty string if the run failed. QVERIFY cannot be used here because it returns without a
// value, so callers must check the result before they read the file.
QString builtImage(const TestAppDir &app)
{
    createPlant(app);
    app.write(parGen, fullDocument);
    if (runCli(app, {QStringLiteral("image"), plant}).status != 0)
        return QString();
    return app.filePath(bank);
}

} // namespace

void tst_CliOutputs::imageWritesBankBin_data()
{
    QTest::addColumn<QByteArray>("document"); // empty: none
    QTest::addColumn<QByteArray>("checksum");
    // A missing document is no error: an image is still written. Its checksum differs from that of
    // an empty root element, so the two cases take different values and need a row each.
    QTest::newRow("no document") << QByteArray() << QByteArray::fromHex("D7040000");
    QTest::newRow("root without children") << QByteArray("<Par_Gen/>") << QByteArray::fromHex("C0110000");
    QTest::newRow("every value set") << fullDocument << QByteArray::fromHex("4C0B0000");
}

void tst_CliOutputs::imageWritesBankBin()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, checksum);
    TestAppDir app;
    createPlant(app);
    // An empty column means that no file is written at all, which is not the same as writing an
    // empty file.
    if (!document.isEmpty())
        app.write(parGen, document);
    // An image already in place is replaced without any option, unlike a GSDML file, which needs
    // --force.
    app.write(bank, oldBank);
    const CliRun run = runCli(app, {QStringLiteral("image"), plant});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, shownPath(app, bank) + '\n');
    const QByteArray image = app.read(bank);
    QCOMPARE(image.size(), 2048);
    // The checksum is the last four bytes, lowest byte first: 4C 0B 00 00 is 0x0B4C, the 2892 that
    // inspect prints for the same document.
    QCOMPARE(image.right(4), checksum);
    // The image starts with its first field, also lowest byte first: 48 E8 01 is 0x01E848, or
    // 125000, which inspect shows as Fixed_0.
    QCOMPARE(image.left(3), QByteArray::fromHex("48E801"));
}

void tst_CliOutputs::imageToAnotherFile()
{
    TestAppDir app;
    createPlant(app);
    app.write(parGen, fullDocument);
    const CliRun run = runCli(app, {QStringLiteral("image"), plant, QStringLiteral("--out"), app.filePath("out.bin")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, shownPath(app, QStringLiteral("out.bin")) + '\n');
    // The same checksum as in the bank.bin test: the target changes where the image goes, not what
    // is in it.
    QCOMPARE(app.read(QStringLiteral("out.bin")).right(4), QByteArray::fromHex("4C0B0000"));
    // --out takes the place of the usual target; it does not add a second copy. The bin folder
    // exists here, so its absence cannot be the reason that bank.bin is missing.
    QVERIFY(!app.exists(bank));
}

void tst_CliOutputs::imageRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("withBin");
    QTest::addColumn<QString>("message");
    QTest::newRow("malformed document") << plant << QByteArray("<Par_Gen><PROFINET_IP1>") << true
                                        << QDir::toNativeSeparators("Plant A/ParGen.xml: ");
    // There is no document in this row, which alone would be accepted, so the refusal can only
    // come from the missing folder.
    QTest::newRow("bin folder missing") << plant << QByteArray() << false
                                        << QDir::toNativeSeparators("Plant A/bin/bank.bin");
    QTest::newRow("no such configuration") << "Plant B" << QByteArray() << true << "Error! Project not Valid";
}

void tst_CliOutputs::imageRefusals()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, document);
    QFETCH(bool, withBin);
    QFETCH(QString, message);
    TestAppDir app;
    // Only the configuration folder is made, not bin, so createPlant must not be used here: it
    // would undo the "bin folder missing" row.
    app.mkpath(QStringLiteral("PROJECTS/Plant A"));
    if (withBin)
        app.write(bank, oldBank);
    if (!document.isEmpty())
        app.write(parGen, document);
    const CliRun run = runCli(app, {QStringLiteral("image"), name});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A path is named once, not as "P: Cannot create file P".
    QCOMPARE(run.err.count(message), 1);
    QVERIFY(run.out.isEmpty());
    // A refused run must leave the previous image byte for byte as it was. Where there was no bin
    // folder, the read gives nothing, which also shows that the command did not create the file.
    QCOMPARE(app.read(bank), withBin ? oldBank : QByteArray());
}

void tst_CliOutputs::refusalsInTheSettingsLanguage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("message");
    // The colon is not part of the text in the language file below: the program adds it and then
    // the details, as in the English message for "Plant C" further down.
    QTest::newRow("no such configuration") << "Plant B" << QByteArray() << "Fehler! Keine Konfiguration:";
    // The expected text stops after the line number, where %1 has become 1. The column and the
    // parser's own wording follow and are left unchecked.
    QTest::newRow("malformed document") << plant << QByteArray("<Par_Gen><PROFINET_IP1>")
                                        << QDir::toNativeSeparators("Plant A/ParGen.xml: XML-Fehler in Zeile 1");
}

// The messages beyond the string table's specified range are in the language
// of Talvero.xml too; a language file's own texts win over the shipped ones.
void tst_CliOutputs::refusalsInTheSettingsLanguage()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, document);
    QFETCH(QString, message);
    TestAppDir app;
    app.mkpath(QStringLiteral("PROJECTS/Plant A/bin"));
    if (!document.isEmpty())
        app.write(parGen, document);
    Settings settings;
    settings.language = QStringLiteral("Deutsch");
    // The settings choose the language by name, and the texts come from LANGUAGE/Deutsch.lng, so
    // both files must be there before the run. The two strings given are the ones the rows look
    // for.
    app.write(QStringLiteral("Talvero.xml"), SettingsFile::toXml(settings));
    app.write(QStringLiteral("LANGUAGE/Deutsch.lng"),
              "STR2143 = Fehler! Keine Konfiguration\r\nSTR2156 = XML-Fehler in Zeile %1, Spalte %2: %3\r\n");
    const CliRun run = runCli(app, {QStringLiteral("image"), name});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

void tst_CliOutputs::imageOfSeveral_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("message");
    QTest::newRow("all") << QStringList{"--all"} << 0 << QStringList{"Plant A", "Plant B"} << QString();
    QTest::newRow("named") << QStringList{"Plant B"} << 0 << QStringList{"Plant B"} << QString();
    // An unknown name does not stop the run: the names after it are still done, and the status
    // becomes 1 at the end. The results come in the order of the arguments, B before A, not
    // sorted.
    QTest::newRow("one unknown, the others done")
        << QStringList{"Plant C", "Plant B", "Plant A"} << 1 << QStringList{"Plant B", "Plant A"}
        << "Error! Project not Valid: there is no configuration \"Plant C\".";
    // Arguments that do not fit together give status 2 and nothing is written, even for names that
    // exist. Naming no configuration does not count as naming all of them.
    QTest::newRow("none named") << QStringList{} << 2 << QStringList{} << "name the configurations or give --all";
    QTest::newRow("names and --all") << QStringList{"Plant A", "--all"} << 2 << QStringList{}
                                     << "name the configurations or give --all";
    QTest::newRow("one --out for two") << QStringList{"--all", "--out", "x.bin"} << 2 << QStringList{}
                                       << "--out takes one configuration";
}

void tst_CliOutputs::imageOfSeveral()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, written);
    QFETCH(QString, message);
    TestAppDir app;
    createConfiguration(app, plant, {});
    createConfiguration(app, QStringLiteral("Plant B"), {});
    const CliRun run = runCli(app, QStringList{QStringLiteral("image")} + arguments);
    QCOMPARE(run.status, status);
    QStringList expected;
    for (const QString &name : written)
        expected << shownPath(app, "PROJECTS/" + name + "/bin/bank.bin");
    // Compares the whole list, so a missing line, an extra line or a changed order fails.
    QCOMPARE(run.outLines(), expected);
    // Needed beside the next check, because any text contains an empty message. This one makes the
    // rows without a message fail if the program says anything.
    QCOMPARE(run.message().isEmpty(), message.isEmpty());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // Looks at both configurations, not only those expected, so an image written for one that was
    // not asked for is found. A file that is not there reads as 0 bytes.
    for (const QString &name : {QStringLiteral("Plant A"), QStringLiteral("Plant B")})
        QCOMPARE(app.read("PROJECTS/" + name + "/bin/bank.bin").size(), written.contains(name) ? 2048 : 0);
}

void tst_CliOutputs::inspectShowsEveryField()
{
    TestAppDir app;
    const QString image = builtImage(app);
    QVERIFY(!image.isEmpty());
    const CliRun run = runCli(app, {QStringLiteral("inspect"), image});
    QCOMPARE(run.status, 0);
    QVERIFY(run.err.isEmpty());
    const QStringList lines = run.outLines();
    // 23 lines of fields, the checksum being the last at index 22, then the two verdicts on length
    // and checksum.
    QCOMPARE(lines.size(), 25);
    // simplified() reduces the padding between columns to single spaces. The lines compared below
    // without it also fix the layout: the offset is right-aligned in four places and the names are
    // padded to one width.
    QCOMPARE(lines.first().simplified(), QStringLiteral("0 Fixed_0 125000"));
    // The document gives the baud rate as 4; the inspection shows the rate itself.
    QVERIFY(lines.contains(QStringLiteral("  12  Baud_Rate       19200")));
    QVERIFY(lines.contains(QStringLiteral("  40  IP_Address      192.168.0.10")));
    QVERIFY(lines.contains(QStringLiteral("  48  Gateway         192.168.0.1")));
    QVERIFY(lines.contains(QStringLiteral("  96  Protocol_Flags  02 41 00 00")));
    QVERIFY(lines.contains(QStringLiteral(" 680  Station_Name    \"abc\"")));
    QCOMPARE(lines[22], QStringLiteral("2044  Checksum        2892"));
    QCOMPARE(lines[23], QStringLiteral("Length: 2048 bytes (an image has 2048): right"));
    QCOMPARE(lines[24], QStringLiteral("Checksum: stored 2892, computed 2892: right"));
}

void tst_CliOutputs::inspectFindsDamage_data()
{
    QTest::addColumn<int>("flipped"); // offset of a changed byte, or -1
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("verdicts");
    // Raising one byte by one raises the computed checksum by one, from 2892 to 2893, while the
    // stored one stays.
    QTest::newRow("a changed byte") << 24 << 2048
                                    << QStringList{"Length: 2048 bytes (an image has 2048): right",
                                                   "Checksum: stored 2892, computed 2893: wrong"};
    // Offset 2044 is the lowest byte of the stored checksum, so 4C becomes 4D and 2893 is read.
    // The computed value stays at 2892, so the checksum's own bytes are not counted in it.
    QTest::newRow("a changed checksum") << 2044 << 2048
                                        << QStringList{"Length: 2048 bytes (an image has 2048): right",
                                                       "Checksum: stored 2893, computed 2892: wrong"};
    // At 2000 bytes the checksum at offset 2044 is gone, so none is stored. The computed value
    // stays the same, as the bytes lost before it add nothing.
    QTest::newRow("cut short") << -1 << 2000
                               << QStringList{"Length: 2000 bytes (an image has 2048): wrong",
                                              "Checksum: stored none, computed 2892: wrong"};
    // The checksum is still read at offset 2044, not from the last four bytes, and the added zero
    // changes no sum. The length alone makes the image unsound.
    QTest::newRow("a byte too many") << -1 << 2049
                                     << QStringList{"Length: 2049 bytes (an image has 2048): wrong",
                                                    "Checksum: stored 2892, computed 2892: right"};
}

void tst_CliOutputs::inspectFindsDamage()
{
    QFETCH(int, flipped);
    QFETCH(int, size);
    QFETCH(QStringList, verdicts);
    TestAppDir app;
    QVERIFY(!builtImage(app).isEmpty());
    QByteArray image = app.read(bank);
    if (flipped >= 0)
        image[flipped] = char(image[flipped] + 1);
    // Cuts the image or fills it up with zeros; at 2048 it changes nothing, so the first two rows
    // differ from a good image in one byte only.
    image.resize(size, '\0');
    const QString damaged = app.write(QStringLiteral("damaged.bin"), image);

    const CliRun run = runCli(app, {QStringLiteral("inspect"), damaged});
    QCOMPARE(run.status, 1);
    // The verdicts are the last two lines whatever the number of fields printed before them, which
    // may differ for a short image.
    QCOMPARE(run.outLines().mid(run.outLines().size() - 2), verdicts);
    QCOMPARE(run.message(), QDir::toNativeSeparators(damaged) + " is not a sound configuration image.");
}

void tst_CliOutputs::inspectNoFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("linkTo"); // the name is a link to this, if any
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "none.bin"
                             << ""
                             << "No such file";
    QTest::newRow("a folder") << "PROJECTS"
                              << ""
                              << "Is a folder";
#ifdef Q_OS_LINUX
    // Reports the size 0 and never ends.
    QTest::newRow("endless device") << "zero.bin"
                                    << "/dev/zero"
                                    << "more than 1048576 bytes, far too large for a configuration image.";
#endif
}

void tst_CliOutputs::inspectNoFile()
{
    QFETCH(QString, name);
    QFETCH(QString, linkTo);
    QFETCH(QString, reason);
    TestAppDir app;
    app.mkpath(QStringLiteral("PROJECTS"));
    if (!linkTo.isEmpty())
        QVERIFY(QFile::link(linkTo, app.filePath(name)));
    // An unreadable file gives status 1 like a damaged image, but nothing on standard output, so
    // the two can be told apart.
    const CliRun run = runCli(app, {QStringLiteral("inspect"), app.filePath(name)});
    QCOMPARE(run.status, 1);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.message(), shownPath(app, name) + ": " + reason);
}

void tst_CliOutputs::inspectStandardInput_data()
{
    QTest::addColumn<int>("size"); // of the input; -1: a sound image
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("a sound image") << -1 << 0 << QString();
    QTest::newRow("nothing") << 0 << 1 << "standard input is not a sound configuration image.";
    // The limit is inclusive: 1048576 bytes are read and judged as an image, which fails on its
    // contents, while one byte more is refused for its size. The two messages show which of the
    // two happened.
    QTest::newRow("the largest read") << 1024 * 1024 << 1 << "standard input is not a sound configuration image.";
    QTest::newRow("one byte more") << 1024 * 1024
            + 1 << 1 << "standard input: more than 1048576 bytes, far too large for a configuration image.";
}

void tst_CliOutputs::inspectStandardInput()
{
    QFETCH(int, size);
    QFETCH(int, status);
    QFETCH(QString, message);
    TestAppDir app;
    QVERIFY(!builtImage(app).isEmpty());
    // The input of a given size is filled with ones, not zeros, and at no size in the table is it
    // a sound image. Size 0 gives an empty input.
    const QByteArray input = size < 0 ? app.read(bank) : QByteArray(size, '\x01');
    const CliRun run = runCli(app, {QStringLiteral("inspect"), QStringLiteral("-")}, input);
    QCOMPARE(run.status, status);
    QCOMPARE(run.message(), message);
    // For the same bytes the report must be the same whether they come from a file or from
    // standard input, so it cannot contain the source's name.
    if (size < 0)
        QCOMPARE(run.out, runCli(app, {QStringLiteral("inspect"), app.filePath(bank)}).out);
}

void tst_CliOutputs::inspectAsJson()
{
    TestAppDir app;
    QVERIFY(!builtImage(app).isEmpty());
    const CliRun run = runCli(app, {QStringLiteral("inspect"), app.filePath(bank), QStringLiteral("--json")});
    QCOMPARE(run.status, 0);
    const QJsonObject object = QJsonDocument::fromJson(run.outBytes).object();
    QCOMPARE(object.value("length").toInt(), 2048);
    QCOMPARE(object.value("lengthOk").toBool(), true);
    QCOMPARE(object.value("storedChecksum").toInt(), 2892);
    QCOMPARE(object.value("computedChecksum").toInt(), 2892);
    QCOMPARE(object.value("checksumOk").toBool(), true);
    QCOMPARE(object.value("fields").toObject().value("IP_Address").toString(), QStringLiteral("192.168.0.10"));
    // The quotation marks belong to the value: the fields hold the same text as the plain listing,
    // not the bare name.
    QCOMPARE(object.value("fields").toObject().value("Station_Name").toString(), QStringLiteral("\"abc\""));

    // 100 bytes end well before the checksum at offset 2044.
    const QString cut = app.write(QStringLiteral("cut.bin"), app.read(bank).left(100));
    const CliRun short_ = runCli(app, {QStringLiteral("inspect"), cut, QStringLiteral("--json")});
    QCOMPARE(short_.status, 1);
    const QJsonObject shortObject = QJsonDocument::fromJson(short_.outBytes).object();
    // isNull() is false for a key that is not there, so storedChecksum must be present with the
    // value null, not left out.
    QVERIFY(shortObject.value("storedChecksum").isNull());
    QCOMPARE(shortObject.value("lengthOk").toBool(), false);
}

void tst_CliOutputs::gsdmlWritesTheFile_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    // The part of the name after the user part, from the hyphen before the date to the extension:
    // for 5 March 2024 it is "-20240305.xml", as in the rows below.
    const QString today = GsdmlFileName::fixedPart2(QDate::currentDate());
    QTest::newRow("today, beside the configuration") << QStringList{} << "PROJECTS/Plant A"
                                                     << "GSDML-V2.31-Norvane-GX40215" + today;
    QTest::newRow("user part and date") << QStringList{"--user-part", "line2", "--date", "20240305"}
                                        << "PROJECTS/Plant A"
                                        << "GSDML-V2.31-Norvane-GX40215_line2-20240305.xml";
    // The underscore is added only if the user part lacks it: line2 and _line2 both give "_line2"
    // in the name. A part of blanks only counts as none, so no lone underscore appears.
    QTest::newRow("user part with its underscore")
        << QStringList{"--user-part", "_line2", "--date", "20241225"} << "PROJECTS/Plant A"
        << "GSDML-V2.31-Norvane-GX40215_line2-20241225.xml";
    QTest::newRow("blank user part") << QStringList{"--user-part", "  ", "--date", "20240305"} << "PROJECTS/Plant A"
                                     << "GSDML-V2.31-Norvane-GX40215-20240305.xml";
    // The @ stands for the application folder, whose path is not known when the table is filled;
    // the test puts it in before the run.
    QTest::newRow("other folder") << QStringList{"--dir", "@/export", "--date", "20240305"} << "export"
                                  << "GSDML-V2.31-Norvane-GX40215-20240305.xml";
}

void tst_CliOutputs::gsdmlWritesTheFile()
{
    QFETCH(QStringList, options);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    TestAppDir app;
    createPlant(app);
    app.mkpath(QStringLiteral("export"));
    app.write(parGen, fullDocument);
    options.replaceInStrings(QStringLiteral("@"), app.path());
    const CliRun run = runCli(app, QStringList{QStringLiteral("gsdml"), plant} + options);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.out, shownPath(app, folder + '/' + name) + '\n');
    const QByteArray written = app.read(folder + '/' + name);
    // The order of the values is not that of the document: 10 comes from MODBUS_SLAVE_NB_OUT and
    // 20 from MODBUS_SLAVE_NB_IN. As the two differ, mixing them up fails here.
    QCOMPARE(written, GsdmlWriter::render(GsdmlWriter::Values{10, 20, QStringLiteral("abc")}));
}

void tst_CliOutputs::gsdmlReplacesOnlyWhenForced()
{
    TestAppDir app;
    createPlant(app);
    const QString file = QStringLiteral("PROJECTS/Plant A/GSDML-V2.31-Norvane-GX40215-20240305.xml");
    app.write(file, "an older description");
    // The date is fixed so that both runs aim at the file written above; without it the name would
    // carry the current day and nothing would be in the way.
    const QStringList arguments{QStringLiteral("gsdml"), plant, QStringLiteral("--date"), QStringLiteral("20240305")};

    const CliRun refused = runCli(app, arguments);
    QCOMPARE(refused.status, 1);
    QCOMPARE(refused.message(), shownPath(app, file) + ": the file already exists; --force replaces it.");
    QCOMPARE(app.read(file), QByteArray("an older description"));

    const CliRun forced = runCli(app, arguments + QStringList{QStringLiteral("--force")});
    QCOMPARE(forced.status, 0);
    // There is no parameter document in this test, so the new file holds the default values.
    QCOMPARE(app.read(file), GsdmlWriter::render(GsdmlWriter::Values()));
}

void tst_CliOutputs::gsdmlRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("separator in the user part")
        << plant << QStringList{"--user-part", "../x"} << GsdmlFileName::userPartRefusal();
    QTest::newRow("backslash in the user part")
        << plant << QStringList{"--user-part", "a\\b"} << GsdmlFileName::userPartRefusal();
    // The expected path stops before the date, as this run uses the current day.
    QTest::newRow("folder missing") << plant << QStringList{"--dir", "@/missing"}
                                    << QDir::toNativeSeparators("/missing/GSDML-V2.31-Norvane-GX40215");
    QTest::newRow("no such configuration") << "Plant B" << QStringList{} << "Error! Project not Valid";
}

void tst_CliOutputs::gsdmlRefusals()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    TestAppDir app;
    createPlant(app);
    // Taken before the run and compared at the end, so that a refusal that still creates, changes
    // or removes a project file is noticed.
    const QMap<QString, QByteArray> before = projectFiles(app);
    options.replaceInStrings(QStringLiteral("@"), app.path());
    const CliRun run = runCli(app, QStringList{QStringLiteral("gsdml"), name} + options);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // A writer makes the folders and adds the languages, as the configurator's
    // start does; nothing else is written.
    QStringList entries = QDir(app.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // removeOne() does nothing if the entry is not there, so these folders are allowed but not
    // required.
    entries.removeOne(QStringLiteral("LANGUAGE"));
    entries.removeOne(QStringLiteral("MASTER"));
    QCOMPARE(entries, QStringList{"PROJECTS"});
    QCOMPARE(projectFiles(app), before);
}

void tst_CliOutputs::gsdmlSaysWhenItTakesDefaults_data()
{
    QTest::addColumn<QByteArray>("document"); // empty: none
    QTest::addColumn<bool>("strict");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no document") << QByteArray() << false << "no parameter document";
    // The reason is left empty because the wording depends on the XML parser; the path and the
    // colon before it are still checked.
    QTest::newRow("malformed") << QByteArray("<Par_Gen><MODBUS_SLAVE_NB_IN>10") << false << "";
    QTest::newRow("no document, strict") << QByteArray() << true << "no parameter document";
    QTest::newRow("malformed, strict") << QByteArray("<Par_Gen><MODBUS_SLAVE_NB_IN>10") << true << "";
}

void tst_CliOutputs::gsdmlSaysWhenItTakesDefaults()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, strict);
    QFETCH(QString, reason);
    TestAppDir app;
    createPlant(app);
    if (!document.isEmpty())
        app.write(parGen, document);
    const QString file = QStringLiteral("PROJECTS/Plant A/GSDML-V2.31-Norvane-GX40215-20240305.xml");
    QStringList arguments{QStringLiteral("gsdml"), plant, QStringLiteral("--date"), QStringLiteral("20240305")};
    if (strict)
        arguments << QStringLiteral("--strict");
    const CliRun run = runCli(app, arguments);
    QVERIFY2(run.message().startsWith(shownPath(app, parGen) + ": " + reason), qPrintable(run.err));
    // The same fault has two outcomes: without --strict the file is written from defaults and the
    // message is only a notice with status 0; with --strict it is a refusal with status 1 and no
    // file.
    if (strict) {
        QCOMPARE(run.status, 1);
        QVERIFY(run.message().endsWith("; --strict writes no GSDML file."));
        QVERIFY(run.out.isEmpty());
        QVERIFY(!app.exists(file));
    } else {
        QCOMPARE(run.status, 0);
        QVERIFY(
            run.message().endsWith("; the GSDML file takes the default lengths (512) and name of station (gx40215)."));
        QCOMPARE(run.out, shownPath(app, file) + '\n');
        QCOMPARE(app.read(file), GsdmlWriter::render(GsdmlWriter::Values()));
    }
}

void tst_CliOutputs::gsdmlOfSeveral()
{
    TestAppDir app;
    createPlant(app);
    app.write(parGen, fullDocument);
    app.mkpath(QStringLiteral("PROJECTS/Plant B/bin"));
    // A document without values is still a valid document: the defaults are taken without a
    // notice, unlike a missing or malformed one, so standard error must stay empty below.
    app.write(QStringLiteral("PROJECTS/Plant B/ParGen.xml"), "<Par_Gen/>");
    const QString name = QStringLiteral("GSDML-V2.31-Norvane-GX40215-20240305.xml");
    const CliRun run = runCli(
        app, {QStringLiteral("gsdml"), QStringLiteral("--all"), QStringLiteral("--date"), QStringLiteral("20240305")});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.outLines(),
             (QStringList{shownPath(app, "PROJECTS/Plant A/" + name), shownPath(app, "PROJECTS/Plant B/" + name)}));
    // Each file must carry its own configuration's values: those of Plant A must not carry over to
    // Plant B, which is done after it and has none of its own.
    QCOMPARE(app.read("PROJECTS/Plant A/" + name),
             GsdmlWriter::render(GsdmlWriter::Values{10, 20, QStringLiteral("abc")}));
    QCOMPARE(app.read("PROJECTS/Plant B/" + name), GsdmlWriter::render(GsdmlWriter::Values()));

    // One file name for all: one folder cannot take them.
    const CliRun oneFolder = runCli(app,
                                    {QStringLiteral("gsdml"), QStringLiteral("--all"), QStringLiteral("--dir"),
                                     app.path(), QStringLiteral("--force")});
    QCOMPARE(oneFolder.status, 2);
    QVERIFY(oneFolder.err.contains("--dir takes one configuration"));
}

// Makes a main() with a QCoreApplication, so the tests need no display. The .moc file must be
// included after it because the class with Q_OBJECT is declared in a .cpp file; without it the
// class's meta-object code is not built in.
QTEST_GUILESS_MAIN(tst_CliOutputs)
#include "tst_cli_outputs.moc"
