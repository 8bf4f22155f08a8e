#include "common/AtomicFile.h"
#include "support/FileSizeLimit.h"
#include "support/TestApp.h"

#include <QDir>
#include <QTest>

class TestAtomicFile : public QObject
{
    Q_OBJECT

private slots:
    void replacesTheWholeFile();
    void shortWriteKeepsThePreviousFile();
};

void TestAtomicFile::replacesTheWholeFile()
{
    TestAppDir dir;
    const QString path = dir.write("a.xml", QByteArray(5000, 'x'));
    const WriteResult result = writeFileAtomically(path, "new");
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(dir.read("a.xml"), QByteArray("new"));
}

void TestAtomicFile::shortWriteKeepsThePreviousFile()
{
#ifdef Q_OS_UNIX
    TestAppDir dir;
    const QString path = dir.write("a.xml", "previous");
    WriteResult result;
    {
        FileSizeLimit limit(64);
        QVERIFY(limit.isActive());
        result = writeFileAtomically(path, QByteArray(700, 'n'));
    }
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains("File too large"), qPrintable(result.error));
    QCOMPARE(dir.read("a.xml"), QByteArray("previous"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.xml"});
#else
    QSKIP("needs a file size limit");
#endif
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
