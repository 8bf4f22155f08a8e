#include "common/ApplicationFolder.h"
#include "support/TestApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

using ApplicationFolder::Source;

// Which folder a copy of the programs uses, and the shipped languages it adds.
class tst_ApplicationFolder : public TestCase
{
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
    void userDataFolderIsTheConfiguratorsLocalDataFolder();
    void buildTreeStagesLanguagesWhereItsProgramsLook();
    void missingFilesAreAddedAndTheUsersKept();
    void nothingToAdd_data();
    void nothingToAdd();
    void shippedLanguagesReachTheChosenFolder();
    void portableCopyTakesLanguagesOnlyFromItsOwnFolder();
};

Q_DECLARE_METATYPE(ApplicationFolder::Source)

void tst_ApplicationFolder::choice_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("marker"); // "file", "folder" or "" (none)
    QTest::addColumn<Source>("source");
    QTest::newRow("portable copy") << ""
                                   << ""
                                   << "file" << Source::ProgramFolder;
    QTest::newRow("installed copy") << ""
                                    << ""
                                    << "" << Source::UserData;
    QTest::newRow("a folder is no marker") << ""
                                           << ""
                                           << "folder" << Source::UserData;
    QTest::newRow("environment, installed") << ""
                                            << "/env"
                                            << "" << Source::Environment;
    QTest::newRow("environment, portable") << ""
                                           << "/env"
                                           << "file" << Source::Environment;
    QTest::newRow("command line, portable") << "/cmd"
                                            << ""
                                            << "file" << Source::CommandLine;
    QTest::newRow("command line over environment") << "/cmd"
                                                   << "/env"
                                                   << "" << Source::CommandLine;
}

void tst_ApplicationFolder::choice()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, environment);
    QFETCH(QString, marker);
    QFETCH(Source, source);
    TestAppDir program;
    if (marker == QLatin1String("file"))
        program.write(ApplicationFolder::portableMarker, "portable");
    else if (marker == QLatin1String("folder"))
        program.mkpath(ApplicationFolder::portableMarker);

    const ApplicationFolder::Choice chosen = ApplicationFolder::choose(commandLine, environment, program.path());
    QCOMPARE(chosen.source, source);
    const QMap<Source, QString> expected{{Source::CommandLine, commandLine},
                                         {Source::Environment, environment},
                                         {Source::ProgramFolder, program.path()},
                                         {Source::UserData, ApplicationFolder::userDataFolder()}};
    QCOMPARE(chosen.path, expected.value(source));
    QVERIFY(!chosen.path.isEmpty());
}

void tst_ApplicationFolder::userDataFolderIsTheConfiguratorsLocalDataFolder()
{
    // Each program names itself; both share the configurator's folder.
    const QString ownName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Talvero"));
    const QString configurators = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QCoreApplication::setApplicationName(QStringLiteral("talvero-cli"));
    const QString tools = ApplicationFolder::userDataFolder();
    QCoreApplication::setApplicationName(ownName);
    QCOMPARE(tools, configurators);
    QVERIFY(!tools.startsWith(QCoreApplication::applicationDirPath()));
}

void tst_ApplicationFolder::buildTreeStagesLanguagesWhereItsProgramsLook()
{
    QCOMPARE(ApplicationFolder::shippedLanguagesFolder(QStringLiteral(TALVERO_BUILD_BIN)),
             QStringLiteral(TALVERO_STAGED_LANGUAGES));
}

void tst_ApplicationFolder::missingFilesAreAddedAndTheUsersKept()
{
    TestAppDir shipped;
    shipped.write(QStringLiteral("Deutsch.lng"), "\xEF\xBB\xBFSTR12 = Hilfe\r\n");
    shipped.write(QStringLiteral("Deutsch.bmp"), QByteArray("BM\0\x01", 4));
    shipped.write(QStringLiteral("Italiano.lng"), "shipped");
    shipped.write(QStringLiteral("Español.lng"), "shipped");
    shipped.write(QStringLiteral("sub/English.lng"), "not shipped: in a subfolder");
    QByteArray atTheBound(ApplicationFolder::maxShippedFileBytes, 'a');
    shipped.write(QStringLiteral("Large.bmp"), atTheBound);
    shipped.write(QStringLiteral("Huge.bmp"), atTheBound + 'b');
    TestAppDir app;
    app.write(QStringLiteral("LANGUAGE/Italiano.lng"), "the user's own");
    app.mkpath(QStringLiteral("LANGUAGE/Español.lng")); // a folder of that name
    const QString language = app.filePath(QStringLiteral("LANGUAGE"));
#ifdef Q_OS_UNIX
    // A dangling link whose target could be written: nothing goes through it.
    app.mkpath(QStringLiteral("elsewhere"));
    const QString linkTarget = app.filePath(QStringLiteral("elsewhere/flag.bmp"));
    QVERIFY(QFile::link(linkTarget, language + QStringLiteral("/Deutsch.bmp")));
#endif // on Windows QFile::link makes a shortcut file, which is no link at all

    QStringList copied = ApplicationFolder::addMissingFiles(shipped.path(), language);

    copied.sort();
#ifdef Q_OS_UNIX
    QCOMPARE(copied, (QStringList{QStringLiteral("Deutsch.lng"), QStringLiteral("Large.bmp")}));
#else
    QCOMPARE(copied,
             (QStringList{QStringLiteral("Deutsch.bmp"), QStringLiteral("Deutsch.lng"), QStringLiteral("Large.bmp")}));
#endif
    QCOMPARE(app.read(QStringLiteral("LANGUAGE/Deutsch.lng")), shipped.read(QStringLiteral("Deutsch.lng")));
    QCOMPARE(app.read(QStringLiteral("LANGUAGE/Large.bmp")).size(), ApplicationFolder::maxShippedFileBytes);
    QVERIFY(!app.exists(QStringLiteral("LANGUAGE/Huge.bmp")));
    QCOMPARE(app.read(QStringLiteral("LANGUAGE/Italiano.lng")), QByteArray("the user's own"));
    QVERIFY(QFileInfo(language + QStringLiteral("/Español.lng")).isDir());
#ifdef Q_OS_UNIX
    QCOMPARE(QFileInfo(language + QStringLiteral("/Deutsch.bmp")).symLinkTarget(), linkTarget);
    QVERIFY(!app.exists(QStringLiteral("elsewhere/flag.bmp")));
#endif
    QVERIFY(!app.exists(QStringLiteral("LANGUAGE/English.lng")));
    QVERIFY(!app.exists(QStringLiteral("LANGUAGE/sub")));

    // The next start finds nothing missing; a file the user deleted comes back.
    QVERIFY(ApplicationFolder::addMissingFiles(shipped.path(), language).isEmpty());
    QVERIFY(QFile::remove(language + QStringLiteral("/Deutsch.lng")));
    QCOMPARE(ApplicationFolder::addMissingFiles(shipped.path(), language), QStringList{QStringLiteral("Deutsch.lng")});
}

void tst_ApplicationFolder::nothingToAdd_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("no shipped folder") << "missing";
    QTest::newRow("shipped folder is the target") << "same";
    QTest::newRow("a file where LANGUAGE should be") << "blocked";
}

void tst_ApplicationFolder::nothingToAdd()
{
    QFETCH(QString, situation);
    TestAppDir root;
    root.write(QStringLiteral("shipped/Deutsch.lng"), "shipped");
    QString from = root.filePath(QStringLiteral("shipped"));
    QString to = root.filePath(QStringLiteral("LANGUAGE"));
    if (situation == QLatin1String("missing"))
        from = root.filePath(QStringLiteral("nothing here"));
    else if (situation == QLatin1String("same"))
        to = from + QStringLiteral("/../shipped");
    else
        root.write(QStringLiteral("LANGUAGE"), "a file");

    QVERIFY(ApplicationFolder::addMissingFiles(from, to).isEmpty());
    QCOMPARE(root.read(QStringLiteral("shipped/Deutsch.lng")), QByteArray("shipped"));
    if (situation == QLatin1String("blocked"))
        QCOMPARE(root.read(QStringLiteral("LANGUAGE")), QByteArray("a file"));
    else
        QVERIFY(!root.exists(QStringLiteral("LANGUAGE")));
}

void tst_ApplicationFolder::shippedLanguagesReachTheChosenFolder()
{
    // An installed layout: the program in bin, the languages where the install
    // rules put them.
    TestAppDir prefix;
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    const QString shipped = ApplicationFolder::shippedLanguagesFolder(bin);
    QVERIFY(shipped.startsWith(prefix.path() + u'/'));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QDir().mkpath(shipped));
    QFile file(shipped + QStringLiteral("/Français.lng"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("STR12 = Aide\r\n");
    file.close();
    TestAppDir app;

    ApplicationFolder::addShippedLanguages(app.path(), bin);

    QCOMPARE(app.read(QStringLiteral("LANGUAGE/Français.lng")), QByteArray("STR12 = Aide\r\n"));
}

void tst_ApplicationFolder::portableCopyTakesLanguagesOnlyFromItsOwnFolder()
{
    // An unpacked archive beside someone else's installed layout.
    TestAppDir parent;
    parent.write(QStringLiteral("share/talvero/languages/Planted.lng"), "not this copy's");
    parent.write(QStringLiteral("portable/") + ApplicationFolder::portableMarker, "portable");
    parent.write(QStringLiteral("portable/LANGUAGE/Deutsch.lng"), "shipped");
    const QString bin = parent.filePath(QStringLiteral("portable"));
    TestAppDir app;

    ApplicationFolder::addShippedLanguages(app.path(), bin);
    ApplicationFolder::addShippedLanguages(bin, bin);

    QCOMPARE(ApplicationFolder::shippedLanguagesFolder(bin), bin + QStringLiteral("/LANGUAGE"));
    QCOMPARE(QDir(app.filePath(QStringLiteral("LANGUAGE"))).entryList(QDir::Files), QStringList{"Deutsch.lng"});
    QCOMPARE(QDir(bin + QStringLiteral("/LANGUAGE")).entryList(QDir::Files), QStringList{"Deutsch.lng"});
}

QTEST_GUILESS_MAIN(tst_ApplicationFolder)
#include "tst_applicationfolder.moc"
