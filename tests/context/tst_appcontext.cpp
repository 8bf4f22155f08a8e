#include "FolderState.h"
#include "context/AppContext.h"
#include "lang/StringIds.h"
#include "support/TestApp.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <unistd.h>

// Opening an application folder: to read only, or to write.
class tst_AppContext : public TestCase
{
    Q_OBJECT

private slots:
    void readingWritesNothing_data();
    void readingWritesNothing();
    void isApplicationFolder_data();
    void isApplicationFolder();
    void createsTheFoldersAWriterNeeds();
    void folderThatCannotBeMadeGivesTheRealCause_data();
    void folderThatCannotBeMadeGivesTheRealCause();
};

void tst_AppContext::readingWritesNothing_data()
{
    QTest::addColumn<bool>("used"); // the folder holds Talvero.xml, PROJECTS and a language
    QTest::newRow("an application folder") << true;
    QTest::newRow("any other folder") << false;
}

void tst_AppContext::readingWritesNothing()
{
    QFETCH(bool, used);
    TestAppDir root;
    const QString appDir = root.filePath(QStringLiteral("app"));
    root.mkpath(QStringLiteral("app"));
    if (used) {
        root.write(QStringLiteral("app/Talvero.xml"),
                   "<Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>");
        root.write(QStringLiteral("app/LANGUAGE/Deutsch.lng"), "\xEF\xBB\xBFSTR12 = Hilfe\r\n");
        root.mkpath(QStringLiteral("app/PROJECTS/Line 1"));
    }
    const QMap<QString, QByteArray> before = folderState(root.path());
    AppContext context(appDir);

    context.readSettingsAndStrings();

    QCOMPARE(context.isApplicationFolder(), used);
    QCOMPARE(context.settings().language, used ? QStringLiteral("Deutsch") : QStringLiteral("English"));
    QCOMPARE(context.text(Str::InformationTip), used ? QStringLiteral("Hilfe") : QStringLiteral("Information"));
    QVERIFY(folderState(root.path()) == before);
}

void tst_AppContext::isApplicationFolder_data()
{
    QTest::addColumn<QString>("fixture"); // a folder ends in "/", a file does not
    QTest::addColumn<bool>("expected");
    QTest::newRow("PROJECTS") << "PROJECTS/" << true;
    QTest::newRow("Talvero.xml") << "Talvero.xml" << true;
    QTest::newRow("only LANGUAGE") << "LANGUAGE/" << false;
    QTest::newRow("a file named PROJECTS") << "PROJECTS" << false;
    QTest::newRow("a folder named Talvero.xml") << "Talvero.xml/" << false;
}

void tst_AppContext::isApplicationFolder()
{
    QFETCH(QString, fixture);
    QFETCH(bool, expected);
    TestAppDir app;
    if (fixture.endsWith(u'/'))
        app.mkpath(fixture);
    else
        app.write(fixture, "x");

    QCOMPARE(AppContext(app.path()).isApplicationFolder(), expected);
}

void tst_AppContext::createsTheFoldersAWriterNeeds()
{
    TestAppDir root;
    // A user's data folder at the first write: its parents are made too.
    const QString appDir = root.filePath(QStringLiteral("data/Talvero"));
    root.write(QStringLiteral("data/Talvero/MASTER/sim40215.sim"), "firmware");
    const AppContext context(appDir);

    const Result<void> made = context.createAppFolders();

    QVERIFY2(made.ok(), qPrintable(made.error()));
    for (const QString &folder : {context.masterDir(), context.projectsDir(), context.languageDir()})
        QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(root.read(QStringLiteral("data/Talvero/MASTER/sim40215.sim")), QByteArray("firmware"));
    QVERIFY(context.isApplicationFolder());
}

void tst_AppContext::folderThatCannotBeMadeGivesTheRealCause_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("folder"); // the one that cannot be made, relative to the root
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file where PROJECTS goes") << "file"
                                                << "app/PROJECTS" << TestUi::alreadyExistsText();
    QTest::newRow("a file where the folder goes") << "file above"
                                                  << "app" << TestUi::alreadyExistsText();
#ifdef Q_OS_UNIX
    QTest::newRow("a read-only folder") << "read-only"
                                        << "app/MASTER"
                                        << (geteuid() == 0 ? "Read-only file system" : "Permission denied");
#endif
}

void tst_AppContext::folderThatCannotBeMadeGivesTheRealCause()
{
    QFETCH(QString, situation);
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    TestAppDir root;
    const QString appDir = root.filePath(QStringLiteral("app"));
    if (situation == QLatin1String("file"))
        root.write(QStringLiteral("app/PROJECTS"), "x");
    else if (situation == QLatin1String("file above"))
        root.write(QStringLiteral("app"), "x");
    else
        root.mkpath(QStringLiteral("app"));
    // Root writes through any mode; a read-only mount refuses root as well.
    bool mounted = false;
#ifdef Q_OS_UNIX
    if (situation == QLatin1String("read-only")) {
        if (geteuid() == 0) {
            mounted = QProcess::execute(QStringLiteral("mount"),
                                        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                         QStringLiteral("ro,size=64k"), QStringLiteral("tmpfs"), appDir})
                == 0;
            if (!mounted)
                QSKIP("cannot mount a read-only file system here");
        } else {
            QVERIFY(QFile::setPermissions(appDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
    }
#endif

    const Result<void> made = AppContext(appDir).createAppFolders();

    if (mounted)
        QProcess::execute(QStringLiteral("umount"), {appDir});
    QFile::setPermissions(appDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!made);
    QCOMPARE(
        made.error(),
        QStringLiteral("Cannot create the folder %1: %2").arg(QDir::toNativeSeparators(root.filePath(folder)), reason));
}

QTEST_GUILESS_MAIN(tst_AppContext)
#include "tst_appcontext.moc"
