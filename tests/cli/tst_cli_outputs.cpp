#include "CliRun.h"
#include "gsdml/GsdmlFileName.h"
#include "gsdml/GsdmlWriter.h"
#include "support/TestApp.h"

#include <QDate>
#include <QDir>
#include <QTest>

// The files made from a configuration: the image, its inspection and the GSDML file.
class CliOutputsTest : public TestCase
{
    Q_OBJECT

private slots:
    void imageWritesBankBin_data();
    void imageWritesBankBin();
    void imageToAnotherFile();
    void imageRefusals_data();
    void imageRefusals();

    void inspectShowsEveryField();
    void inspectFindsDamage_data();
    void inspectFindsDamage();
    void inspectNoFile_data();
    void inspectNoFile();

    void gsdmlWritesTheFile_data();
    void gsdmlWritesTheFile();
    void gsdmlReplacesOnlyWhenForced();
    void gsdmlRefusals_data();
    void gsdmlRefusals();
};

namespace {

const QString plant = QStringLiteral("Plant A");
const QString parGen = QStringLiteral("PROJECTS/Plant A/ParGen.xml");
const QString bank = QStringLiteral("PROJECTS/Plant A/bin/bank.bin");
const QByteArray oldBank = "the image of the previous run";

void createPlant(const TestAppDir &app) { app.mkpath(QStringLiteral("PROJECTS/Plant A/bin")); }

const QByteArray fullDocument = "<Par_Gen><PROFINET_IP1>192</PROFINET_IP1><PROFINET_IP2>168</PROFINET_IP2>"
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

QString builtImage(const TestAppDir &app)
{
    createPlant(app);
    app.write(parGen, fullDocument);
    if (runCli(app, {QStringLiteral("image"), plant}).status != 0)
        return QString();
    return app.filePath(bank);
}

} // namespace

void CliOutputsTest::imageWritesBankBin_data()
{
    QTest::addColumn<QByteArray>("document"); // empty: none
    QTest::addColumn<QByteArray>("checksum");
    QTest::newRow("no document") << QByteArray() << QByteArray::fromHex("D7040000");
    QTest::newRow("root without children") << QByteArray("<Par_Gen/>") << QByteArray::fromHex("C0110000");
    QTest::newRow("every value set") << fullDocument << QByteArray::fromHex("4C0B0000");
}

void CliOutputsTest::imageWritesBankBin()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, checksum);
    TestAppDir app;
    createPlant(app);
    if (!document.isEmpty())
        app.write(parGen, document);
    app.write(bank, oldBank);
    const CliRun run = runCli(app, {QStringLiteral("image"), plant});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, shownPath(app, bank) + '\n');
    const QByteArray image = app.read(bank);
    QCOMPARE(image.size(), 2048);
    QCOMPARE(image.right(4), checksum);
    QCOMPARE(image.left(3), QByteArray::fromHex("48E801"));
}

void CliOutputsTest::imageToAnotherFile()
{
    TestAppDir app;
    createPlant(app);
    app.write(parGen, fullDocument);
    const CliRun run = runCli(app, {QStringLiteral("image"), plant, QStringLiteral("--out"), app.filePath("out.bin")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, shownPath(app, QStringLiteral("out.bin")) + '\n');
    QCOMPARE(app.read(QStringLiteral("out.bin")).right(4), QByteArray::fromHex("4C0B0000"));
    QVERIFY(!app.exists(bank));
}

void CliOutputsTest::imageRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("withBin");
    QTest::addColumn<QString>("message");
    QTest::newRow("malformed document") << plant << QByteArray("<Par_Gen><PROFINET_IP1>") << true
                                        << QDir::toNativeSeparators("Plant A/bin/bank.bin: ");
    QTest::newRow("bin folder missing") << plant << QByteArray() << false
                                        << QDir::toNativeSeparators("Plant A/bin/bank.bin: ");
    QTest::newRow("no such configuration") << "Plant B" << QByteArray() << true << "Error! Project not Valid";
}

void CliOutputsTest::imageRefusals()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, document);
    QFETCH(bool, withBin);
    QFETCH(QString, message);
    TestAppDir app;
    app.mkpath(QStringLiteral("PROJECTS/Plant A"));
    if (withBin)
        app.write(bank, oldBank);
    if (!document.isEmpty())
        app.write(parGen, document);
    const CliRun run = runCli(app, {QStringLiteral("image"), name});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(app.read(bank), withBin ? oldBank : QByteArray());
}

void CliOutputsTest::inspectShowsEveryField()
{
    TestAppDir app;
    const QString image = builtImage(app);
    QVERIFY(!image.isEmpty());
    const CliRun run = runCli(app, {QStringLiteral("inspect"), image});
    QCOMPARE(run.status, 0);
    QVERIFY(run.err.isEmpty());
    const QStringList lines = run.outLines();
    QCOMPARE(lines.size(), 25);
    QCOMPARE(lines.first().simplified(), QStringLiteral("0 Fixed_0 125000"));
    QVERIFY(lines.contains(QStringLiteral("  12  Baud_Rate       19200")));
    QVERIFY(lines.contains(QStringLiteral("  40  IP_Address      192.168.0.10")));
    QVERIFY(lines.contains(QStringLiteral("  48  Gateway         192.168.0.1")));
    QVERIFY(lines.contains(QStringLiteral("  96  Protocol_Flags  02 41 00 00")));
    QVERIFY(lines.contains(QStringLiteral(" 680  Station_Name    \"abc\"")));
    QCOMPARE(lines[22], QStringLiteral("2044  Checksum        2892"));
    QCOMPARE(lines[23], QStringLiteral("Length: 2048 bytes (an image has 2048): right"));
    QCOMPARE(lines[24], QStringLiteral("Checksum: stored 2892, computed 2892: right"));
}

void CliOutputsTest::inspectFindsDamage_data()
{
    QTest::addColumn<int>("flipped"); // offset of a changed byte, or -1
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("verdicts");
    QTest::newRow("a changed byte") << 24 << 2048
                                    << QStringList{"Length: 2048 bytes (an image has 2048): right",
                                                   "Checksum: stored 2892, computed 2893: wrong"};
    QTest::newRow("a changed checksum") << 2044 << 2048
                                        << QStringList{"Length: 2048 bytes (an image has 2048): right",
                                                       "Checksum: stored 2893, computed 2892: wrong"};
    QTest::newRow("cut short") << -1 << 2000
                               << QStringList{"Length: 2000 bytes (an image has 2048): wrong",
                                              "Checksum: stored none, computed 2892: wrong"};
    QTest::newRow("a byte too many") << -1 << 2049
                                     << QStringList{"Length: 2049 bytes (an image has 2048): wrong",
                                                    "Checksum: stored 2892, computed 2892: right"};
}

void CliOutputsTest::inspectFindsDamage()
{
    QFETCH(int, flipped);
    QFETCH(int, size);
    QFETCH(QStringList, verdicts);
    TestAppDir app;
    QVERIFY(!builtImage(app).isEmpty());
    QByteArray image = app.read(bank);
    if (flipped >= 0)
        image[flipped] = char(image[flipped] + 1);
    image.resize(size, '\0');
    const QString damaged = app.write(QStringLiteral("damaged.bin"), image);

    const CliRun run = runCli(app, {QStringLiteral("inspect"), damaged});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.outLines().mid(run.outLines().size() - 2), verdicts);
    QCOMPARE(run.message(), QDir::toNativeSeparators(damaged) + " is not a sound configuration image.");
}

void CliOutputsTest::inspectNoFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("linkTo"); // the name is a link to this, if any
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "none.bin" << "" << "No such file";
    QTest::newRow("a folder") << "PROJECTS" << "" << "Is a folder";
#ifdef Q_OS_LINUX
    // Reports the size 0 and never ends.
    QTest::newRow("endless device") << "zero.bin" << "/dev/zero"
                                    << "more than 1048576 bytes, far too large for a configuration image.";
#endif
}

void CliOutputsTest::inspectNoFile()
{
    QFETCH(QString, name);
    QFETCH(QString, linkTo);
    QFETCH(QString, reason);
    TestAppDir app;
    app.mkpath(QStringLiteral("PROJECTS"));
    if (!linkTo.isEmpty())
        QVERIFY(QFile::link(linkTo, app.filePath(name)));
    const CliRun run = runCli(app, {QStringLiteral("inspect"), app.filePath(name)});
    QCOMPARE(run.status, 1);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.message(), shownPath(app, name) + ": " + reason);
}

void CliOutputsTest::gsdmlWritesTheFile_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    const QString today = GsdmlFileName::fixedPart2(QDate::currentDate());
    QTest::newRow("today, beside the configuration")
        << QStringList{} << "PROJECTS/Plant A" << "GSDML-V2.31-Norvane-GX40215" + today;
    QTest::newRow("user part and date") << QStringList{"--user-part", "line2", "--date", "20240305"}
                                        << "PROJECTS/Plant A" << "GSDML-V2.31-Norvane-GX40215_line2-20240305.xml";
    QTest::newRow("user part with its underscore") << QStringList{"--user-part", "_line2", "--date", "20241225"}
                                                   << "PROJECTS/Plant A"
                                                   << "GSDML-V2.31-Norvane-GX40215_line2-20241225.xml";
    QTest::newRow("blank user part") << QStringList{"--user-part", "  ", "--date", "20240305"} << "PROJECTS/Plant A"
                                     << "GSDML-V2.31-Norvane-GX40215-20240305.xml";
    QTest::newRow("other folder") << QStringList{"--dir", "@/export", "--date", "20240305"} << "export"
                                  << "GSDML-V2.31-Norvane-GX40215-20240305.xml";
}

void CliOutputsTest::gsdmlWritesTheFile()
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
    QCOMPARE(written, GsdmlWriter::render(GsdmlWriter::Values{10, 20, QStringLiteral("abc")}));
}

void CliOutputsTest::gsdmlReplacesOnlyWhenForced()
{
    TestAppDir app;
    createPlant(app);
    const QString file = QStringLiteral("PROJECTS/Plant A/GSDML-V2.31-Norvane-GX40215-20240305.xml");
    app.write(file, "an older description");
    const QStringList arguments{QStringLiteral("gsdml"), plant, QStringLiteral("--date"), QStringLiteral("20240305")};

    const CliRun refused = runCli(app, arguments);
    QCOMPARE(refused.status, 1);
    QCOMPARE(refused.message(), shownPath(app, file) + ": the file already exists; --force replaces it.");
    QCOMPARE(app.read(file), QByteArray("an older description"));

    const CliRun forced = runCli(app, arguments + QStringList{QStringLiteral("--force")});
    QCOMPARE(forced.status, 0);
    QCOMPARE(app.read(file), GsdmlWriter::render(GsdmlWriter::Values()));
}

void CliOutputsTest::gsdmlRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("separator in the user part") << plant << QStringList{"--user-part", "../x"}
                                                << GsdmlFileName::userPartRefusal();
    QTest::newRow("backslash in the user part") << plant << QStringList{"--user-part", "a\\b"}
                                                << GsdmlFileName::userPartRefusal();
    QTest::newRow("folder missing") << plant << QStringList{"--dir", "@/missing"}
                                    << QDir::toNativeSeparators("/missing/GSDML-V2.31-Norvane-GX40215");
    QTest::newRow("no such configuration") << "Plant B" << QStringList{} << "Error! Project not Valid";
}

void CliOutputsTest::gsdmlRefusals()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    TestAppDir app;
    createPlant(app);
    options.replaceInStrings(QStringLiteral("@"), app.path());
    const CliRun run = runCli(app, QStringList{QStringLiteral("gsdml"), name} + options);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(QDir(app.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"PROJECTS"});
    QVERIFY(QDir(app.filePath(QStringLiteral("PROJECTS/Plant A"))).entryList(QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(CliOutputsTest)
#include "tst_cli_outputs.moc"
