#include "FleetChange.h"
#include "FolderState.h"
#include "context/WriterLock.h"
#include "support/FileSizeLimit.h"
#include "support/TestApp.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Before the change: Line 1 with its parameter document, Line 2 without, Line 3
// without its bin folder; Line 4 and Line 5 are the change's to create.
void prepareFleet(const TestAppDir &app)
{
    app.write(QStringLiteral("PROJECTS/Line 1/ParGen.xml"), "<Par_Gen>old 1, kept byte for byte\r\n</Par_Gen>");
    app.mkpath(QStringLiteral("PROJECTS/Line 1/bin"));
    app.mkpath(QStringLiteral("PROJECTS/Line 2/bin"));
    app.write(QStringLiteral("PROJECTS/Line 3/ParGen.xml"), "<Par_Gen>old 3</Par_Gen>");
    app.write(QStringLiteral("Talvero.xml"), "<Conf_Settings/>");
}

struct Run
{
    bool killed = false;
    QByteArray out;
};

// The change in another process, killed at write `killAt` (-1: never).
Run runChange(const QString &appDir, int killAt)
{
    QProcess writer;
    writer.start(QStringLiteral(CONTEXT_WRITER), {QStringLiteral("change"), appDir, QString::number(killAt)});
    if (!writer.waitForFinished(60000))
        TestUi::fail(QStringLiteral("the writer did not end"));
    if (writer.exitStatus() == QProcess::NormalExit && writer.exitCode() != 0)
        TestUi::fail(QStringLiteral("the change failed: ") + writer.readAllStandardError());
    return {writer.exitStatus() == QProcess::CrashExit, writer.readAllStandardOutput().trimmed()};
}

// The journal, the five folders the fleet lacks, the five documents and removing the journal.
constexpr int fleetWrites = 1 + 5 + 5 + 1;

QString journalOf(const TestAppDir &app) { return FileTransaction::journalPath(app.path()); }

} // namespace

// A change of many files, all or nothing, also when the process dies.
class tst_FileTransaction : public TestCase
{
    Q_OBJECT

private slots:
    void completeChangeWritesEverything();
    void killedAtEveryWriteRollsBackToTheStateBefore();
    void rollBackLeavesWhatOthersChanged_data();
    void rollBackLeavesWhatOthersChanged();
    void failedWriteUndoesTheOthers();
    void failedRestoreIsKeptForTheNextStart();
    void journalThatCannotBeFollowed_data();
    void journalThatCannotBeFollowed();
    void noJournalMeansNoWrite();
    void noChangeWhileAnotherIsUnfinished();
    void liveWritersJournalIsLeftToIt();
};

void tst_FileTransaction::completeChangeWritesEverything()
{
    TestAppDir app;
    prepareFleet(app);

    const Run run = runChange(app.path(), -1);

    QVERIFY(!run.killed);
    for (int line = 1; line <= 5; ++line) {
        const QString dir = FleetChange::projectDir(app.path(), line);
        QVERIFY(QFileInfo(dir + QStringLiteral("/bin")).isDir());
        QFile document(dir + QStringLiteral("/ParGen.xml"));
        QVERIFY(document.open(QIODevice::ReadOnly));
        QCOMPARE(document.readAll(), FleetChange::newDocument(line));
    }
    QVERIFY(!QFileInfo::exists(journalOf(app)));
    QVERIFY(!QFileInfo::exists(WriterLock::lockPath(app.path())));
}

void tst_FileTransaction::killedAtEveryWriteRollsBackToTheStateBefore()
{
    int writes = 0;
    {
        TestAppDir app;
        prepareFleet(app);
        writes = runChange(app.path(), -1).out.toInt();
    }
    QCOMPARE(writes, fleetWrites);

    for (int killAt = 0; killAt < writes; ++killAt) {
        TestAppDir app;
        prepareFleet(app);
        const QMap<QString, QByteArray> before = folderState(app.path());
        QVERIFY2(runChange(app.path(), killAt).killed, qPrintable(QString::number(killAt)));

        // The next command: the dead writer's lock is taken over.
        const Rollback rollback = FileTransaction::recoverAtStart(app.path(), 1s);

        const QString at = QStringLiteral("killed at write %1: %2").arg(killAt).arg(rollback.message());
        QCOMPARE(rollback.found, killAt > 0);
        QVERIFY2(rollback.complete, qPrintable(at));
        QVERIFY2(folderState(app.path()) == before, qPrintable(at));
        // Killed between its journal and its first write: found, with nothing to put back.
        QCOMPARE(rollback.lines.isEmpty(), killAt <= 1);
        if (rollback.found && rollback.lines.isEmpty())
            QVERIFY2(rollback.message().endsWith(QStringLiteral("nothing needed undoing.")), qPrintable(at));
    }
}

void tst_FileTransaction::rollBackLeavesWhatOthersChanged_data()
{
    QTest::addColumn<QString>("changed"); // relative to the application folder
    QTest::addColumn<QString>("leftBehind");
    QTest::newRow("a file it replaced") << "PROJECTS/Line 1/ParGen.xml"
                                        << "PROJECTS/Line 1/ParGen.xml";
    QTest::newRow("a file it created") << "PROJECTS/Line 2/ParGen.xml"
                                       << "PROJECTS/Line 2/ParGen.xml";
    QTest::newRow("a file in a folder it created") << "PROJECTS/Line 4/notes.txt"
                                                   << "PROJECTS/Line 4";
}

void tst_FileTransaction::rollBackLeavesWhatOthersChanged()
{
    QFETCH(QString, changed);
    QFETCH(QString, leftBehind);
    TestAppDir app;
    prepareFleet(app);
    QMap<QString, QByteArray> expected = folderState(app.path());
    // Killed just before its journal went: every write was made.
    QVERIFY(runChange(app.path(), fleetWrites - 1).killed);
    app.write(changed, "someone else's");

    const Rollback rollback = FileTransaction::recoverAtStart(app.path(), 1s);

    QVERIFY(rollback.found);
    QVERIFY(!rollback.complete);
    QStringList left = rollback.lines;
    left.removeIf([](const QString &line) { return !line.startsWith(QLatin1String("left ")); });
    QCOMPARE(left.size(), 1);
    QVERIFY2(left.constFirst().contains(QDir::toNativeSeparators(app.filePath(leftBehind)) + QStringLiteral(": ")),
             qPrintable(rollback.message()));
    QVERIFY2(rollback.message().contains(QStringLiteral("could not be rolled back completely")),
             qPrintable(rollback.message()));
    // All else as before; what was left is reported once, not again.
    expected.insert(changed, "someone else's");
    if (leftBehind != changed)
        expected.insert(leftBehind, "<folder>");
    QVERIFY(folderState(app.path()) == expected);
    QVERIFY(!QFileInfo::exists(journalOf(app)));
    QVERIFY(!FileTransaction::recoverAtStart(app.path(), 1s).found);
}

void tst_FileTransaction::failedWriteUndoesTheOthers()
{
    TestAppDir app;
    prepareFleet(app);
    const QMap<QString, QByteArray> before = folderState(app.path());
    const Result<WriterLock> lock = WriterLock::take(app.path(), 0s);
    QVERIFY(lock.ok());
    FileTransaction change(*lock);
    FleetChange::plan(change, app.path());
    // Its folder is never made: the last write fails.
    const QString unreachable = app.filePath(QStringLiteral("PROJECTS/Line 6/ParGen.xml"));
    change.writeFile(unreachable, "x");

    const Result<void> done = change.commit();

    QVERIFY(!done);
    QVERIFY2(done.error().contains(QDir::toNativeSeparators(unreachable)), qPrintable(done.error()));
    QVERIFY(folderState(app.path()) == before);
}

void tst_FileTransaction::failedRestoreIsKeptForTheNextStart()
{
#ifdef Q_OS_UNIX
    TestAppDir app;
    prepareFleet(app);
    const QByteArray large(4096, 'p');
    app.write(QStringLiteral("PROJECTS/Line 1/ParGen.xml"), large);
    const QMap<QString, QByteArray> before = folderState(app.path());
    QVERIFY(runChange(app.path(), fleetWrites - 1).killed);
    {
        // A full disk while it rolls back: the large file cannot be put back.
        FileSizeLimit full(1024);
        QVERIFY(full.isActive());
        const Rollback rollback = FileTransaction::recoverAtStart(app.path(), 1s);
        QVERIFY(rollback.found);
        QVERIFY(!rollback.complete);
        const QString line1 = QDir::toNativeSeparators(app.filePath(QStringLiteral("PROJECTS/Line 1/ParGen.xml")));
        QVERIFY2(rollback.lines.filter(QStringLiteral("could not put back ") + line1).size() == 1,
                 qPrintable(rollback.message()));
    }
    QVERIFY(QFileInfo::exists(journalOf(app)));

    const Rollback retried = FileTransaction::recoverAtStart(app.path(), 1s);

    QVERIFY(retried.found);
    QVERIFY2(retried.complete, qPrintable(retried.message()));
    QVERIFY(folderState(app.path()) == before);
#else
    QSKIP("a file size limit needs POSIX");
#endif
}

void tst_FileTransaction::journalThatCannotBeFollowed_data()
{
    QTest::addColumn<QByteArray>("journal");
    QTest::newRow("not JSON") << QByteArray("{\"steps\": [");
    QTest::newRow("a file outside the folder")
        << QByteArray("{\"steps\":[{\"file\":\"../outside\",\"before\":null,\"after\":\"") + QByteArray(64, 'a')
            + "\"}]}";
    QTest::newRow("an absolute folder") << QByteArray("{\"steps\":[{\"folder\":\"/tmp\"}]}");
    QTest::newRow("no record of what was written")
        << QByteArray("{\"steps\":[{\"file\":\"PROJECTS/Line 1/ParGen.xml\",\"before\":null}]}");
}

void tst_FileTransaction::journalThatCannotBeFollowed()
{
    QFETCH(QByteArray, journal);
    TestAppDir root;
    root.write(QStringLiteral("outside"), "not the application's");
    const QString appDir = root.filePath(QStringLiteral("app"));
    root.write(QStringLiteral("app/PROJECTS/Line 1/ParGen.xml"), "kept");
    root.write(QStringLiteral("app/Talvero.journal"), journal);
    const QMap<QString, QByteArray> before = folderState(root.path());

    const Rollback rollback = FileTransaction::recoverAtStart(appDir, 1s);

    QVERIFY(rollback.found);
    QVERIFY(!rollback.complete);
    QVERIFY2(rollback.message().contains(QDir::toNativeSeparators(FileTransaction::journalPath(appDir))),
             qPrintable(rollback.message()));
    QVERIFY(folderState(root.path()) == before);
}

void tst_FileTransaction::noJournalMeansNoWrite()
{
    TestAppDir app;
    prepareFleet(app);
    const QMap<QString, QByteArray> before = folderState(app.path());

    const Rollback rollback = FileTransaction::recoverAtStart(app.path(), 1s);

    QVERIFY(!rollback.found);
    QVERIFY(rollback.complete);
    QVERIFY(folderState(app.path()) == before);
}

void tst_FileTransaction::noChangeWhileAnotherIsUnfinished()
{
    TestAppDir app;
    prepareFleet(app);
    QVERIFY(runChange(app.path(), 2).killed);
    const Result<WriterLock> lock = WriterLock::take(app.path(), 0s);
    QVERIFY(lock.ok());
    const QMap<QString, QByteArray> unfinished = folderState(app.path());
    FileTransaction change(*lock);
    change.writeFile(app.filePath(QStringLiteral("PROJECTS/Line 2/ParGen.xml")), "x");

    const Result<void> done = change.commit();

    QVERIFY(!done);
    QVERIFY2(done.error().contains(QStringLiteral("unfinished")), qPrintable(done.error()));
    QVERIFY(folderState(app.path()) == unfinished);
}

void tst_FileTransaction::liveWritersJournalIsLeftToIt()
{
    TestAppDir app;
    prepareFleet(app);
    const QMap<QString, QByteArray> before = folderState(app.path());
    QVERIFY(runChange(app.path(), 3).killed);
    const QMap<QString, QByteArray> unfinished = folderState(app.path());
    {
        // A writer that is alive: the journal is taken for its own.
        const Result<WriterLock> writer = WriterLock::take(app.path(), 0s);
        QVERIFY(writer.ok());

        const Rollback skipped = FileTransaction::recoverAtStart(app.path(), 100ms);

        QVERIFY(skipped.found);
        const QString message = skipped.message();
        QVERIFY2(message.contains(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("skipped")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("rolled back")), qPrintable(message));
        QVERIFY(folderState(app.path()) == unfinished);
    }

    const Rollback rollback = FileTransaction::recoverAtStart(app.path(), 1s);

    QVERIFY(rollback.found);
    QVERIFY2(rollback.complete && rollback.busyWriter.isEmpty(), qPrintable(rollback.message()));
    QVERIFY(folderState(app.path()) == before);
}

QTEST_GUILESS_MAIN(tst_FileTransaction)
#include "tst_filetransaction.moc"
