/*
 * Lays out a copy of the tool in a fresh folder, portable or installed, runs it through runProgram
 * in that copy's own environment, and judges by the output and by which folders exist afterwards
 * where it worked. ProgramCopy supplies the program's path, its bin folder, its user data folder
 * and the environment, which a test may change before the run. The checks look at the folders that
 * must stay untouched as well as at the chosen one. Rows for an installed copy are skipped where
 * ProgramCopy gives a reason that it cannot be tested.
 */
#include "CliRun.h"
#include "common/ApplicationFolder.h"
#include "support/ProgramCopy.h"
#include "support/StandInUpdateServer.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Which application folder a copy of talvero-cli works on: its own folder when
// portable, the user's data folder when installed, TALVERO_APP_DIR and
// --app-dir over both.
class tst_CliAppFolder : public TestCase
{
    Q_OBJECT

private slots:
    void newConfigurationLandsInTheChosenFolder_data();
    void newConfigurationLandsInTheChosenFolder();
    void installedCopyAddsTheShippedLanguages();
    void readingCommandsMakeNoFolder_data();
    void readingCommandsMakeNoFolder();
    void environmentNamingAMissingFolder();
    void copyAsksTheServer_data();
    void copyAsksTheServer();
};

void tst_CliAppFolder::newConfigurationLandsInTheChosenFolder_data()
{
    QTest::addColumn<bool>("portable");
    QTest::addColumn<QString>("environment"); // "unset", "empty" or "set"
    QTest::addColumn<bool>("commandLine");
    QTest::addColumn<QString>("expected"); // "bin", "data", "env" or "cmd"
    QTest::newRow("portable copy") << true << "unset" << false << "bin";
    QTest::newRow("installed copy") << false << "unset" << false << "data";
    // A variable that is set but empty counts as not set, so the installed copy still falls back
    // to the user's data folder.
    QTest::newRow("installed, empty variable") << false << "empty" << false << "data";
    QTest::newRow("installed, variable") << false << "set" << false << "env";
    QTest::newRow("portable, variable") << true << "set" << false << "env";
    QTest::newRow("portable, --app-dir") << true << "unset" << true << "cmd";
    QTest::newRow("--app-dir over the variable") << false << "set" << true << "cmd";
}

void tst_CliAppFolder::newConfigurationLandsInTheChosenFolder()
{
    QFETCH(bool, portable);
    QFETCH(QString, environment);
    QFETCH(bool, commandLine);
    QFETCH(QString, expected);
    // Skips this row alone; the portable rows of the table still run.
    if (!portable && !ProgramCopy::installedCopyUntestable().isEmpty())
        QSKIP(qPrintable(ProgramCopy::installedCopyUntestable()));
    TestAppDir root;
    ProgramCopy copy(root, cliProgram(), portable);
    // Both folders exist in each row, whether chosen or not: a wrong choice then shows up as a
    // PROJECTS folder in the wrong place instead of an error about a missing folder.
    root.mkpath(QStringLiteral("env"));
    root.mkpath(QStringLiteral("cmd"));
    // Three cases: "unset" leaves the copy's environment alone, "empty" defines the variable
    // without a value, and "set" points it to the env folder.
    if (environment != QLatin1String("unset"))
        copy.environment.insert(QLatin1String(ApplicationFolder::environmentVariable),
                                environment == QLatin1String("set") ? root.filePath(QStringLiteral("env")) : QString());
    QStringList arguments;
    if (commandLine)
        arguments << QStringLiteral("--app-dir") << root.filePath(QStringLiteral("cmd"));

    const CliRun run =
        runProgram(copy.program, arguments << QStringLiteral("new") << QStringLiteral("Line 7"), copy.environment);

    // Turns the table's short names into real paths. They can only be worked out here, since the
    // root folder is new for each row.
    const QMap<QString, QString> folders{{QStringLiteral("bin"), copy.bin},
                                         {QStringLiteral("data"), copy.userDataFolder()},
                                         {QStringLiteral("env"), root.filePath(QStringLiteral("env"))},
                                         {QStringLiteral("cmd"), root.filePath(QStringLiteral("cmd"))}};
    const QString project = folders.value(expected) + QStringLiteral("/PROJECTS/Line 7");
    QCOMPARE(run.message(), QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.outLines(), QStringList{QDir::toNativeSeparators(project)});
    QVERIFY(QFileInfo(project + QStringLiteral("/bin")).isDir());
    // The new configuration must be in one place only, so the three other candidates must have no
    // PROJECTS folder at all.
    for (auto folder = folders.cbegin(); folder != folders.cend(); ++folder) {
        if (folder.key() != expected)
            QVERIFY2(!QFileInfo::exists(folder.value() + QStringLiteral("/PROJECTS")), qPrintable(folder.key()));
    }
}

void tst_CliAppFolder::installedCopyAddsTheShippedLanguages()
{
    if (!ProgramCopy::installedCopyUntestable().isEmpty())
        QSKIP(qPrintable(ProgramCopy::installedCopyUntestable()));
    TestAppDir root;
    ProgramCopy copy(root, cliProgram(), false);
    // The language file starts with a UTF-8 byte order mark and ends its line with \r\n; neither
    // may show up in the text listed below. The last hex escape ends at the S only because S is no
    // hex digit; text starting with A to F would be swallowed by it.
    copy.ship(QStringLiteral("Deutsch.lng"), "\xEF\xBB\xBFSTR12 = Hilfe\r\n");
    const QStringList strings{QStringLiteral("strings"), QStringLiteral("--language"), QStringLiteral("Deutsch")};

    // Only a command that writes adds them; until then the language is not there.
    const CliRun before = runProgram(copy.program, strings, copy.environment);
    QCOMPARE(before.status, 1);
    QVERIFY2(before.err.startsWith(QStringLiteral("There is no language \"Deutsch\" in ")), qPrintable(before.err));
    // The failed lookup must not have made the data folder, or the next run would no longer be the
    // first one to write.
    QVERIFY(!QFileInfo::exists(copy.userDataFolder()));

    // Any writing command would do here; "new" makes the data folder and brings the shipped
    // language into it.
    QCOMPARE(runProgram(copy.program, {QStringLiteral("new"), QStringLiteral("Line 7")}, copy.environment).status, 0);
    const CliRun run = runProgram(copy.program, strings, copy.environment);

    QCOMPARE(run.status, 0);
    QVERIFY(run.outLines().contains(QStringLiteral("12\tHilfe")));
    QVERIFY(QFileInfo(copy.userDataFolder() + QStringLiteral("/LANGUAGE/Deutsch.lng")).isFile());
    // The program's own folder must hold nothing but the program, so the language came from where
    // it was shipped and was written to the data folder alone.
    QCOMPARE(QDir(copy.bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"talvero-cli"});
}

void tst_CliAppFolder::readingCommandsMakeNoFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("appDirGiven");
    QTest::newRow("list in the user's data folder") << QStringList{"list"} << false;
    QTest::newRow("export in the user's data folder") << QStringList{"export"} << false;
    QTest::newRow("list in a folder given") << QStringList{"list"} << true;
    QTest::newRow("strings in a folder given") << QStringList{"strings"} << true;
}

void tst_CliAppFolder::readingCommandsMakeNoFolder()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, appDirGiven);
    if (!ProgramCopy::installedCopyUntestable().isEmpty())
        QSKIP(qPrintable(ProgramCopy::installedCopyUntestable()));
    TestAppDir root;
    ProgramCopy copy(root, cliProgram(), false);
    root.mkpath(QStringLiteral("given"));
    // QFETCH made a local copy of the row's list, so adding to it does not change the table.
    if (appDirGiven)
        arguments << QStringLiteral("--app-dir") << root.filePath(QStringLiteral("given"));

    const CliRun run = runProgram(copy.program, arguments, copy.environment);

    // The run succeeds in each row, but with an empty folder named by --app-dir it must also say
    // something on standard error, which the next comparison demands.
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // An installed copy's folder not made yet is one never used: nothing to say.
    QCOMPARE(run.err.isEmpty(), !appDirGiven);
    QVERIFY(!QFileInfo::exists(copy.userDataFolder()));
    // Hidden entries count too, so a dot file left behind by a reading command, such as a lock,
    // would fail the test. In the rows without --app-dir the folder must be just as empty.
    QVERIFY(
        QDir(root.filePath(QStringLiteral("given"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

void tst_CliAppFolder::environmentNamingAMissingFolder()
{
    TestAppDir root;
    // A portable copy has a usable folder of its own, so this shows that a wrong variable is an
    // error and not a reason to fall back to the next choice.
    ProgramCopy copy(root, cliProgram(), true);
    const QString missing = root.filePath(QStringLiteral("missing"));
    copy.environment.insert(QLatin1String(ApplicationFolder::environmentVariable), missing);

    const CliRun run = runProgram(copy.program, {QStringLiteral("list")}, copy.environment);

    QCOMPARE(run.status, 1);
    QCOMPARE(run.message(),
             QStringLiteral("The application folder %1 does not exist.").arg(QDir::toNativeSeparators(missing)));
    // The refusal must not make the folder either; otherwise a second run would quietly succeed on
    // an empty one.
    QVERIFY(!QFileInfo::exists(missing));
}

void tst_CliAppFolder::copyAsksTheServer_data()
{
    QTest::addColumn<bool>("portable");
    QTest::newRow("portable copy") << true;
    QTest::newRow("installed copy") << false;
}

// A copy of the program alone, nothing beside it but what its kind of copy
// has, reaches the network.
void tst_CliAppFolder::copyAsksTheServer()
{
    QFETCH(bool, portable);
    if (!portable && !ProgramCopy::installedCopyUntestable().isEmpty())
        QSKIP(qPrintable(ProgramCopy::installedCopyUntestable()));
    TestAppDir root;
    ProgramCopy copy(root, cliProgram(), portable);
    StandInUpdateServer server;
    // The version is far above the tool's own, so the answer has the two lines of a newer version,
    // which the last check counts.
    server.setReply(200, "VER. 9.999");

    const CliRun run = runProgram(copy.program,
                                  {QStringLiteral("check-version"), QStringLiteral("--server"),
                                   QStringLiteral("http://127.0.0.1:%1").arg(server.port())},
                                  copy.environment);

    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(run.outLines().size(), 2); // a newer version, and where to get it
}

// Gives the tests a QCoreApplication without a display; the wait in runProgram needs its event
// loop.
QTEST_GUILESS_MAIN(tst_CliAppFolder)
#include "tst_cli_app_folder.moc"
