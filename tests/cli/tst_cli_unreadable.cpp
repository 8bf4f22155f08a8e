#include "CliRun.h"
#include "gsdml/GsdmlWriter.h"
#include "support/TestApp.h"
#include "support/UnreadableFile.h"

#include <QDir>
#include <QTest>

namespace {

const QString plant = QStringLiteral("Plant A");
const QString parGen = QStringLiteral("PROJECTS/Plant A/ParGen.xml");
const QString gsdmlFile = QStringLiteral("PROJECTS/Plant A/GSDML-V2.31-Norvane-GX40215-20240305.xml");

struct Use
{
    const char *name;
    QStringList arguments;
    int status;
    QString written; // a file the command writes all the same; empty: none
};

} // namespace

// A ParGen.xml that is there but cannot be read is never taken for defaults
// silently, and never overwritten.
class tst_CliUnreadable : public TestCase
{
    Q_OBJECT

private slots:
    void everyCommandSaysIt_data();
    void everyCommandSaysIt();
};

void tst_CliUnreadable::everyCommandSaysIt_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("written");

    const QStringList gsdml{QStringLiteral("gsdml"), plant, QStringLiteral("--date"), QStringLiteral("20240305")};
    const QList<Use> writers = {
        {"set", {QStringLiteral("set"), plant, QStringLiteral("PROFINET_IP4=9")}, 1, {}},
        {"import", {QStringLiteral("import"), QStringLiteral("-")}, 1, {}},
    };
    const QList<Use> readers = {
        {"show", {QStringLiteral("show"), plant}, 1, {}},
        {"export", {QStringLiteral("export"), plant}, 1, {}},
        {"check", {QStringLiteral("check"), plant}, 1, {}},
        {"image", {QStringLiteral("image"), plant}, 1, {}},
        {"update",
         {QStringLiteral("update"), plant, QStringLiteral("--ip"), QStringLiteral("127.0.0.1"),
          QStringLiteral("--skip-ping"), QStringLiteral("--dry-run")},
         1,
         {}},
        {"gsdml --strict", gsdml + QStringList{QStringLiteral("--strict")}, 1, {}},
        {"gsdml", gsdml, 0, gsdmlFile},
    };
    // The reader fails the same way for every kind; a writer could still lose
    // the file, so it meets them all.
    QStringList allKinds = {QStringLiteral("folder"), QStringLiteral("malformed"),
                            QStringLiteral("root of another name")};
    QStringList someKinds = {QStringLiteral("root of another name")};
#ifdef Q_OS_UNIX // Windows has no FIFOs in folders
    allKinds.insert(1, QStringLiteral("FIFO"));
    someKinds.prepend(QStringLiteral("FIFO"));
#endif
    for (const auto &[uses, kinds] : {std::pair{writers, allKinds}, std::pair{readers, someKinds}}) {
        for (const Use &use : uses) {
            for (const QString &kind : kinds)
                QTest::addRow("%s, %s", use.name, qPrintable(kind))
                    << use.arguments << kind << use.status << use.written;
        }
    }
}

void tst_CliUnreadable::everyCommandSaysIt()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QString, written);
    TestAppDir app;
    app.mkpath(QStringLiteral("PROJECTS/Plant A/bin"));
    const QString reason = UnreadableFile::make(kind, app.filePath(parGen));
    QMap<QString, QByteArray> expected = projectFiles(app);

    const CliRun run = runCli(app, arguments, "configuration,PROFINET_IP4\r\nPlant A,9\r\n");

    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(shownPath(app, parGen) + QStringLiteral(": ") + reason), qPrintable(run.err));
    if (!written.isEmpty()) {
        QCOMPARE(run.out, shownPath(app, written) + u'\n');
        QCOMPARE(app.read(written), GsdmlWriter::render(GsdmlWriter::Values()));
        expected.insert(QDir(app.filePath(QStringLiteral("PROJECTS"))).relativeFilePath(app.filePath(written)),
                        GsdmlWriter::render(GsdmlWriter::Values()));
    } else {
        QCOMPARE(run.out, QString());
    }
    QVERIFY(projectFiles(app) == expected);
}

QTEST_GUILESS_MAIN(tst_CliUnreadable)
#include "tst_cli_unreadable.moc"
