#include "CliRun.h"
#include "context/FileTransaction.h"
#include "context/WriterLock.h"
#include "params/ParGenDocument.h"
#include "support/ParGenFixture.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

// The tool beside other writers: one writer at a time, an import that died is
// rolled back by the next command, and the commands that only read write nothing.
class tst_CliWriters : public TestCase
{
    Q_OBJECT

private slots:
    void writersWaitForTheLockThenRefuse_data();
    void writersWaitForTheLockThenRefuse();
    void concurrentSetsKeepEveryChange();
    void importKilledAtEveryWriteIsRolledBackByTheNextCommand();
    void readOnlyCommandsWriteNothing_data();
    void readOnlyCommandsWriteNothing();
};

namespace {

const QString plant = QStringLiteral("Plant A");
const QString parGen = QStringLiteral("PROJECTS/Plant A/ParGen.xml");

// Another program holding the lock of `appDir` until the test ends.
class LockHolder
{
public:
    explicit LockHolder(const QString &appDir)
    {
        m_process.start(QStringLiteral(CONTEXT_WRITER), {QStringLiteral("hold"), appDir});
        if (!m_process.waitForReadyRead(30000) || m_process.readLine().trimmed() != "locked")
            TestUi::fail(QStringLiteral("the lock holder did not take the lock: ") + m_process.readAllStandardError());
    }
    ~LockHolder()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
};

// Before the import: a configuration with its document, one without a
// document, one that lost its bin folder; the import creates two more.
void prepareFleet(const TestAppDir &app)
{
    createConfiguration(app, QStringLiteral("Line 1"), {"PROFINET_NAME_STA=old-1"});
    app.mkpath(QStringLiteral("PROJECTS/Line 2/bin"));
    app.write(QStringLiteral("PROJECTS/Line 3/ParGen.xml"),
              ParGenDocument::toXml(parGenValuesWith({"PROFINET_IP4=33"})));
}

const QByteArray fleetCsv = "configuration,PROFINET_IP4,PROFINET_NAME_STA\n"
                            "Line 1,11,new-1\nLine 2,12,new-2\nLine 3,13,new-3\nLine 4,14,new-4\nLine 5,15,new-5\n";

struct Killed
{
    bool crashed = false;
    QByteArray out;
};

Killed importKilledAt(const TestAppDir &app, const QString &csv, int killAt)
{
    QProcess writer;
    writer.start(QStringLiteral(IMPORT_WRITER), {app.path(), csv, QString::number(killAt)});
    if (!writer.waitForFinished(60000))
        TestUi::fail(QStringLiteral("the import did not end"));
    if (writer.exitStatus() == QProcess::NormalExit && writer.exitCode() != 0)
        TestUi::fail(QStringLiteral("the import failed: ") + writer.readAllStandardError());
    return {writer.exitStatus() == QProcess::CrashExit, writer.readAllStandardOutput().trimmed()};
}

} // namespace

void tst_CliWriters::writersWaitForTheLockThenRefuse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("set") << QStringList{"set", plant, "PROFINET_IP4=9"};
    QTest::newRow("import") << QStringList{"import", "-"};
    QTest::newRow("image") << QStringList{"image", plant};
}

void tst_CliWriters::writersWaitForTheLockThenRefuse()
{
    QFETCH(QStringList, arguments);
    TestAppDir app;
    createConfiguration(app, plant, {});
    const QMap<QString, QByteArray> before = filesBelow(app.path());
    const LockHolder holder(app.path());

    const CliRun reader = runCli(app, {QStringLiteral("show"), plant});
    QCOMPARE(reader.status, 0); // a reader never waits
    const CliRun run = runCli(app, arguments, "configuration,PROFINET_IP4\nPlant A,9\n");

    QCOMPARE(run.status, 1);
    QVERIFY2(
        run.message().startsWith(
            QStringLiteral("The application folder is in use: context_writer (process %1 on ").arg(holder.processId())),
        qPrintable(run.err));
    QVERIFY2(run.message().contains(QDir::toNativeSeparators(WriterLock::lockPath(app.path()))), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QMap<QString, QByteArray> after = filesBelow(app.path());
    after.remove(QStringLiteral("Talvero.lock"));
    QCOMPARE(after, before);
}

void tst_CliWriters::concurrentSetsKeepEveryChange()
{
    TestAppDir app;
    createConfiguration(app, plant, {});
    // The first writer's start (folders, languages) is done before.
    QCOMPARE(runCli(app, {QStringLiteral("set"), plant, QStringLiteral("PROFINET_IP1=11")}).status, 0);
    // A few writers of one element each, all at once, in some rounds (a lost
    // change needs an unlucky moment): every change must be there in the end.
    for (int round = 1; round <= 3; ++round) {
        const QStringList changes{QStringLiteral("PROFINET_IP2=%1").arg(round),
                                  QStringLiteral("PROFINET_IP3=%1").arg(round),
                                  QStringLiteral("MODBUS_SLAVE_IDDEVICE=%1").arg(round)};
        std::vector<std::unique_ptr<QProcess>> runs;
        for (const QString &change : changes) {
            runs.push_back(std::make_unique<QProcess>());
            runs.back()->start(cliProgram(),
                               {QStringLiteral("--app-dir"), app.path(), QStringLiteral("set"), plant, change});
        }
        for (const std::unique_ptr<QProcess> &run : runs) {
            QVERIFY(run->waitForFinished(60000));
            QVERIFY2(run->exitStatus() == QProcess::NormalExit && run->exitCode() == 0, run->readAllStandardError());
        }
        QCOMPARE(*ParGenDocument::fromXml(app.read(parGen)),
                 parGenValuesWith(QStringList{QStringLiteral("PROFINET_IP1=11")} + changes));
    }
}

void tst_CliWriters::importKilledAtEveryWriteIsRolledBackByTheNextCommand()
{
    int writes = 0;
    {
        TestAppDir app;
        prepareFleet(app);
        writes = importKilledAt(app, app.write(QStringLiteral("fleet.csv"), fleetCsv), -1).out.toInt();
    }
    // The journal, the two new folders with their bin, the bin Line 3 lacks,
    // five documents, removing the journal.
    QCOMPARE(writes, 1 + 5 + 5 + 1);

    for (int killAt = 0; killAt < writes; ++killAt) {
        const QByteArray at = "killed at write " + QByteArray::number(killAt);
        TestAppDir app;
        prepareFleet(app);
        const QString csv = app.write(QStringLiteral("fleet.csv"), fleetCsv);
        const QMap<QString, QByteArray> before = projectFiles(app);
        QVERIFY2(importKilledAt(app, csv, killAt).crashed, at);

        const CliRun next = runCli(app, {QStringLiteral("list")});

        QVERIFY2(next.status == 0, at);
        if (killAt == 0) {
            QVERIFY2(next.err.isEmpty(), at); // it died before its journal: nothing was written
        } else if (killAt == 1) {
            // Between its journal and its first write.
            QVERIFY2(next.err
                         == QLatin1String("An unfinished change of the application folder was found; every file "
                                          "was still as before it, so nothing needed undoing.\n"),
                     at + ": " + next.err.toUtf8());
        } else {
            QVERIFY2(
                next.err.startsWith(QLatin1String("An unfinished change of the application folder was rolled back:")),
                at + ": " + next.err.toUtf8());
        }
        QVERIFY2(projectFiles(app) == before, at);
        QVERIFY2(!QFileInfo::exists(FileTransaction::journalPath(app.path())), at);

        // Nothing half-made stands in the way of doing it again.
        const CliRun again = runCli(app, {QStringLiteral("import"), csv});
        QVERIFY2(again.status == 0, at + ": " + again.err.toUtf8());
        const CliRun images = runCli(app, {QStringLiteral("image"), QStringLiteral("--all")});
        QVERIFY2(images.status == 0 && images.outLines().size() == 5, at + ": " + images.err.toUtf8());
    }
}

void tst_CliWriters::readOnlyCommandsWriteNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("applicationFolder");
    for (const bool used : {true, false}) {
        const char *folder = used ? "application folder" : "other folder";
        QTest::addRow("list, %s", folder) << QStringList{"list"} << used;
        QTest::addRow("show, %s", folder) << QStringList{"show", plant} << used;
        QTest::addRow("export, %s", folder) << QStringList{"export"} << used;
        QTest::addRow("check, %s", folder) << QStringList{"check", "--all"} << used;
        QTest::addRow("strings, %s", folder) << QStringList{"strings"} << used;
        QTest::addRow("import --dry-run, %s", folder) << QStringList{"import", "-", "--dry-run"} << used;
    }
}

void tst_CliWriters::readOnlyCommandsWriteNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, applicationFolder);
    TestAppDir app;
    if (applicationFolder)
        createConfiguration(app, plant, {});
    else
        app.write(QStringLiteral("notes.txt"), "a folder the tool never used");
    const QMap<QString, QByteArray> before = filesBelow(app.path());

    const CliRun run = runCli(app, arguments, "configuration,PROFINET_IP4\nPlant A,9\n");

    QCOMPARE(filesBelow(app.path()), before);
    const QString note = QStringLiteral("The folder %1 is not an application folder: it holds neither PROJECTS nor "
                                        "Talvero.xml.\n")
                             .arg(QDir::toNativeSeparators(app.path()));
    QVERIFY2(run.err.startsWith(note) != applicationFolder, qPrintable(run.err));
    if (applicationFolder)
        QVERIFY2(run.status == 0 || arguments.constFirst() == QLatin1String("check"), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(tst_CliWriters)
#include "tst_cli_writers.moc"
