#include "CliRun.h"
#include "context/Settings.h"
#include "options/WebEndpoints.h"
#include "params/ParGenDocument.h"
#include "support/StandInUpdateServer.h"
#include "support/TestApp.h"
#include "support/WineStandIn.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#ifdef Q_OS_UNIX
#include "update/PosixEchoClient.h"
#include "update/PosixProgramLauncher.h"
#endif

// The commands that reach beyond the application folder: the version check and
// the device update. Only loopback addresses are ever a target.
class tst_CliDevice : public TestCase
{
    Q_OBJECT

private slots:
    void checkVersion_data();
    void checkVersion();
    void checkVersionCouldNotAsk_data();
    void checkVersionCouldNotAsk();
    void checkVersionInTheSettingsLanguage();

    void updateDryRun_data();
    void updateDryRun();
    void updateStartsTheUpdater_data();
    void updateStartsTheUpdater();
    void updateStartsAWindowsUpdaterThroughWine();
    void updateOnWindowsPingsAndHandsOverTheParameterText();
    void updatePassesOnTheUpdatersEnd_data();
    void updatePassesOnTheUpdatersEnd();
    void warningsBeforeTheImage_data();
    void warningsBeforeTheImage();
    void updatePingsFirst();
    void updateRefusals_data();
    void updateRefusals();

    void wholeWorkflow();
};

namespace {

const QString plant = QStringLiteral("Plant A");
const QString bank = QStringLiteral("PROJECTS/Plant A/bin/bank.bin");

// Only the folders: no document and no firmware. An update on this layout prints warnings, so
// tests that use it must not expect an empty standard error.
void createPlant(const TestAppDir &app) { app.mkpath(QStringLiteral("PROJECTS/Plant A/bin")); }

// What the updater is handed, so that nothing is missing: the parameter
// document and the firmware.
void createCompletePlant(const QString &app, const QString &name)
{
    // Takes a plain path and not a TestAppDir, because one test puts the application folder below
    // the test's own folder.
    QVERIFY(QDir().mkpath(QStringLiteral("%1/PROJECTS/%2/bin").arg(app, name)));
    QVERIFY(QDir().mkpath(app + QStringLiteral("/MASTER")));
    // The document holds the default values, and the firmware is just a few bytes; the checks here
    // ask whether the file is there, not what is in it.
    for (const auto &[path, bytes] :
         {std::pair{QStringLiteral("%1/PROJECTS/%2/ParGen.xml").arg(app, name),
                    ParGenDocument::toXml(ParGenValues::noFileDefaults())},
          std::pair{app + QStringLiteral("/MASTER/sim40215.sim"), QByteArray("firmware")}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
}

// A stand-in updater in `app`: a shell script running `body`.
void placeUpdater(const QString &app, const QByteArray &body)
{
    QFile updater(app + QStringLiteral("/TCP_40215_Update.exe"));
    QVERIFY(updater.open(QIODevice::WriteOnly));
    // The first line makes a Unix system run the file as a shell script despite its .exe name,
    // which the tool looks for.
    updater.write("#!/bin/sh\n" + body);
    // Closed before it is made executable, so that the whole script is written out when the tool
    // starts it.
    updater.close();
    QVERIFY(updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

QString serverAddress(const StandInUpdateServer &server)
{
    return QStringLiteral("http://127.0.0.1:%1").arg(server.port());
}

// The updater's parameters for the test's folder, written out in full.
QString expectedParameters(const TestAppDir &app, const QString &address, const QString &tokens)
{
    // The tokens bring their own blank at the end, so none stands between %2 and the quote: FW FR
    // PW PR, a blank, then the quoted path. Filling in all four texts in one call also keeps a
    // percent sign in a path from being taken for a placeholder.
    return QStringLiteral("%1 2007 %2\"%3\" \"%4\"")
        .arg(address, tokens, QDir::toNativeSeparators(app.filePath(QStringLiteral("MASTER/sim40215.sim"))),
             QDir::toNativeSeparators(app.filePath(bank)));
}

} // namespace

void tst_CliDevice::checkVersion_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("lines");
    const QString newer = QStringLiteral("A newer version is available for download at:");
    const QString download = WebEndpoints::downloadPage().toString();
    // The tool's own version is 1.207, as the next row shows, so 1.208 is the smallest step up.
    // The rows also vary the case of the prefix, which must not matter.
    QTest::newRow("newer") << 200 << QByteArray("Ver. 1.208") << QStringList{newer, download};
    QTest::newRow("same") << 200 << QByteArray("VER. 1.207") << QStringList{"No Update Available"};
    // A version of zero, with blanks around the reply, is read as nothing newer and not as an
    // error.
    QTest::newRow("unknown to the server") << 200 << QByteArray(" ver. 0.000 ") << QStringList{"No Update Available"};
    QTest::newRow("an empty answer") << 204 << QByteArray() << QStringList{"No Update Available"};
    // The version text has 10 characters, so the padding brings the reply to exactly 4096 bytes,
    // the most the tool takes. The table of failures has the same reply with one byte more.
    QTest::newRow("the longest reply") << 200 << QByteArray("VER. 1.208") + QByteArray(4096 - 10, ' ')
                                       << QStringList{newer, download};
}

void tst_CliDevice::checkVersion()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, lines);
    TestAppDir app;
    StandInUpdateServer server;
    server.setReply(status, reply);
    const CliRun run =
        runCli(app, {QStringLiteral("check-version"), QStringLiteral("--server"), serverAddress(server)});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.outLines(), lines);
    QVERIFY(run.err.isEmpty());
    QCOMPARE(server.requests.size(), 1);
    // Pins the request as well as the answer: the path and the query are what a real server would
    // go by.
    QCOMPARE(server.requests[0].path, QStringLiteral("/home/download/GetversionSW.asp"));
    QCOMPARE(server.requests[0].query.toString(), QStringLiteral("nomesw=CX40215"));

    const CliRun json = runCli(
        app,
        {QStringLiteral("check-version"), QStringLiteral("--server"), serverAddress(server), QStringLiteral("--json")});
    QCOMPARE(json.status, 0);
    const QJsonObject answer = QJsonDocument::fromJson(json.outBytes).object();
    // Two expected lines mean a newer version and its download page, one line means no update; the
    // JSON is checked against the same row.
    QCOMPARE(answer.value("newer").toBool(), lines.size() == 2);
    QCOMPARE(answer.value("message").toString(), lines.first());
    // A missing key would read as undefined, which is not equal to the null value expected here.
    // So the key must be there even when there is nothing to download.
    QCOMPARE(answer.value("downloadPage"), lines.size() == 2 ? QJsonValue(lines[1]) : QJsonValue());
}

void tst_CliDevice::checkVersionCouldNotAsk_data()
{
    QTest::addColumn<int>("status"); // 0: a closed port; -1: a server that never answers
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused") << 0 << QByteArray() << "Connection refused";
    // The body names a newer version on purpose: with an error status it must not be believed.
    QTest::newRow("an error status") << 500 << QByteArray("VER. 9.999") << "the server answered with status 500";
    QTest::newRow("not found") << 404 << QByteArray() << "the server answered with status 404";
    // 10 characters and 4087 blanks make 4097 bytes, one over the limit.
    QTest::newRow("a reply too large") << 200 << QByteArray("VER. 1.208") + QByteArray(4096 - 9, ' ')
                                       << "the reply is longer than 4096 bytes";
    // The tool gives up by itself after ten seconds, well within the minute that runProgram
    // allows, so the run still ends with a status and a message.
    QTest::newRow("no answer in time") << -1 << QByteArray() << "no answer within 10000 ms";
}

void tst_CliDevice::checkVersionCouldNotAsk()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, reason);
    TestAppDir app;
    StandInUpdateServer server;
    // For the rows with status 0 and -1 this reply is not used: one run asks a closed port, the
    // other a server set to keep silent.
    server.setReply(status, reply);
    server.setSilent(status < 0);
    const QString address =
        status == 0 ? QStringLiteral("http://127.0.0.1:%1").arg(closedLoopbackPort()) : serverAddress(server);
    // With --json a failure looks the same: text on standard error, status 1 and nothing on
    // standard output, so no half-made JSON reaches a reader.
    for (const QStringList &extra : {QStringList{}, QStringList{QStringLiteral("--json")}}) {
        const CliRun run =
            runCli(app, QStringList{QStringLiteral("check-version"), QStringLiteral("--server"), address} + extra);
        QCOMPARE(run.status, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.message() == "The update server could not be asked: " + reason + '.', qPrintable(run.err));
        if (status < 0)
            break; // once is enough of a ten-second wait
    }
}

void tst_CliDevice::checkVersionInTheSettingsLanguage()
{
    TestAppDir app;
    Settings settings;
    settings.language = QStringLiteral("Deutsch");
    // The internet settings are off: the command is an explicit request.
    settings.enableInternet = false;
    settings.enableUpdate = false;
    // Written before the run, since the tool learns the language from this file; no option names
    // it.
    app.write(QStringLiteral("Talvero.xml"), SettingsFile::toXml(settings));
    // The one string the test needs, the text for no update. Its \r\n must not end up in the
    // output, which is compared whole.
    app.write(QStringLiteral("LANGUAGE/Deutsch.lng"), "STR66 = Keine neue Version\r\n");
    StandInUpdateServer server;
    server.setReply(200, "VER. 1.207");
    const CliRun run =
        runCli(app, {QStringLiteral("check-version"), QStringLiteral("--server"), serverAddress(server)});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("Keine neue Version\n"));
    // The answer alone could come from a tool that skipped the request because of the settings;
    // the count shows that it asked.
    QCOMPARE(server.requests.size(), 1);
}

void tst_CliDevice::updateDryRun_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("tokens");
    QTest::addColumn<QString>("address"); // given; the updater gets 192.168.0.10
    // The tokens stand for writing the firmware, reading it back, writing the project and reading
    // it back, in that order. Each option below turns its own token into NO and leaves the other
    // three.
    QTest::newRow("everything") << QStringList{} << "FW FR PW PR "
                                << "192.168.0.10";
    // Many address parsers read "010" as octal (8).
    QTest::newRow("leading zeros") << QStringList{} << "FW FR PW PR "
                                   << "192.168.000.010";
    QTest::newRow("nothing") << QStringList{"--no-firmware", "--no-read-firmware", "--no-project", "--no-read-project"}
                             << "NO NO NO NO "
                             << "192.168.0.10";
    QTest::newRow("no firmware") << QStringList{"--no-firmware"} << "NO FR PW PR "
                                 << "192.168.0.10";
    QTest::newRow("no firmware read back") << QStringList{"--no-read-firmware"} << "FW NO PW PR "
                                           << "192.168.0.10";
    QTest::newRow("no project") << QStringList{"--no-project"} << "FW FR NO PR "
                                << "192.168.0.10";
    QTest::newRow("no project read back") << QStringList{"--no-read-project"} << "FW FR PW NO "
                                          << "192.168.0.10";
}

void tst_CliDevice::updateDryRun()
{
    QFETCH(QStringList, options);
    QFETCH(QString, tokens);
    QFETCH(QString, address);
    TestAppDir app;
    // No updater is placed, so a dry run that tried to start one would fail.
    createCompletePlant(app.path(), plant);
    const CliRun run = runCli(app,
                              QStringList{QStringLiteral("update"), plant, QStringLiteral("--ip"), address,
                                          QStringLiteral("--skip-ping"), QStringLiteral("--dry-run")}
                                  + options);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.outLines(),
             (QStringList{QDir::toNativeSeparators(app.filePath(QStringLiteral("TCP_40215_Update.exe"))),
                          expectedParameters(app, QStringLiteral("192.168.0.10"), tokens)}));
    // A dry run leaves out the start of the updater but still writes the image, so the printed
    // command line names a real file.
    QCOMPARE(app.read(bank).size(), 2048);
}

void tst_CliDevice::updateStartsTheUpdater_data()
{
    QTest::addColumn<QString>("appFolder"); // inside the test's folder; empty: that folder
    QTest::addColumn<QString>("configuration");

    QTest::newRow("blank in the name") << QString() << plant;
    // Split again by quoting rules, these handed over another configuration's image.
    QTest::newRow("quote in the name") << QString() << "q\"x";
    QTest::newRow("quote in the application folder") << "app \"1\" x" << plant;
}

void tst_CliDevice::updateStartsTheUpdater()
{
#ifndef Q_OS_UNIX
    QSKIP("the stand-in updater is a shell script");
#endif
    QFETCH(QString, appFolder);
    QFETCH(QString, configuration);
    TestAppDir root;
    const QString app = appFolder.isEmpty() ? root.path() : root.filePath(appFolder);
    const QString image = QStringLiteral("%1/PROJECTS/%2/bin/bank.bin").arg(app, configuration);
    createCompletePlant(app, configuration);
    // A decoy: with its quote stripped, the name q"x becomes qx, so a path split by quoting rules
    // would lead to this file. It holds 13 bytes, and the script's last line would then say 13
    // where 2048 is expected.
    root.write(QDir(root.path()).relativeFilePath(app + QStringLiteral("/PROJECTS/qx/bin/bank.bin")), "another image");
    placeUpdater(app,
                 "printf '%s\\n' \"$@\" > \"${0%/*}/arguments.txt\"\n"
                 "for last in \"$@\"; do :; done\n"
                 "printf 'image of %s bytes\\n' $(wc -c < \"$last\") >> \"${0%/*}/arguments.txt\"\n");

    // Uses runCliBare with its own --app-dir, because runCli would name the test's folder and not
    // the one inside it.
    const CliRun run =
        runCliBare({QStringLiteral("--app-dir"), app, QStringLiteral("update"), configuration, QStringLiteral("--ip"),
                    QStringLiteral("10.0.0.7"), QStringLiteral("--skip-ping"), QStringLiteral("--no-read-project")});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // The paths arrive as one argument each, blanks, quotes and all.
    QFile record(app + QStringLiteral("/arguments.txt"));
    QVERIFY(record.open(QIODevice::ReadOnly));
    // The paths are expected without quotes around them, unlike in the dry run's text: there the
    // quotes are part of the text, here each path is already an argument of its own. The fourth
    // token is NO because of --no-read-project.
    QCOMPARE(QString::fromUtf8(record.readAll()).split(u'\n', Qt::SkipEmptyParts),
             (QStringList{"10.0.0.7", "2007", "FW", "FR", "PW", "NO", app + QStringLiteral("/MASTER/sim40215.sim"),
                          image, "image of 2048 bytes"}));
}

// A Windows updater (a file that starts with "MZ") runs through Wine, its paths
// in Wine's form, and can open the image; without Wine the tool says so.
void tst_CliDevice::updateStartsAWindowsUpdaterThroughWine()
{
#ifndef Q_OS_UNIX
    QSKIP("Wine is for POSIX systems");
#else
    if (!WineStandIn::missing().isEmpty())
        QSKIP(qPrintable(WineStandIn::missing()));
    TestAppDir app;
    // The bare layout will do: the firmware is missing, yet its path is handed over all the same,
    // as the list of arguments below expects.
    createPlant(app);
    QVERIFY(WineStandIn::placeAsUpdater(app.path()));
    const QStringList update{QStringLiteral("update"), plant, QStringLiteral("--ip"), QStringLiteral("127.0.0.1"),
                             QStringLiteral("--skip-ping")};

    // Wine may speak on standard error the first time it prepares its prefix.
    const CliRun run = runCli(app, update);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString windowsApp = PosixProgramLauncher::winePath(app.path());
    // Only the lines for the arguments and the image are compared; the record may hold others. The
    // image line shows that the program could open the file by the path it was given.
    QCOMPARE(
        WineStandIn::record(app.path()).filter(QRegularExpression(QStringLiteral("^(arg|image)="))),
        (QStringList{"arg=127.0.0.1", "arg=2007", "arg=FW", "arg=FR", "arg=PW", "arg=PR",
                     "arg=" + windowsApp + QStringLiteral("\\MASTER\\sim40215.sim"),
                     "arg=" + windowsApp + QStringLiteral("\\PROJECTS\\Plant A\\bin\\bank.bin"), "image=2048 bytes"}));

    // The same with a search path that holds no Wine.
    const QByteArray path = qgetenv("PATH");
    app.mkpath(QStringLiteral("empty"));
    // Changes this process's own search path, which the tool gets because runCliBare reads the
    // environment afresh for each run.
    qputenv("PATH", QFile::encodeName(app.filePath(QStringLiteral("empty"))));
    const CliRun withoutWine = runCli(app, update);
    // Put back before the first check, since a failing check leaves the function at once and later
    // tests would run with the empty path.
    qputenv("PATH", path);
    QCOMPARE(withoutWine.status, 1);
    QVERIFY2(withoutWine.message().contains(QLatin1String("TCP_40215_Update.exe could not be started."))
                 && withoutWine.message().contains(QLatin1String("Wine")),
             qPrintable(withoutWine.message()));
#endif
}

// On Windows itself: the ping to 127.0.0.1 goes through the system's echo API,
// then the updater receives the parameter text exactly as the dry run shows it.
void tst_CliDevice::updateOnWindowsPingsAndHandsOverTheParameterText()
{
#ifndef Q_OS_WIN
    QSKIP("the Windows updater is started directly only on Windows");
#else
    TestAppDir app;
    createPlant(app);
    QVERIFY(WineStandIn::placeAsUpdater(app.path()));
    app.write(QStringLiteral("MASTER/sim40215.sim"), "firmware");

    // No --skip-ping, so the run succeeds only if the ping to the loopback address does.
    const CliRun run =
        runCli(app, {QStringLiteral("update"), plant, QStringLiteral("--ip"), QStringLiteral("127.0.0.1")});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QStringList record = WineStandIn::record(app.path());
    QCOMPARE(
        record.filter(QRegularExpression(QStringLiteral("^(text|image)="))),
        (QStringList{"text=" + expectedParameters(app, QStringLiteral("127.0.0.1"), QStringLiteral("FW FR PW PR ")),
                     "image=2048 bytes"}));
#endif
}

void tst_CliDevice::updatePassesOnTheUpdatersEnd_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // after the updater's path
    QTest::newRow("success") << QByteArray("exit 0\n") << 0 << QString();
    // The updater's own status is not passed on as it is: 3 and 255 both make the tool end with 1,
    // and the number appears in the message only.
    QTest::newRow("failure") << QByteArray("exit 3\n") << 1 << " ended with exit status 3.";
    QTest::newRow("the largest status") << QByteArray("exit 255\n") << 1 << " ended with exit status 255.";
    // The shell kills itself, $$ being its own process number. KILL is signal 9 and cannot be
    // caught, so the script has no exit status and the tool must name the signal instead.
    QTest::newRow("a signal") << QByteArray("kill -KILL $$\n") << 1 << " was ended by signal 9.";
}

void tst_CliDevice::updatePassesOnTheUpdatersEnd()
{
#ifndef Q_OS_UNIX
    QSKIP("the stand-in updater is a shell script");
#endif
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, message);
    TestAppDir app;
    createCompletePlant(app.path(), plant);
    placeUpdater(app.path(), body);

    const CliRun run = runCli(app,
                              {QStringLiteral("update"), plant, QStringLiteral("--ip"), QStringLiteral("10.0.0.7"),
                               QStringLiteral("--skip-ping")});

    QCOMPARE(run.status, status);
    // The whole text is compared, so a successful updater must leave standard error empty and a
    // failed one must give just this line.
    QCOMPARE(run.message(),
             message.isEmpty()
                 ? QString()
                 : QDir::toNativeSeparators(app.filePath(QStringLiteral("TCP_40215_Update.exe"))) + message);
}

void tst_CliDevice::warningsBeforeTheImage_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the configuration's name
    QTest::addColumn<bool>("document");
    QTest::addColumn<bool>("firmware");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("messages"); // %1: the application folder
    // The configuration's name is left out and put in by the test. The dry run means that no row
    // needs an updater.
    const QStringList update{"update", "--ip", "10.0.0.7", "--skip-ping", "--dry-run"};
    // The %1 stays open because each row gets a new application folder, which is known only once
    // the test runs.
    const QString defaults = QDir::toNativeSeparators(QStringLiteral("%1/PROJECTS/Plant A/ParGen.xml"))
        + ": no parameter document; the image takes the default values.";
    const QString strict = QDir::toNativeSeparators(QStringLiteral("%1/PROJECTS/Plant A/ParGen.xml"))
        + ": no parameter document; "
          "--strict writes no image.";
    const QString noFirmware = QDir::toNativeSeparators(QStringLiteral("%1/MASTER/sim40215.sim"))
        + ": no such file; the updater is handed its path all the same.";
    QTest::newRow("image of a complete configuration") << QStringList{"image"} << true << true << 0 << QStringList{};
    QTest::newRow("image without a document") << QStringList{"image"} << false << true << 0 << QStringList{defaults};
    QTest::newRow("image --strict without a document")
        << QStringList{"image", "--strict"} << false << true << 1 << QStringList{strict};
    // The firmware is missing here too, but no message is due: the image command does not use it.
    QTest::newRow("image --strict with a document")
        << QStringList{"image", "--strict"} << true << false << 0 << QStringList{};
    QTest::newRow("update of a complete configuration") << update << true << true << 0 << QStringList{};
    QTest::newRow("update without a document") << update << false << true << 0 << QStringList{defaults};
    QTest::newRow("update --strict without a document")
        << update + QStringList{"--strict"} << false << true << 1 << QStringList{strict};
    QTest::newRow("update without firmware") << update << true << false << 0 << QStringList{noFirmware};
    // Reading the firmware back is still on, so the missing file still matters and the warning
    // stays. It goes only in the next row, where both firmware steps are off.
    QTest::newRow("update without firmware, not writing it")
        << update + QStringList{"--no-firmware"} << true << false << 0 << QStringList{noFirmware};
    QTest::newRow("update without firmware, neither writing nor reading it")
        << update + QStringList{"--no-firmware", "--no-read-firmware"} << true << false << 0 << QStringList{};
    // Both warnings are due, and their order counts: the document first, then the firmware.
    QTest::newRow("update without either") << update << false << false << 0 << QStringList{defaults, noFirmware};
}

void tst_CliDevice::warningsBeforeTheImage()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, document);
    QFETCH(bool, firmware);
    QFETCH(int, status);
    QFETCH(QStringList, messages);
    TestAppDir app;
    // Starts from a complete layout and takes away what the row leaves out, so the missing file is
    // the only difference between the rows.
    createCompletePlant(app.path(), plant);
    if (!document)
        QVERIFY(QFile::remove(app.filePath(QStringLiteral("PROJECTS/Plant A/ParGen.xml"))));
    if (!firmware)
        QVERIFY(QFile::remove(app.filePath(QStringLiteral("MASTER/sim40215.sim"))));
    // Puts the name right behind the command: "image", "--strict" becomes "image", "Plant A",
    // "--strict".
    arguments.insert(1, plant);

    const CliRun run = runCli(app, arguments);

    QCOMPARE(run.status, status);
    QStringList expected;
    for (const QString &message : messages)
        expected << message.arg(QDir::toNativeSeparators(app.path()));
    // Compares all of standard error, so an extra warning fails the row just as a missing one
    // does.
    QCOMPARE(run.err, expected.isEmpty() ? QString() : expected.join(u'\n') + u'\n');
    // Warnings still lead to an image; only the refusal by --strict, with status 1, must leave
    // none behind.
    QCOMPARE(app.exists(bank), status == 0);
}

void tst_CliDevice::updatePingsFirst()
{
    TestAppDir app;
    createPlant(app);
    const CliRun run = runCli(app,
                              {QStringLiteral("update"), plant, QStringLiteral("--ip"), QStringLiteral("127.0.0.1"),
                               QStringLiteral("--dry-run")});
#ifdef Q_OS_UNIX
    // Whether a normal user may open an ICMP socket depends on the system's settings. The test
    // asks the same class as it runs under the same user, and expects the matching outcome instead
    // of skipping.
    if (PosixEchoClient::availableSocketKind() == PosixEchoClient::SocketKind::None) {
        // No ICMP socket for this process: the ping cannot even be sent.
        QCOMPARE(run.status, 1);
        QVERIFY2(run.message().startsWith("Error!!! Check the Ip Address\nThe echo socket could not be opened: "),
                 qPrintable(run.err));
        return;
    }
#endif
    QCOMPARE(run.status, 0);
    // The ping's verdict is a message; the data is the updater's command line.
    QVERIFY2(run.err.split(u'\n').contains("Device Found!"), qPrintable(run.err));
    // The ping takes place in a dry run too, since only --skip-ping leaves it out. Its verdict is
    // looked for as one line among others, because the bare layout also brings warnings.
    QCOMPARE(run.outLines(),
             (QStringList{QDir::toNativeSeparators(app.filePath(QStringLiteral("TCP_40215_Update.exe"))),
                          expectedParameters(app, QStringLiteral("127.0.0.1"), QStringLiteral("FW FR PW PR "))}));
}

void tst_CliDevice::updateRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("document"); // empty: none
    QTest::addColumn<bool>("dryRun");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("bankWritten");
    QTest::newRow("three parts") << plant << "192.168.0" << QByteArray() << true << "Error!!! Check the Ip Address"
                                 << false;
    QTest::newRow("octet too large") << plant << "192.168.0.256" << QByteArray() << true
                                     << "Error!!! Check the Ip Address" << false;
    // The address goes to the front of the parameter text, so anything behind it would reach the
    // updater as further parameters.
    QTest::newRow("more than an address")
        << plant << "10.0.0.7 \"x y\"" << QByteArray() << true << "Error!!! Check the Ip Address" << false;
    // Only numbers are taken; a name is refused even where it could be resolved.
    QTest::newRow("host name") << plant << "localhost" << QByteArray() << true << "Error!!! Check the Ip Address"
                               << false;
    // The document breaks off inside an element. A document that is there but cannot be read stops
    // the update; only a missing one is replaced by default values.
    QTest::newRow("malformed document") << plant << "10.0.0.7" << QByteArray("<Par_Gen><PROFINET_IP1>") << true
                                        << QDir::toNativeSeparators("Plant A/ParGen.xml: ") << false;
    // The one row without a dry run, and no updater is placed. The image is written before the
    // start is tried, so it is there although the command fails.
    QTest::newRow("updater missing") << plant << "10.0.0.7" << QByteArray() << false
                                     << QDir::toNativeSeparators("/TCP_40215_Update.exe could not be started.") << true;
    QTest::newRow("no such configuration") << "Plant B"
                                           << "10.0.0.7" << QByteArray() << true << "Error! Project not Valid" << false;
}

void tst_CliDevice::updateRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QByteArray, document);
    QFETCH(bool, dryRun);
    QFETCH(QString, message);
    QFETCH(bool, bankWritten);
    TestAppDir app;
    // Made in each row, also in the one that asks for Plant B, so that the final check can tell
    // that the wrong configuration got no image.
    createPlant(app);
    if (!document.isEmpty())
        app.write(QStringLiteral("PROJECTS/Plant A/ParGen.xml"), document);
    QStringList arguments{QStringLiteral("update"), name, QStringLiteral("--ip"), address,
                          QStringLiteral("--skip-ping")};
    if (dryRun)
        arguments << QStringLiteral("--dry-run");
    const CliRun run = runCli(app, arguments);
    QCOMPARE(run.status, 1);
    // Looks for the text anywhere, because some expected messages begin in the middle of a path
    // and warnings may come first.
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(app.exists(bank), bankWritten);
}

void tst_CliDevice::wholeWorkflow()
{
    TestAppDir app;
    // Reports the failing command with its own message; the status checks below would only show
    // two numbers.
    const auto cli = [&app](const QStringList &arguments) {
        CliRun run = runCli(app, arguments);
        if (run.status != 0)
            qWarning("%s: %s", qPrintable(arguments.join(u' ')), qPrintable(run.err));
        return run;
    };

    QCOMPARE(cli({"new", "Line 7"}).status, 0);
    QCOMPARE(cli({"list"}).out, QStringLiteral("Line 7\n"));
    // The baud rate and parity are given as a user would write them. The document keeps codes
    // instead, so the list below expects 4 for 19200 and 2 for EVEN.
    QCOMPARE(cli({"set", "Line 7", "PROFINET_IP4=10", "PROFINET_NAME_STA=gw-line7", "MODBUS_SLAVE_BAUDRATE=19200",
                  "MODBUS_SLAVE_PARITY=EVEN", "MODBUS_SLAVE_NB_IN=20", "MODBUS_SLAVE_NB_OUT=10"})
                 .status,
             0);

    const QStringList shown = cli({"show", "Line 7"}).outLines();
    QCOMPARE(shown.size(), 23);
    for (const char *line : {"PROFINET_IP4=10", "PROFINET_NAME_STA=gw-line7", "MODBUS_SLAVE_BAUDRATE=4",
                             "MODBUS_SLAVE_PARITY=2", "MODBUS_SLAVE_NB_IN=20", "MODBUS_SLAVE_NB_OUT=10"})
        QVERIFY2(shown.contains(QString::fromLatin1(line)), line);

    // The date is given so that the file name below is the same on any day.
    const CliRun gsdml = cli({"gsdml", "Line 7", "--date", "20240305"});
    QCOMPARE(gsdml.status, 0);
    const QByteArray description = app.read(QStringLiteral("PROJECTS/Line 7/GSDML-V2.31-Norvane-GX40215-20240305.xml"));
    QVERIFY(description.contains("ImplementationType=\"gw-line7\" DNS_CompatibleName=\"gw-line7\""));
    // The lengths are crosswise to the parameter names: MODBUS_SLAVE_NB_OUT=10 is the length of
    // the input, and MODBUS_SLAVE_NB_IN=20, checked next, that of the output.
    QVERIFY(description.contains("<Input> <DataItem DataType=\"OctetString\" Length=\"10\""));
    QVERIFY(description.contains("<Output><DataItem DataType=\"OctetString\" Length=\"20\""));

    const CliRun image = cli({"image", "Line 7"});
    QCOMPARE(image.status, 0);
    // The path comes from the command's own output, so the next steps also show that it can be
    // used as printed. With no output, value(0) gives an empty text and the later checks fail
    // without a crash.
    const QString bankPath = image.outLines().value(0);
    const QStringList fields = cli({"inspect", bankPath}).outLines();
    // The image holds the real rate again, 19200, not the code 4 from the document, while parity
    // stays the code 2.
    QVERIFY(fields.contains(QStringLiteral("  12  Baud_Rate       19200")));
    QVERIFY(fields.contains(QStringLiteral("  18  Parity          2")));
    // Only the last number was set; the first three come from the default values.
    QVERIFY(fields.contains(QStringLiteral("  40  IP_Address      192.168.0.10")));
    QVERIFY(fields.contains(QStringLiteral(" 680  Station_Name    \"gw-line7\"")));
    QVERIFY(fields.contains(
        QStringLiteral("Checksum: stored %1, computed %1: right").arg(fields.value(22).section(u' ', -1))));

    const CliRun update = cli({"update", "Line 7", "--ip", "192.168.0.10", "--skip-ping", "--dry-run"});
    QCOMPARE(update.status, 0);
    // Compares with the path printed by the image command, so both commands must name the same
    // file in the same form.
    QCOMPARE(update.outLines().value(1),
             QStringLiteral("192.168.0.10 2007 FW FR PW PR \"%1\" \"%2\"")
                 .arg(QDir::toNativeSeparators(app.filePath(QStringLiteral("MASTER/sim40215.sim"))), bankPath));
    // None of the commands may leave a settings file behind; they work on the defaults without
    // saving them.
    QVERIFY(!app.exists(QStringLiteral("Talvero.xml")));
}

QTEST_GUILESS_MAIN(tst_CliDevice)
#include "tst_cli_device.moc"
