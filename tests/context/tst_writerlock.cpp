/*
 * Checks that WriterLock lets one writer at a time into an application folder, both against
 * another process and within a single one. Holder starts the helper program and its constructor
 * returns once that program has reported the lock, so the test can then call WriterLock::take() on
 * a folder known to be occupied. The tests declare their TestAppDir before the holder or the lock,
 * so the folder object is destroyed last.
 */
#include "context/WriterLock.h"
#include "support/TestApp.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Another process that holds the lock of `appDir` until it is killed.
class Holder
{
public:
    explicit Holder(const QString &appDir)
    {
        // CONTEXT_WRITER has to expand to a string literal, because QStringLiteral works at
        // compile time.
        m_process.start(QStringLiteral(CONTEXT_WRITER), {QStringLiteral("hold"), appDir});
        // Blocking on the helper's first output ensures the lock is held before the constructor
        // returns; trimmed() drops the line ending, which differs between platforms.
        if (!m_process.waitForReadyRead(30000) || m_process.readLine().trimmed() != "locked")
            TestUi::fail(QStringLiteral("the holder did not take the lock: ") + m_process.readAllStandardError());
    }
    ~Holder() { kill(); }
    // QProcess gives 0 once the process has ended, so read this before kill().
    qint64 pid() const { return m_process.processId(); }
    // Ends it at once: a dead holder leaves its lock file behind.
    void kill()
    {
        m_process.kill();
        // Without this wait the next take() could still meet a living owner.
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

} // namespace

// One writer at a time per application folder.
class tst_WriterLock : public TestCase
{
    Q_OBJECT

private slots:
    void secondWriterIsRefusedNamingTheHolder();
    void lockOfADeadProcessIsTakenOver();
    void releasedAtTheEndOfTheWrite();
    void cannotBeTaken_data();
    void cannotBeTaken();
};

void tst_WriterLock::secondWriterIsRefusedNamingTheHolder()
{
    TestAppDir app;
    Holder holder(app.path());
    QElapsedTimer timer;
    // Started after the holder is ready, so the helper's start-up does not count as waiting.
    timer.start();

    const Result<WriterLock> lock = WriterLock::take(app.path(), 300ms);

    QVERIFY(!lock);
    // The bound lies 50 ms under the 300 ms asked for, which tolerates a slightly early wake-up.
    QVERIFY2(timer.elapsed() >= 250, "it waited for the holder");
    QVERIFY2(timer.elapsed() < 10000, "the wait is bounded");
    QVERIFY2(lock.error().contains(QStringLiteral("process %1").arg(holder.pid())), qPrintable(lock.error()));
    QVERIFY2(lock.error().contains(QStringLiteral("context_writer")), qPrintable(lock.error()));
#ifdef Q_OS_WIN
    // The lock names the computer's NetBIOS name there: the host name in capitals.
    const Qt::CaseSensitivity hostCase = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity hostCase = Qt::CaseSensitive;
#endif
    QVERIFY2(lock.error().contains(QSysInfo::machineHostName(), hostCase), qPrintable(lock.error()));
}

void tst_WriterLock::lockOfADeadProcessIsTakenOver()
{
    TestAppDir app;
    Holder holder(app.path());
    holder.kill();
    // Without a leftover file the take() below would succeed in an unlocked folder and prove
    // nothing about taking over.
    QVERIFY(QFileInfo::exists(WriterLock::lockPath(app.path())));

    const Result<WriterLock> lock = WriterLock::take(app.path(), 0ms);

    QVERIFY2(lock.ok(), qPrintable(lock.error()));
}

void tst_WriterLock::releasedAtTheEndOfTheWrite()
{
    TestAppDir app;
    {
        // The end of the inner block destroys `first`, and that alone releases the lock; the
        // checks after the block rely on it.
        const Result<WriterLock> first = WriterLock::take(app.path(), 0ms);
        QVERIFY(first.ok());
        QCOMPARE(first->appDir(), app.path());
        // A second writer in the same process waits like any other.
        QVERIFY(!WriterLock::take(app.path(), 100ms).ok());
    }
    QVERIFY(!QFileInfo::exists(WriterLock::lockPath(app.path())));
    QVERIFY(WriterLock::take(app.path(), 0ms).ok());
}

void tst_WriterLock::cannotBeTaken_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder where the lock file goes") << "folder"
                                                       << "not a regular file";
    QTest::newRow("no application folder") << "missing"
                                           << "Cannot create the lock file";
}

void tst_WriterLock::cannotBeTaken()
{
    QFETCH(QString, situation);
    QFETCH(QString, reason);
    TestAppDir app;
    QString appDir = app.path();
    // A directory with the lock file's own name occupies its place; the other row uses a path that
    // is not created here.
    if (situation == QLatin1String("folder"))
        app.mkpath(QFileInfo(WriterLock::lockPath(appDir)).fileName());
    else
        appDir = app.filePath(QStringLiteral("missing"));

    const Result<WriterLock> lock = WriterLock::take(appDir, 100ms);

    QVERIFY(!lock);
    QVERIFY2(lock.error().contains(reason), qPrintable(lock.error()));
}

QTEST_GUILESS_MAIN(tst_WriterLock)
#include "tst_writerlock.moc"
