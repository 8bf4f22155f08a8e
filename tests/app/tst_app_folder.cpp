#include "common/ApplicationFolder.h"
#include "support/ProgramCopy.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

// The folder the configurator starts on: --app-dir and TALVERO_APP_DIR over
// the rule of its copy, portable or installed, and the shipped languages added.
class tst_AppFolder : public TestCase
{
    Q_OBJECT

private slots:
    void startsOnTheChosenFolder_data();
    void startsOnTheChosenFolder();
    void folderThatCannotBeMadeIsSaid();
    void withoutADisplay_data();
    void withoutADisplay();
};

namespace {

bool hasAppFolders(const QString &dir)
{
    for (const char *name : {"MASTER", "PROJECTS", "LANGUAGE"}) {
        if (!QFileInfo(dir + u'/' + QLatin1String(name)).isDir())
            return false;
    }
    return true;
}

} // namespace

void tst_AppFolder::startsOnTheChosenFolder_data()
{
    QTest::addColumn<bool>("portable");
    QTest::addColumn<QStringList>("arguments"); // CMD stands for the folder root/cmd/new
    QTest::addColumn<bool>("environment");      // TALVERO_APP_DIR=root/env
    QTest::addColumn<QString>("expected");      // "bin", "data", "env" or "cmd"
    const QString cmd = QStringLiteral("CMD");
    QTest::newRow("portable copy") << true << QStringList() << false << "bin";
    QTest::newRow("installed copy") << false << QStringList() << false << "data";
    QTest::newRow("variable") << false << QStringList() << true << "env";
    QTest::newRow("--app-dir DIR") << true << QStringList{"--app-dir", cmd} << false << "cmd";
    QTest::newRow("--app-dir=DIR over the variable") << false << QStringList{"--app-dir=" + cmd} << true << "cmd";
}

void tst_AppFolder::startsOnTheChosenFolder()
{
    QFETCH(bool, portable);
    QFETCH(QStringList, arguments);
    QFETCH(bool, environment);
    QFETCH(QString, expected);
    if (!portable && !ProgramCopy::installedCopyUntestable().isEmpty())
        QSKIP(qPrintable(ProgramCopy::installedCopyUntestable()));
    TestAppDir root;
    ProgramCopy copy(root, QStringLiteral(TALVERO_GUI), portable);
    const QByteArray german = "\xEF\xBB\xBFSTR12 = Hilfe\r\n";
    copy.ship(QStringLiteral("Deutsch.lng"), german);
    root.mkpath(QStringLiteral("env"));
    if (environment)
        copy.environment.insert(QLatin1String(ApplicationFolder::environmentVariable),
                                root.filePath(QStringLiteral("env")));
    // A folder named on the command line is created, parents too.
    arguments.replaceInStrings(QStringLiteral("CMD"), root.filePath(QStringLiteral("cmd/new")));
    const QMap<QString, QString> folders{{QStringLiteral("bin"), copy.bin},
                                         {QStringLiteral("data"), copy.userDataFolder()},
                                         {QStringLiteral("env"), root.filePath(QStringLiteral("env"))},
                                         {QStringLiteral("cmd"), root.filePath(QStringLiteral("cmd/new"))}};
    const QString chosen = folders.value(expected);

    QProcess configurator;
    configurator.setProcessEnvironment(copy.environment);
    configurator.start(copy.program, arguments);
    QVERIFY(configurator.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(hasAppFolders(chosen) && QFileInfo::exists(chosen + "/LANGUAGE/Deutsch.lng"), 60000);
    configurator.kill();
    configurator.waitForFinished();

    QFile copied(chosen + "/LANGUAGE/Deutsch.lng");
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), german);
    // A portable copy ships its languages in its own LANGUAGE.
    const QString shipped = ApplicationFolder::shippedLanguagesFolder(copy.bin);
    for (auto folder = folders.cbegin(); folder != folders.cend(); ++folder) {
        const QString language = folder.value() + QStringLiteral("/LANGUAGE");
        if (folder.key() != expected && language != shipped)
            QVERIFY2(!QFileInfo::exists(language), qPrintable(folder.key()));
    }
}

void tst_AppFolder::folderThatCannotBeMadeIsSaid()
{
    TestAppDir root;
    root.write(QStringLiteral("file"), "a file");
    const QString below = root.filePath(QStringLiteral("file/app"));
    QProcess configurator;
    configurator.start(QStringLiteral(TALVERO_GUI), {QStringLiteral("--app-dir"), below});
    QVERIFY(configurator.waitForStarted());
    // The reason goes to standard error, then to a box that waits for its OK.
    QString err;
    QTRY_VERIFY_WITH_TIMEOUT(
        (err += QString::fromUtf8(configurator.readAllStandardError()))
            .contains("talvero: Cannot create the folder " + QDir::toNativeSeparators(below) + ": "),
        60000);
    configurator.kill();
    configurator.waitForFinished();
    QCOMPARE(root.read(QStringLiteral("file")), QByteArray("a file"));
}

void tst_AppFolder::withoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // its start
    QTest::addColumn<QString>("err"); // contained
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: "
                            << "";
    QTest::newRow("-h after an option") << QStringList{"--app-dir", "x", "-h"} << 0 << "Usage: "
                                        << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "Talvero 1.207\n"
                               << "";
    QTest::newRow("the window") << QStringList{} << 1 << ""
                                << "no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                                   "Start it from a desktop session, or without one under a virtual display: "
                                   "xvfb-run -a talvero\n";
}

void tst_AppFolder::withoutADisplay()
{
#ifndef Q_OS_UNIX
    QSKIP("only X11 and Wayland sessions can lack a display");
#endif
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(variable));
    QProcess configurator;
    configurator.setProcessEnvironment(environment);
    configurator.start(QStringLiteral(TALVERO_GUI), arguments);
    QVERIFY(configurator.waitForFinished(60000));
    QCOMPARE(configurator.exitStatus(), QProcess::NormalExit);
    QCOMPARE(configurator.exitCode(), status);
    const QString shownOut = QString::fromUtf8(configurator.readAllStandardOutput());
    const QString shownErr = QString::fromUtf8(configurator.readAllStandardError());
    QVERIFY2(out.isEmpty() ? shownOut.isEmpty() : shownOut.startsWith(out), qPrintable(shownOut));
    if (out.startsWith(QLatin1String("Usage")))
        QVERIFY2(shownOut.contains("--app-dir <DIR>"), qPrintable(shownOut));
    QVERIFY2(shownErr.contains(err), qPrintable(shownErr));
    QVERIFY(!shownErr.contains("Reinstalling"));
}

QTEST_GUILESS_MAIN(tst_AppFolder)
#include "tst_app_folder.moc"
