#include "common/AtomicFile.h"
#include "support/FileSizeLimit.h"
#include "support/TestApp.h"

#include <QDir>

#include <QTest>

class tst_AtomicFile : public TestCase
{
    Q_OBJECT

private slots:
    void replacesTheWholeFile();
    void failureKeepsThePreviousFile();
    void failureInAMissingFolder();
    void shortWriteKeepsThePreviousFile();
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

QTEST_GUILESS_MAIN(tst_AtomicFile)
#include "tst_atomicfile.moc"
