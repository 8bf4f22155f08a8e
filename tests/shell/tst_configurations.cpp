/*
 * Checks how configuration folders are made, repaired, listed and searched, by calling the
 * Configurations functions on real folders below PROJECTS. Qt Test runs a body once for each row
 * that its _data method adds, and each run that touches the disk builds its own TestAppDir, so
 * rows leave nothing behind for one another. The create and repair tests compare the returned
 * result and then look at the disk, because a right answer with a wrong folder tree is still a
 * failure. Several create rows depend on the platform or on how the file system treats case.
 */
#include "shell/Configurations.h"
#include "support/TestApp.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTest>

using Configurations::CreateResult;

namespace {

// Whether the file system of the test folder treats "Plant A" and "PLANT A" as
// the same name.
bool foldsCase()
{
    // Asks the file system itself instead of the platform, since case folding belongs to the
    // volume: one folder is made, then looked up under the other spelling.
    TestAppDir dir;
    dir.mkpath(QStringLiteral("Plant A"));
    return QFileInfo(dir.filePath(QStringLiteral("PLANT A"))).isDir();
}

// Works on a copy, so the caller's list keeps its order. Both sides of a comparison go through it
// where the order of a listing is not what is tested.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

} // namespace

class tst_Configurations : public TestCase
{
    Q_OBJECT

private slots:
    void createsFolderAndBin_data();
    void createsFolderAndBin();
    void refusals_data();
    void refusals();
    void repairMakesAMissingBin_data();
    void repairMakesAMissingBin();
    void listsFoldersOnly();
    void listsNothingWithoutProjects();
    void listLeavesOut_data();
    void listLeavesOut();
    void searchOpenConf_data();
    void searchOpenConf();
};

void tst_Configurations::createsFolderAndBin_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("Plant A");
    // Leading and doubled blanks must reach the disk unchanged. Only a blank at the end is
    // refused, as a row of refusals_data shows.
    QTest::newRow("blanks kept") << QStringLiteral("  Plant  A");
    QTest::newRow("non-ASCII") << QStringLiteral("Anlage Süd");
    QTest::newRow("dots inside") << QStringLiteral("Line 7.2.1");
    // Only the device names themselves are Windows' own.
    QTest::newRow("a device name's start") << QStringLiteral("CONSOLE");
    // The numbered device names stop at COM9, so COM10 is an ordinary name and a check by prefix
    // alone would refuse it wrongly.
    QTest::newRow("COM10") << QStringLiteral("COM10");
    QTest::newRow("device name inside") << QStringLiteral("Line NUL");
#ifdef Q_OS_WIN
    // The opposite expectation holds on other platforms, where refusals_data has a row that
    // refuses the same name.
    QTest::newRow("leading dot, an ordinary name here") << QStringLiteral(".Line 7");
#endif
}

void tst_Configurations::createsFolderAndBin()
{
    QFETCH(QString, name);
    TestAppDir app;
    // PROJECTS has to be there first: create does not make it and answers CannotCreate when it is
    // missing.
    app.mkpath(QStringLiteral("PROJECTS"));

    QCOMPARE(Configurations::create(app.filePath(QStringLiteral("PROJECTS")), name).result, CreateResult::Created);

    // isDir and not a mere existence check, so a file called bin would fail here.
    QVERIFY(QFileInfo(app.filePath(QStringLiteral("PROJECTS/") + name + QStringLiteral("/bin"))).isDir());
    // Hidden too: Wine marks a name with a leading dot hidden, and nothing else may appear.
    QCOMPARE(QDir(app.filePath(QStringLiteral("PROJECTS")))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{name});
    QVERIFY(QDir(app.filePath(QStringLiteral("PROJECTS/") + name + QStringLiteral("/bin")))
                .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// Each row describes a disk state, a name and the result. A row may also expect Created: "PLANT A"
// beside "Plant A" is a second folder where case counts.
void tst_Configurations::refusals_data()
{
    QTest::addColumn<QStringList>("folders"); // made before, relative to the application folder
    QTest::addColumn<QString>("fileInTheWay");
    QTest::addColumn<QString>("name");
    QTest::addColumn<CreateResult>("expected");

    const QStringList projects{QStringLiteral("PROJECTS")};
    const QStringList plantA{QStringLiteral("PROJECTS/Plant A")};
    // Gives "a/b" an existing parent. Without the folder "a", making "a/b" could fail for want of
    // a parent, and the row would pass even if the separator in the name went unnoticed.
    const QStringList withA{QStringLiteral("PROJECTS/a")};
    QTest::newRow("empty") << projects << QString() << QString() << CreateResult::EmptyName;
    // Two faults at once settle the order of the checks: the empty name is reported, not the
    // missing folder.
    QTest::newRow("empty before a missing PROJECTS")
        << QStringList() << QString() << QString() << CreateResult::EmptyName;
    QTest::newRow("exists") << plantA << QString() << QStringLiteral("Plant A") << CreateResult::AlreadyExists;
    QTest::newRow("exists in another case") << plantA << QString() << QStringLiteral("PLANT A")
                                            << (foldsCase() ? CreateResult::AlreadyExists : CreateResult::Created);
    // A file of that name is no configuration, so the answer is CannotCreate and not
    // AlreadyExists.
    QTest::newRow("a file in the way") << projects << QStringLiteral("PROJECTS/Plant A") << QStringLiteral("Plant A")
                                       << CreateResult::CannotCreate;
    QTest::newRow("PROJECTS missing") << QStringList() << QString() << QStringLiteral("Plant A")
                                      << CreateResult::CannotCreate;
    QTest::newRow("slash") << withA << QString() << QStringLiteral("a/b") << CreateResult::CannotCreate;
    QTest::newRow("backslash") << withA << QString() << QStringLiteral("a\\b") << CreateResult::CannotCreate;
    QTest::newRow("leading slash") << projects << QString() << QStringLiteral("/x") << CreateResult::CannotCreate;
    // "." and ".." lead to PROJECTS and its parent, which both exist. They must be refused as
    // names and not be reported as configurations that already exist.
    QTest::newRow("dot") << projects << QString() << QStringLiteral(".") << CreateResult::CannotCreate;
    QTest::newRow("dot dot") << projects << QString() << QStringLiteral("..") << CreateResult::CannotCreate;
    // The settings file could not remember these names.
    QTest::newRow("C0 control") << projects << QString() << QStringLiteral("a\u0001b") << CreateResult::CannotCreate;
    QTest::newRow("escape") << projects << QString() << QStringLiteral("\u001B[31m") << CreateResult::CannotCreate;
    QTest::newRow("U+FFFE") << projects << QString() << QStringLiteral("a\uFFFE") << CreateResult::CannotCreate;
    QTest::newRow("unpaired surrogate") << projects << QString() << QString(QChar(0xD800)) + QStringLiteral("x")
                                        << CreateResult::CannotCreate;
    QTest::newRow("blanks and a CR") << projects << QString() << QStringLiteral(" \r") << CreateResult::CannotCreate;
    // A script cannot tell these names apart in a list; Windows refuses them.
    QTest::newRow("tab") << projects << QString() << QStringLiteral("Plant\tA") << CreateResult::CannotCreate;
    QTest::newRow("line feed") << projects << QString() << QStringLiteral("line1\nline2") << CreateResult::CannotCreate;
    QTest::newRow("carriage return") << projects << QString() << QStringLiteral("Plant A\r")
                                     << CreateResult::CannotCreate;
    QTest::newRow("delete") << projects << QString() << QStringLiteral("a\u007Fb") << CreateResult::CannotCreate;
    QTest::newRow("C1 control") << projects << QString() << QStringLiteral("a\u0085b") << CreateResult::CannotCreate;
    // Windows would change or refuse these folder names: refused everywhere, so
    // a configuration can move to a Windows station.
    QTest::newRow("trailing dot") << projects << QString() << QStringLiteral("Line 7.") << CreateResult::CannotCreate;
    QTest::newRow("trailing blank") << projects << QString() << QStringLiteral("Line 7 ") << CreateResult::CannotCreate;
    // The text serves as row label and folder name. The device names come in mixed case, with an
    // extension ("Nul.txt") and with a blank before the dot ("aux .x"), since none of these turns
    // them into ordinary names on Windows.
    for (const char *name : {"a<b", "a>b", "a:b", "a\"b", "a|b", "a?b", "a*b", "CON", "con", "Nul.txt", "aux .x", "PRN",
                             "COM1", "lpt9.cfg"})
        QTest::newRow(name) << projects << QString() << QString::fromLatin1(name) << CreateResult::CannotCreate;
#ifndef Q_OS_WIN
    // A hidden folder, which the list of configurations never shows.
    QTest::newRow("leading dot") << projects << QString() << QStringLiteral(".Line 7") << CreateResult::CannotCreate;
#endif
}

void tst_Configurations::refusals()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, fileInTheWay);
    QFETCH(QString, name);
    QFETCH(CreateResult, expected);
    TestAppDir app;
    for (const QString &folder : folders)
        app.mkpath(folder);
    if (!fileInTheWay.isEmpty())
        app.write(fileInTheWay, "x");
    // Walks the whole application folder, not just PROJECTS, so that a folder made in the wrong
    // place by a name such as ".." shows up too. The iterator promises no order, hence the sort.
    const auto entriesBefore = [&app] {
        QStringList all;
        QDirIterator it(app.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            all.append(it.next());
        all.sort();
        return all;
    };
    // Taken after the row's folders and file are in place, so that only what create does can make
    // a difference.
    const QStringList before = entriesBefore();

    QCOMPARE(Configurations::create(app.filePath(QStringLiteral("PROJECTS")), name).result, expected);

    // A row that expects Created changes the tree rightly, so it is left out of the comparison.
    if (expected != CreateResult::Created)
        QCOMPARE(entriesBefore(), before); // nothing made anywhere
}

void tst_Configurations::repairMakesAMissingBin_data()
{
    QTest::addColumn<QString>("inside"); // what the configuration folder holds: "bin/" a folder, "bin" a file
    QTest::addColumn<bool>("repaired");
    QTest::newRow("bin missing") << QString() << true;
    QTest::newRow("bin there, with an image") << QStringLiteral("bin/bank.bin") << true;
    // A file occupies the name, so no folder can be made; repair has to report that and leave the
    // file alone.
    QTest::newRow("a file named bin") << QStringLiteral("bin") << false;
}

void tst_Configurations::repairMakesAMissingBin()
{
    QFETCH(QString, inside);
    QFETCH(bool, repaired);
    TestAppDir app;
    // A settings file with known content, read again at the end to show that repair changes
    // nothing beside bin.
    app.write(QStringLiteral("PROJECTS/Plant A/ParGen.xml"), "<Par_Gen/>");
    if (!inside.isEmpty())
        app.write(QStringLiteral("PROJECTS/Plant A/") + inside, "kept");
    const QString projectDir = app.filePath(QStringLiteral("PROJECTS/Plant A"));

    const Result<void> done = Configurations::repair(projectDir);

    QCOMPARE(done.ok(), repaired);
    // A file named bin exists but is no folder, so this is false in the third row, just as the
    // result is.
    QCOMPARE(QFileInfo(projectDir + QStringLiteral("/bin")).isDir(), repaired);
    // The error is read only for a failure. Its path uses the separators of the platform, and the
    // reason at the end comes from a helper because the system words it.
    if (!repaired)
        QCOMPARE(done.error(),
                 QStringLiteral("Cannot create the folder %1: %2")
                     .arg(QDir::toNativeSeparators(projectDir + QStringLiteral("/bin")), TestUi::alreadyExistsText()));
    // Holds for both outcomes: an image in an existing bin survives a repair, and so does the file
    // that blocked it.
    if (!inside.isEmpty())
        QCOMPARE(app.read(QStringLiteral("PROJECTS/Plant A/") + inside), QByteArray("kept"));
    QCOMPARE(app.read(QStringLiteral("PROJECTS/Plant A/ParGen.xml")), QByteArray("<Par_Gen/>"));
}

void tst_Configurations::listsFoldersOnly()
{
    TestAppDir app;
    app.mkpath(QStringLiteral("PROJECTS/Plant A/bin"));
    // A folder without bin counts as a configuration all the same; listing does not look inside.
    app.mkpath(QStringLiteral("PROJECTS/Empty"));
    app.mkpath(QStringLiteral("PROJECTS/.hidden"));
    app.write(QStringLiteral("PROJECTS/notes.txt"), "x");
    app.write(QStringLiteral("PROJECTS/.hidden.txt"), "x");

    const QStringList names = Configurations::Load_Existing_Configuration(app.filePath(QStringLiteral("PROJECTS")));

    QCOMPARE(sorted(names), (QStringList{QStringLiteral("Empty"), QStringLiteral("Plant A")}));
}

void tst_Configurations::listLeavesOut_data()
{
    QTest::addColumn<QString>("folder"); // made outside the configurator
    QTest::addColumn<bool>("listed");
    QTest::newRow("plain") << QStringLiteral("Plant B") << true;
    QTest::newRow("non-ASCII") << QStringLiteral("Anlage Süd") << true;
#ifndef Q_OS_WIN
    // Kinds of names that create refuses as well. Here they are made directly, as another program
    // could do, and the list has to leave them out by itself.
    QTest::newRow("tab inside") << QStringLiteral("Plant\tB") << false;
    QTest::newRow("line feed inside") << QStringLiteral("line1\nline2") << false;
    QTest::newRow("delete inside") << QStringLiteral("Plant\u007FB") << false;
    QTest::newRow("hidden") << QStringLiteral(".Plant B") << false;
    QTest::newRow("C0 control") << QStringLiteral("Plant\u0001B") << false;
    QTest::newRow("U+FFFF") << QStringLiteral("Plant\uFFFF") << false;
    QTest::newRow("blanks and a CR") << QStringLiteral(" \r") << false;
#endif
}

void tst_Configurations::listLeavesOut()
{
    QFETCH(QString, folder);
    QFETCH(bool, listed);
    TestAppDir app;
    // A configuration that is listed in every row. Without it, a listing that returned nothing at
    // all would pass the rows that expect a name to be left out.
    app.mkpath(QStringLiteral("PROJECTS/Plant A"));
    // The result of mkdir is checked, because a folder that was never made would also be missing
    // from the list and the row would prove nothing.
    QVERIFY(QDir(app.filePath(QStringLiteral("PROJECTS"))).mkdir(folder));

    const QStringList names = Configurations::Load_Existing_Configuration(app.filePath(QStringLiteral("PROJECTS")));

    // The expected pair is sorted too: "Anlage Süd" comes before "Plant A", although it is written
    // second here.
    QCOMPARE(sorted(names),
             listed ? sorted({QStringLiteral("Plant A"), folder}) : QStringList{QStringLiteral("Plant A")});
}

// A missing PROJECTS folder gives an empty list, the same as a folder with no configurations.
void tst_Configurations::listsNothingWithoutProjects()
{
    TestAppDir app;
    QVERIFY(Configurations::Load_Existing_Configuration(app.filePath(QStringLiteral("PROJECTS"))).isEmpty());
}

void tst_Configurations::searchOpenConf_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected");

    // Two entries differ only in case, so "PLANT A" fits both index 1 and index 2. The answer 1
    // shows that the earlier entry wins.
    const QStringList names{QStringLiteral("Alpha"), QStringLiteral("plant a"), QStringLiteral("Plant A")};
    QTest::newRow("exact") << names << QStringLiteral("Alpha") << 0;
    QTest::newRow("other case, first match") << names << QStringLiteral("PLANT A") << 1;
    QTest::newRow("non-ASCII case") << QStringList{QStringLiteral("SÜD")} << QStringLiteral("süd") << 0;
    QTest::newRow("prefix only") << names << QStringLiteral("Plant") << -1;
    // -1 stands for no match. An empty name must not count as the beginning of some entry.
    QTest::newRow("empty name") << names << QString() << -1;
    QTest::newRow("empty list") << QStringList() << QStringLiteral("Alpha") << -1;
}

void tst_Configurations::searchOpenConf()
{
    QFETCH(QStringList, names);
    QFETCH(QString, name);
    QFETCH(int, expected);
    QCOMPARE(Configurations::Search_Open_Conf(names, name), expected);
}

// Runs without a GUI application object, so no display is needed.
QTEST_GUILESS_MAIN(tst_Configurations)
#include "tst_configurations.moc"
