#include "common/AtomicFile.h"
#include "support/FileSizeLimit.h"
#include "support/TestApp.h"
#include "support/UnreadableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QTest>

class tst_AtomicFile : public TestCase
{
    Q_OBJECT

private slots:
    void replacesTheWholeFile();
    void failureKeepsThePreviousFile();
    void failureInAMissingFolder();
    void shortWriteKeepsThePreviousFile();
    void onlyARegularFileOrALinkInItsFolderIsReplaced_data();
    void onlyARegularFileOrALinkInItsFolderIsReplaced();
};

void tst_AtomicFile::replacesTheWholeFile()
{
    TestAppDir dir;
    dir.write(QStringLiteral("a.bin"), "a much longer previous content");
    QVERIFY(writeFileAtomically(dir.filePath(QStringLiteral("a.bin")), "new"));
    QCOMPARE(dir.read(QStringLiteral("a.bin")), QByteArray("new"));
}

void tst_AtomicFile::failureKeepsThePreviousFile()
{
    // A folder standing where the file should be: fails as root too.
    TestAppDir dir;
    dir.mkpath(QStringLiteral("target"));
    dir.write(QStringLiteral("target/inside"), "kept");
    const Result<void> result = writeFileAtomically(dir.filePath(QStringLiteral("target")), "new");
    QVERIFY(!result);
    QVERIFY(!result.error().isEmpty());
    QCOMPARE(dir.read(QStringLiteral("target/inside")), QByteArray("kept"));
}

void tst_AtomicFile::failureInAMissingFolder()
{
    TestAppDir dir;
    const Result<void> result = writeFileAtomically(dir.filePath(QStringLiteral("missing/file.xml")), "x");
    QVERIFY(!result);
    QVERIFY2(result.error().contains(QStringLiteral("file.xml")), qPrintable(result.error()));
    QVERIFY(!dir.exists(QStringLiteral("missing")));
}

void tst_AtomicFile::shortWriteKeepsThePreviousFile()
{
#ifdef Q_OS_UNIX
    TestAppDir dir;
    const QString path = dir.write("a.xml", "previous");
    Result<void> result = Result<void>::success(); // replaced by the write below
    {
        FileSizeLimit limit(64);
        QVERIFY(limit.isActive());
        result = writeFileAtomically(path, QByteArray(700, 'n'));
    }
    QVERIFY(!result.ok());
    QVERIFY2(result.error().contains("File too large"), qPrintable(result.error()));
    QCOMPARE(dir.read("a.xml"), QByteArray("previous"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.xml"});
#else
    QSKIP("needs a file size limit");
#endif
}

void tst_AtomicFile::onlyARegularFileOrALinkInItsFolderIsReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal"); // empty: written
#ifdef Q_OS_UNIX
    // Windows has no FIFOs or sockets in folders, and QFile::link makes a shortcut there.
    const QString outside = QStringLiteral("it is a symbolic link to a place outside its folder");
    QTest::newRow("link to a file outside") << "link out" << outside;
    QTest::newRow("dangling link to outside") << "dangling out" << outside;
    QTest::newRow("link to a link outside") << "chain out" << outside;
    QTest::newRow("link loop") << "loop" << outside;
    QTest::newRow("link to a file beside it") << "link beside" << QString();
    QTest::newRow("dangling link beside it") << "dangling beside" << QString();
    QTest::newRow("FIFO") << "FIFO"
                          << "it is not a regular file";
    QTest::newRow("socket") << "socket"
                            << "it is not a regular file";
#endif
    QTest::newRow("folder") << "folder"
                            << "it is a folder";
}

void tst_AtomicFile::onlyARegularFileOrALinkInItsFolderIsReplaced()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    TestAppDir dir;
    const QString outsideFile = dir.write(QStringLiteral("elsewhere/secret"), "kept");
    const QString path = dir.filePath(QStringLiteral("Plant/ParGen.xml"));
    dir.mkpath(QStringLiteral("Plant"));
    const QString beside = dir.filePath(QStringLiteral("Plant/real.xml"));
    if (kind == QLatin1String("link out"))
        QVERIFY(QFile::link(outsideFile, path));
    else if (kind == QLatin1String("dangling out"))
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere/new")), path));
    else if (kind == QLatin1String("chain out"))
        QVERIFY(QFile::link(outsideFile, beside) && QFile::link(beside, path));
    else if (kind == QLatin1String("loop"))
        QVERIFY(QFile::link(path, beside) && QFile::link(beside, path));
    else if (kind == QLatin1String("link beside"))
        QVERIFY(dir.write(QStringLiteral("Plant/real.xml"), "old").size() && QFile::link(beside, path));
    else if (kind == QLatin1String("dangling beside"))
        QVERIFY(QFile::link(beside, path));
    else if (kind == QLatin1String("folder"))
        dir.mkpath(QStringLiteral("Plant/ParGen.xml"));
    else
        UnreadableFile::make(kind, path);

    const Result<void> result = writeFileAtomically(path, "new");

    QCOMPARE(dir.read(QStringLiteral("elsewhere/secret")), QByteArray("kept"));
    QVERIFY(!dir.exists(QStringLiteral("elsewhere/new")));
    if (refusal.isEmpty()) {
        QVERIFY2(result, qPrintable(result.error()));
        QCOMPARE(dir.read(QStringLiteral("Plant/real.xml")), QByteArray("new"));
        QVERIFY(QFileInfo(path).isSymLink());
    } else {
        QVERIFY(!result);
        QCOMPARE(result.error(),
                 QStringLiteral("Cannot create file %1: %2").arg(QDir::toNativeSeparators(path), refusal));
    }
}

QTEST_GUILESS_MAIN(tst_AtomicFile)
#include "tst_atomicfile.moc"
