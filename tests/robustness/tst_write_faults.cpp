#include "Writers.h"
#include "shell/Configurations.h"
#include "support/TestApp.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <unistd.h>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using Writers::Writer;

namespace {

const QByteArray previousContent("previous content that must survive");

// The system's reason when the folder of a file to create does not exist.
QString missingFolderText()
{
#ifdef Q_OS_WIN
    return qt_error_string(ERROR_PATH_NOT_FOUND);
#else
    return QStringLiteral("No such file or directory");
#endif
}

// A small tmpfs the test mounts; needs root. Unmounted when the test ends. Few
// entries fit, so that a folder can be refused as well as a file.
class SmallFilesystem
{
public:
    explicit SmallFilesystem(const QString &path)
        : m_path(path)
    {
        QDir().mkpath(path);
#ifdef Q_OS_UNIX
        if (geteuid() != 0)
            return;
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=64k,nr_inodes=64"), QStringLiteral("tmpfs"), path})
            == 0;
#endif
    }
    ~SmallFilesystem()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
    }
    bool mounted() const { return m_mounted; }

    // Fills every free block, so that any further write fails.
    void fill() const
    {
        QFile filler(m_path + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) { }
        const QByteArray byte(1, 'f');
        while (filler.write(byte) == 1 && filler.flush()) { }
    }

    // Takes every free entry but `keepFree`, so that only that many files or
    // folders can still be made.
    void fillEntries(int keepFree) const
    {
        QStringList made;
        for (int i = 0;; ++i) {
            const QString path = m_path + QStringLiteral("/entry%1").arg(i);
            if (!QFile(path).open(QIODevice::WriteOnly))
                break;
            made.append(path);
        }
        for (int i = 0; i < keepFree && i < made.size(); ++i)
            QFile::remove(made[i]);
    }

private:
    QString m_path;
    bool m_mounted = false;
};

void addWriterRows()
{
    QTest::addColumn<Writer>("writer");
    for (const auto &[name, writer] : Writers::all())
        QTest::newRow(name) << writer;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every file and folder below `path`, with the content of each file.
QMap<QString, QByteArray> tree(const QString &path)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        entries.insert(entry, it.fileInfo().isDir() ? QByteArray("<folder>") : readAll(entry));
    }
    return entries;
}

} // namespace

Q_DECLARE_METATYPE(Writer)

class tst_WriteFaults : public TestCase
{
    Q_OBJECT

private slots:
    void folderWhereTheFileShouldBe_data() { addWriterRows(); }
    void folderWhereTheFileShouldBe();
    void missingParentFolder_data() { addWriterRows(); }
    void missingParentFolder();
    void fullFilesystem_data() { addWriterRows(); }
    void fullFilesystem();
    void writerKilledMidSave_data() { addWriterRows(); }
    void writerKilledMidSave();

    void configurationBlockedByFile_data();
    void configurationBlockedByFile();
    void configurationOnFullFilesystem_data();
    void configurationOnFullFilesystem();
};

void tst_WriteFaults::folderWhereTheFileShouldBe()
{
    QFETCH(Writer, writer);
    TestAppDir dir;
    const QString kept = dir.write(QStringLiteral("target/kept"), previousContent);
    const Result<void> result = writer(dir.filePath(QStringLiteral("target")));
    QVERIFY(!result);
    QVERIFY2(result.error().contains(QStringLiteral("target")), qPrintable(result.error()));
    QCOMPARE(readAll(kept), previousContent);
}

void tst_WriteFaults::missingParentFolder()
{
    QFETCH(Writer, writer);
    TestAppDir dir;
    const Result<void> result = writer(dir.filePath(QStringLiteral("gone/target")));
    QVERIFY(!result);
    QVERIFY2(result.error().contains(missingFolderText()), qPrintable(result.error()));
    QVERIFY(!dir.exists(QStringLiteral("gone")));
}

void tst_WriteFaults::fullFilesystem()
{
    QFETCH(Writer, writer);
    TestAppDir dir;
    SmallFilesystem filesystem(dir.filePath(QStringLiteral("small")));
    if (!filesystem.mounted())
        QSKIP("mounting a small tmpfs needs root and the right to mount; the full-filesystem case is not run");
    const QString target = dir.write(QStringLiteral("small/target"), previousContent);
    filesystem.fill();
    const QMap<QString, QByteArray> before = tree(dir.filePath(QStringLiteral("small")));
    const Result<void> result = writer(target);
    QVERIFY(!result);
    QVERIFY2(result.error().contains(QStringLiteral("target")), qPrintable(result.error()));
    QVERIFY2(result.error().contains(QStringLiteral("No space left on device")), qPrintable(result.error()));
    QCOMPARE(tree(dir.filePath(QStringLiteral("small"))), before);
}

void tst_WriteFaults::writerKilledMidSave()
{
#ifndef WRITER_PROGRAM
    QSKIP("the writer is killed at a file-size limit, which only POSIX systems set");
#else
    // The system kills the writer at its first write past 100 bytes, which only
    // the save itself does: every file the application writes is longer.
    TestAppDir dir;
    const QString target = dir.write(QStringLiteral("target"), previousContent);
    QProcess process;
    process.start(QStringLiteral(WRITER_PROGRAM),
                  {QString::fromLatin1(QTest::currentDataTag()), target, QStringLiteral("100")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.readAllStandardOutput(), QByteArray("saving\n"));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(readAll(target), previousContent);

    // What the killed save left behind does not stand in the way of the next.
    QFETCH(Writer, writer);
    QVERIFY(writer(target));
    QVERIFY(readAll(target) != previousContent);
#endif
}

void tst_WriteFaults::configurationBlockedByFile_data()
{
    QTest::addColumn<QString>("blocker"); // a file where a folder of the configuration goes
    QTest::addColumn<QString>("projects");
    QTest::newRow("file where the project folder goes") << "PROJECTS/Plant A"
                                                        << "PROJECTS";
    QTest::newRow("file where PROJECTS goes") << "PROJECTS"
                                              << "PROJECTS";
    QTest::newRow("file where a parent of PROJECTS goes") << "app"
                                                          << "app/PROJECTS";
}

void tst_WriteFaults::configurationBlockedByFile()
{
    QFETCH(QString, blocker);
    QFETCH(QString, projects);
    TestAppDir dir;
    dir.write(blocker, previousContent);
    const QMap<QString, QByteArray> before = tree(dir.path());
    QCOMPARE(Configurations::create(dir.filePath(projects), QStringLiteral("Plant A")).result,
             Configurations::CreateResult::CannotCreate);
    QCOMPARE(tree(dir.path()), before);
}

void tst_WriteFaults::configurationOnFullFilesystem_data()
{
    QTest::addColumn<int>("freeEntries");
    QTest::newRow("no room for the project folder") << 0;
    QTest::newRow("room for the project folder, none for bin") << 1;
}

void tst_WriteFaults::configurationOnFullFilesystem()
{
    QFETCH(int, freeEntries);
    TestAppDir dir;
    SmallFilesystem filesystem(dir.filePath(QStringLiteral("small")));
    if (!filesystem.mounted())
        QSKIP("mounting a small tmpfs needs root and the right to mount; the full-filesystem case is not run");
    dir.mkpath(QStringLiteral("small/PROJECTS"));
    filesystem.fillEntries(freeEntries);
    const QString projects = dir.filePath(QStringLiteral("small/PROJECTS"));
    QCOMPARE(Configurations::create(projects, QStringLiteral("Plant A")).result,
             Configurations::CreateResult::CannotCreate);
    QCOMPARE(QDir(projects).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    // Once there is room again, the same name is accepted whole.
    QFile::remove(dir.filePath(QStringLiteral("small/entry%1").arg(freeEntries)));
    QFile::remove(dir.filePath(QStringLiteral("small/entry%1").arg(freeEntries + 1)));
    QCOMPARE(Configurations::create(projects, QStringLiteral("Plant A")).result, Configurations::CreateResult::Created);
    QVERIFY(QFileInfo(projects + QStringLiteral("/Plant A/bin")).isDir());
}

QTEST_GUILESS_MAIN(tst_WriteFaults)
#include "tst_write_faults.moc"
