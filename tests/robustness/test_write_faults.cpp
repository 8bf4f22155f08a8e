#include "common/AtomicFile.h"
#include "shell/Settings.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <functional>
#include <unistd.h>

namespace {

// Every file the application writes, by the function that writes it. Each gets
// the target path and reports the outcome.
using Writer = std::function<WriteResult(const QString &path)>;

QList<std::pair<const char *, Writer>> writers()
{
    Settings settings;
    settings.projectName = QStringLiteral("Plant A");
    return {
        {"Talvero.xml", [settings](const QString &path) { return SettingsFile::write(path, settings); }},
    };
}

const QByteArray previousContent("previous content that must survive");

// A small tmpfs the test mounts; needs root. Unmounted when the test ends.
class SmallFilesystem
{
public:
    explicit SmallFilesystem(const QString &path)
        : m_path(path)
    {
        QDir().mkpath(path);
        if (geteuid() != 0)
            return;
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=64k"), QStringLiteral("tmpfs"), path})
            == 0;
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
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        const QByteArray byte(1, 'f');
        while (filler.write(byte) == 1 && filler.flush()) {
        }
    }

private:
    QString m_path;
    bool m_mounted = false;
};

void addWriterRows()
{
    QTest::addColumn<Writer>("writer");
    for (const auto &[name, writer] : writers())
        QTest::newRow(name) << writer;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

Q_DECLARE_METATYPE(Writer)

class TestWriteFaults : public QObject
{
    Q_OBJECT

private slots:
    void folderWhereTheFileShouldBe_data() { addWriterRows(); }
    void folderWhereTheFileShouldBe();
    void missingParentFolder_data() { addWriterRows(); }
    void missingParentFolder();
    void fullFilesystem_data() { addWriterRows(); }
    void fullFilesystem();
    void writerKilledMidSave();
};

void TestWriteFaults::folderWhereTheFileShouldBe()
{
    QFETCH(Writer, writer);
    TestAppDir dir;
    const QString kept = dir.write(QStringLiteral("target/kept"), previousContent);
    const WriteResult result = writer(dir.filePath(QStringLiteral("target")));
    QVERIFY(!result);
    QVERIFY2(result.error.contains(QStringLiteral("target")), qPrintable(result.error));
    QCOMPARE(readAll(kept), previousContent);
}

void TestWriteFaults::missingParentFolder()
{
    QFETCH(Writer, writer);
    TestAppDir dir;
    const WriteResult result = writer(dir.filePath(QStringLiteral("gone/target")));
    QVERIFY(!result);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(!dir.exists(QStringLiteral("gone")));
}

void TestWriteFaults::fullFilesystem()
{
    QFETCH(Writer, writer);
    TestAppDir dir;
    SmallFilesystem filesystem(dir.filePath(QStringLiteral("small")));
    if (!filesystem.mounted())
        QSKIP("mounting a small tmpfs needs root and the right to mount; the full-filesystem case is not run");
    const QString target = dir.write(QStringLiteral("small/target"), previousContent);
    filesystem.fill();
    const WriteResult result = writer(target);
    QVERIFY(!result);
    QVERIFY2(result.error.contains(QStringLiteral("target")), qPrintable(result.error));
    QCOMPARE(readAll(target), previousContent);
}

void TestWriteFaults::writerKilledMidSave()
{
    TestAppDir dir;
    const QString target = dir.write(QStringLiteral("target"), previousContent);
    QProcess writer;
    writer.start(QStringLiteral(WRITER_PROGRAM), {target, QString::number(128 * 1024 * 1024)});
    QVERIFY(writer.waitForReadyRead(30000));
    QCOMPARE(writer.readLine(), QByteArray("saving\n"));
    writer.kill();
    QVERIFY(writer.waitForFinished(30000));
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
    QCOMPARE(readAll(target), previousContent);
}

QTEST_GUILESS_MAIN(TestWriteFaults)
#include "test_write_faults.moc"
