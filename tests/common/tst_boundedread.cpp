#include "common/BoundedRead.h"
#include "support/TestApp.h"

#include <QFile>
#include <QTest>

// Reading never goes past the bound plus one byte, whatever size the file
// reports.
class tst_BoundedRead : public TestCase
{
    Q_OBJECT

private slots:
    void readsAtMostTheBoundPlusOne_data();
    void readsAtMostTheBoundPlusOne();
};

void tst_BoundedRead::readsAtMostTheBoundPlusOne_data()
{
    QTest::addColumn<QString>("source"); // a size to write, or a path
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<qint64>("read");
    QTest::newRow("empty file") << "0" << qint64(10) << qint64(0);
    QTest::newRow("one below the bound") << "9" << qint64(10) << qint64(9);
    QTest::newRow("at the bound") << "10" << qint64(10) << qint64(10);
    QTest::newRow("one past the bound") << "11" << qint64(10) << qint64(11);
    QTest::newRow("far past the bound") << "300000" << qint64(70000) << qint64(70001);
#ifdef Q_OS_LINUX
    // Devices and /proc files report the size 0.
    QTest::newRow("endless device") << "/dev/zero" << qint64(100000) << qint64(100001);
    QTest::newRow("file reporting no size") << "/proc/self/cmdline" << qint64(1 << 20) << qint64(-1);
#endif
}

void tst_BoundedRead::readsAtMostTheBoundPlusOne()
{
    QFETCH(QString, source);
    QFETCH(qint64, limit);
    QFETCH(qint64, read);
    TestAppDir dir;
    QString path = source;
    if (!source.startsWith(u'/'))
        path = dir.write(QStringLiteral("file"), QByteArray(source.toInt(), 'x'));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));

    const Result<QByteArray> bytes = readBounded(file, limit);

    QVERIFY(bytes);
    if (read >= 0)
        QCOMPARE(bytes->size(), read);
    else
        QVERIFY(!bytes->isEmpty() && bytes->size() <= limit); // all of it, though the size said 0
}

QTEST_GUILESS_MAIN(tst_BoundedRead)
#include "tst_boundedread.moc"
