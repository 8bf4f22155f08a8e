/*
 * Runs the fleet import in its two steps, first a plan built from CSV bytes and then a write of
 * the planned rows under the writer lock. The tests share one small CSV and extend it by a line
 * where they need a bad row or a third configuration. They look at the disk after each step: a
 * plan must leave it untouched, and a write that fails must leave it as it was.
 */
#include "context/AppContext.h"
#include "context/WriterLock.h"
#include "shell/FleetImport.h"
#include "support/ParGenFixture.h"
#include "support/TestApp.h"

#include <QDir>
#include <QTest>

using namespace std::chrono_literals;

// The fleet import as the windows would call it: a plan, then one write.
class tst_FleetImport : public TestCase
{
    Q_OBJECT

private slots:
    void planThenWrite();
    void planRefusesWithoutWriting();
    void writePutsBackWhatItMadeWhenAStepFails();
};

namespace {

// Parity appears once as a word and once as a number; EVEN ends up as 2 in the written file. The
// line break at the end lets a test append another row directly.
const QByteArray fleet = "configuration,PROFINET_IP4,MODBUS_SLAVE_PARITY\nLine 1,11,EVEN\nLine 2,12,0\n";

// The context of a window on `app`, with the built-in texts.
std::unique_ptr<AppContext> contextOf(const TestAppDir &app)
{
    // The built-in texts are loaded so that the compared error messages do not depend on a
    // language file.
    auto context = std::make_unique<AppContext>(app.path());
    context->strings().Load_Default_Strings();
    return context;
}

} // namespace

void tst_FleetImport::planThenWrite()
{
    TestAppDir app;
    createConfiguration(app, QStringLiteral("Line 2"), {"PROFINET_NAME_STA=kept"});
    const std::unique_ptr<AppContext> context = contextOf(app);

    const Result<QList<FleetImport::Row>> rows = FleetImport::plan(*context, QStringLiteral("fleet.csv"), fleet);
    QVERIFY2(rows, qPrintable(rows.error()));
    QCOMPARE(rows->size(), 2);
    QCOMPARE(rows->at(0).line, 2);
    QVERIFY(rows->at(0).create);
    QVERIFY(!rows->at(1).create);
    QVERIFY(!app.exists(QStringLiteral("PROJECTS/Line 1")));

    // Zero seconds means no waiting for another holder. The write is handed the lock, so the
    // caller has to take it before and keep it until the write is done.
    const Result<WriterLock> lock = WriterLock::take(app.path(), 0s);
    QVERIFY(lock.ok());
    const Result<void> written = FleetImport::write(*context, *lock, QStringLiteral("fleet.csv"), *rows);
    QVERIFY2(written, qPrintable(written.error()));
    QCOMPARE(*ParGenDocument::fromXml(app.read(QStringLiteral("PROJECTS/Line 1/ParGen.xml"))),
             parGenValuesWith({"PROFINET_IP4=11", "MODBUS_SLAVE_PARITY=2"}));
    // The station name has no column in the CSV and must survive; only the values named in the
    // header change.
    QCOMPARE(*ParGenDocument::fromXml(app.read(QStringLiteral("PROJECTS/Line 2/ParGen.xml"))),
             parGenValuesWith({"PROFINET_NAME_STA=kept", "PROFINET_IP4=12"}));
    QVERIFY(QDir(app.filePath(QStringLiteral("PROJECTS/Line 1/bin"))).exists());
}

void tst_FleetImport::planRefusesWithoutWriting()
{
    TestAppDir app;
    const std::unique_ptr<AppContext> context = contextOf(app);
    // 256 is one more than an address part can hold. The two good rows before it must not be
    // carried out either, so not even PROJECTS may appear.
    const Result<QList<FleetImport::Row>> rows =
        FleetImport::plan(*context, QStringLiteral("fleet.csv"), fleet + "Line 3,256,0\n");
    QVERIFY(!rows);
    QCOMPARE(rows.error(),
             QStringLiteral("fleet.csv line 4 (Line 3): Error PROFINET!! IP Address 4 must be between 0 and 255"));
    QVERIFY(!app.exists(QStringLiteral("PROJECTS")));
}

void tst_FleetImport::writePutsBackWhatItMadeWhenAStepFails()
{
    TestAppDir app;
    createConfiguration(app, QStringLiteral("Line 2"), {"PROFINET_NAME_STA=kept"});
    const QByteArray before = app.read(QStringLiteral("PROJECTS/Line 2/ParGen.xml"));
    const std::unique_ptr<AppContext> context = contextOf(app);
    const Result<QList<FleetImport::Row>> rows =
        FleetImport::plan(*context, QStringLiteral("fleet.csv"), fleet + "Line 3,13,0\n");
    QVERIFY2(rows, qPrintable(rows.error()));
    // Made between the plan and the write: the last folder cannot be created.
    app.write(QStringLiteral("PROJECTS/Line 3"), "a file");
    const Result<WriterLock> lock = WriterLock::take(app.path(), 0s);
    QVERIFY(lock.ok());

    const Result<void> written = FleetImport::write(*context, *lock, QStringLiteral("fleet.csv"), *rows);
    QVERIFY(!written);
    // Only the beginning is compared, because the reason that follows is worded by the system.
    QVERIFY2(
        written.error().startsWith(QStringLiteral("fleet.csv: Cannot create the folder %1: ")
                                       .arg(QDir::toNativeSeparators(app.filePath(QStringLiteral("PROJECTS/Line 3"))))),
        qPrintable(written.error()));
    // The new folder is gone and the existing file is byte for byte the old one, although both
    // rows were valid and only the third failed.
    QVERIFY(!app.exists(QStringLiteral("PROJECTS/Line 1")));
    QCOMPARE(app.read(QStringLiteral("PROJECTS/Line 2/ParGen.xml")), before);
}

QTEST_GUILESS_MAIN(tst_FleetImport)
#include "tst_fleet_import.moc"
