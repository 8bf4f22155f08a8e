/*
 * Checks how a bank image built from a parameter document reaches the disk: it replaces the old
 * file, or on failure leaves it as it was. buildAndSaveBankFile is judged against Build_Image,
 * which gives the bytes for the same document, and by the error texts and folder contents it
 * leaves behind. A missing document counts as valid input with default parameters, whereas a
 * malformed or unreadable one is an error. Each test sets up its files in a TestAppDir of its own.
 */
#include "common/XmlValues.h"
#include "image/BankFile.h"
#include "image/BankImage.h"
#include "image/BankParameters.h"
#include "support/TestApp.h"
#include "support/UnreadableFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {
const QByteArray Document = "<Par_Gen><PROFINET_IP4>10</PROFINET_IP4></Par_Gen>";
const QByteArray OldImage = "the image of the previous press";
} // namespace

class tst_BankFile : public TestCase
{
    Q_OBJECT

private slots:
    void replacesTheBankFile();
    void malformedDocumentLeavesTheBankFile();
    void reportsAnUnwritableBankFile_data();
    void reportsAnUnwritableBankFile();
    void tellsAMissingFromAnUnreadableDocument_data();
    void tellsAMissingFromAnUnreadableDocument();
};

void tst_BankFile::replacesTheBankFile()
{
    TestAppDir dir;
    const QString parGen = dir.write("P/ParGen.xml", Document);
    const QString bank = dir.write("P/bin/bank.bin", OldImage);

    QVERIFY(buildAndSaveBankFile(parGen, bank));
    const QByteArray first = dir.read("P/bin/bank.bin");
    QCOMPARE(first, Build_Image(parGen).value());
    QCOMPARE(first.size(), 2048);

    // The second run writes over a full image instead of the short old text and has to give the
    // same bytes. The listing, hidden files included, then shows that no temporary file stays
    // beside bank.bin.
    QVERIFY(buildAndSaveBankFile(parGen, bank));
    QCOMPARE(dir.read("P/bin/bank.bin"), first);
    QCOMPARE(QDir(dir.filePath("P/bin")).entryList(QDir::Files | QDir::Hidden), QStringList{"bank.bin"});
}

void tst_BankFile::malformedDocumentLeavesTheBankFile()
{
    TestAppDir dir;
    const QByteArray malformed = "<Par_Gen><PROFINET_IP1>10</Par_Gen>";
    const QString parGen = dir.write("P/ParGen.xml", malformed);
    const QString bank = dir.write("P/bin/bank.bin", OldImage);

    // Parsing the same bytes directly gives the parser's message, so the test doesn't depend on
    // its wording.
    const Result<XmlValues> parsed = XmlValues::parse(malformed);
    QVERIFY(!parsed);
    const Result<void> saved = buildAndSaveBankFile(parGen, bank);
    QVERIFY(!saved);
    // The file is named before the parser's text.
    QCOMPARE(saved.error(), QDir::toNativeSeparators(parGen) + QStringLiteral(": ") + parsed.error());
    QCOMPARE(dir.read("P/bin/bank.bin"), OldImage);
    QVERIFY(!Build_Image(parGen));
}

void tst_BankFile::reportsAnUnwritableBankFile_data()
{
    QTest::addColumn<QString>("occupant"); // what lies where bank.bin should be
    // Writing kept.txt turns bank.bin into a folder that isn't empty. The other row creates P
    // without bin.
    QTest::newRow("folder in its place") << "P/bin/bank.bin/kept.txt";
    QTest::newRow("bin folder missing") << "P/other.txt";
}

void tst_BankFile::reportsAnUnwritableBankFile()
{
    QFETCH(QString, occupant);
    TestAppDir dir;
    const QString parGen = dir.write("P/ParGen.xml", Document);
    dir.write(occupant, OldImage);
    const QString bank = dir.filePath("P/bin/bank.bin");

    const Result<void> saved = buildAndSaveBankFile(parGen, bank);
    QVERIFY(!saved);
    QVERIFY2(saved.error().contains(QDir::toNativeSeparators(bank)), qPrintable(saved.error()));
    QVERIFY(!QFileInfo(bank).isFile());
    QCOMPARE(dir.read(occupant), OldImage);
    // The second path part is what the occupant adds to P: bin for the first row, other.txt for
    // the second. An exact match of the listing also shows that a missing bin folder isn't
    // created.
    QStringList untouched{"ParGen.xml", occupant.section(u'/', 1, 1)};
    untouched.sort();
    QCOMPARE(QDir(dir.filePath("P")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             untouched);
}

void tst_BankFile::tellsAMissingFromAnUnreadableDocument_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("read") << "read";
    for (const QString &kind : UnreadableFile::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void tst_BankFile::tellsAMissingFromAnUnreadableDocument()
{
    QFETCH(QString, kind);
    TestAppDir dir;
    const QString parGen = dir.filePath("P/ParGen.xml");
    const QString bank = dir.write("P/bin/bank.bin", OldImage);
    QString reason;
    if (kind == QLatin1String("read"))
        dir.write("P/ParGen.xml", "<?xml version=\"1.0\"?>\n" + Document);
    else if (kind != QLatin1String("missing"))
        reason = UnreadableFile::make(kind, parGen);

    const Result<BuiltImage> built = buildImage(parGen);

    if (!reason.isEmpty()) {
        QVERIFY(!built);
        QVERIFY2(built.error().startsWith(QDir::toNativeSeparators(parGen) + QStringLiteral(": ") + reason),
                 qPrintable(built.error()));
        QVERIFY(!buildAndSaveBankFile(parGen, bank));
        QCOMPARE(dir.read("P/bin/bank.bin"), OldImage);
        return;
    }
    QVERIFY2(built, qPrintable(built.error()));
    QCOMPARE(built->parGenExists, kind == QLatin1String("read"));
    // Defaults are expected for the missing document alone. The one that is read sets PROFINET_IP4
    // to 10, so its image has to differ.
    QCOMPARE(built->image == Serialize_Image(Reset_Parameters()), kind == QLatin1String("missing"));
}

QTEST_GUILESS_MAIN(tst_BankFile)
#include "tst_bankfile.moc"
