/*
 * Runs real child processes, mostly small shell scripts written into a temporary folder, to check
 * how the launcher starts a program, hands over its arguments and waits. The scripts leave files
 * beside themselves, which the tests read once run() has returned. Windows programs are covered
 * with a script named wine on a replaced search path, so Wine itself is not needed. The remaining
 * tests cover the time limit, the cleaning up of ended children and the handling of events during
 * the wait.
 */
#include "support/TestApp.h"
#include "update/PosixProgramLauncher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <sys/wait.h>

namespace {

// A program that records its arguments, one a line, beside itself.
QString writeRecorder(const TestAppDir &dir)
{
    // The brackets make empty arguments and blanks at the ends visible in the file. The script's
    // own name holds a blank, so the program path is tested along with the arguments.
    QString path = dir.write(QStringLiteral("record args"),
                             "#!/bin/sh\n"
                             "for argument in \"$@\"; do printf '[%s]\\n' \"$argument\"; done"
                             " > \"${0%/*}/arguments.txt\"\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList recordedArguments(const TestAppDir &dir)
{
    QStringList lines = QString::fromUtf8(dir.read(QStringLiteral("arguments.txt"))).split(u'\n');
    // A missing or empty file gives one empty piece here, which the next line removes, so the
    // result is then an empty list.
    lines.removeLast(); // after the last line break
    return lines;
}

// Makes `folder` the whole search path while it lives.
class SearchPath
{
public:
    // The old value is saved in the initializer, before the body replaces it; the destructor puts
    // it back even when a failed check leaves the test early.
    explicit SearchPath(const QString &folder)
        : m_saved(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(folder));
    }
    ~SearchPath() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

// waitpid fails with ECHILD when this process has no child at all. It returns 0 for one still
// running and the process number for one that has ended, and both count as a child here. In the
// second case the call also reaps it, so a repeated call may answer differently.
bool hasChildProcesses()
{
    int status = 0;
    return !(::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD);
}

} // namespace

class tst_PosixLauncher : public TestCase
{
    Q_OBJECT

private slots:
    void shortProgramEnds();
    void argumentsArriveOneByOne();
    void winePath_data();
    void winePath();
    void windowsProgramStartsThroughWine();
    void windowsProgramWithoutWine();
    void missingProgramReturnsAtOnce_data();
    void missingProgramReturnsAtOnce();
    void programOutlivingTheLimitGoesOn();
    void windowsPaintButIgnoreInputWhileWaiting();
};

void tst_PosixLauncher::shortProgramEnds()
{
    PosixProgramLauncher launcher(10000);
    // The exit status is not zero on purpose: a program that fails still counts as Ended.
    const ProgramParameters parameters = ProgramParameters().add(QStringLiteral("-c")).add(QStringLiteral("exit 3"));
    QVERIFY(launcher.run(QStringLiteral("/bin/sh"), parameters, ProgramLauncher::Window::Normal).result
            == LaunchResult::Ended);
    QCOMPARE(launcher.stillRunning(), 0);
    // An ended child that nobody waited for would still be found here, so this shows that run()
    // reaped it.
    QVERIFY(!hasChildProcesses());
}

// Each part arrives as one argument, whatever it holds: quotes, blanks and
// backslashes move no boundary, and no shell sees them.
void tst_PosixLauncher::argumentsArriveOneByOne()
{
    TestAppDir dir;
    const QString recorder = writeRecorder(dir);
    PosixProgramLauncher launcher(10000);
    // The second part would be expanded or split by a shell, and the third is empty and would
    // vanish if the parts were joined and split again.
    const ProgramParameters parameters = ProgramParameters()
                                             .add(QStringLiteral("10.0.0.7"))
                                             .add(QStringLiteral("$HOME;id `x`"))
                                             .add(QString())
                                             .addPath(QStringLiteral("/a b/q\"x\" y/c.sim"))
                                             .addPath(QStringLiteral("/dir\\\"/bank.bin"));
    QCOMPARE(launcher.run(recorder, parameters, ProgramLauncher::Window::Hidden).result, LaunchResult::Ended);
    QCOMPARE(recordedArguments(dir),
             (QStringList{"[10.0.0.7]", "[$HOME;id `x`]", "[]", "[/a b/q\"x\" y/c.sim]", "[/dir\\\"/bank.bin]"}));
}

void tst_PosixLauncher::winePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("windowsPath");

    QTest::newRow("root") << "/"
                          << "Z:\\";
    QTest::newRow("blanks") << "/tmp/a b/bank.bin"
                            << "Z:\\tmp\\a b\\bank.bin";
    // A quote cannot occur in a Windows file name, but it can in a POSIX one, and it passes
    // through unchanged.
    QTest::newRow("quote") << "/opt/q\"x/bin/bank.bin"
                           << "Z:\\opt\\q\"x\\bin\\bank.bin";
}

void tst_PosixLauncher::winePath()
{
    QFETCH(QString, path);
    QFETCH(QString, windowsPath);
    QCOMPARE(PosixProgramLauncher::winePath(path), windowsPath);
}

// A stand-in "wine" on the search path records what it is given: the Windows
// program itself, then the parts, paths in Wine's form.
void tst_PosixLauncher::windowsProgramStartsThroughWine()
{
    TestAppDir dir;
    const QString wine = writeRecorder(dir);
    // Renaming keeps the execute permission, and the script still finds its folder from its own
    // path, so the arguments land in the same file as before.
    QVERIFY(QFile::rename(wine, dir.filePath(QStringLiteral("wine"))));
    // The length is passed because the content holds a zero byte. The first two letters mark a
    // Windows program; the file gets no execute permission here, as Wine reads it rather than the
    // system running it.
    const QString program = dir.write(QStringLiteral("app/TCP_40215_Update.exe"), QByteArray("MZ\x90\0", 4));
    // The recorder must manage with this search path: it names /bin/sh in full and uses nothing
    // but what the shell itself offers.
    const SearchPath path(dir.path());

    PosixProgramLauncher launcher(10000);
    const ProgramParameters parameters = ProgramParameters()
                                             .add(QStringLiteral("10.0.0.7"))
                                             .add(QStringLiteral("FW"))
                                             .addPath(QStringLiteral("/a b/q\"x/bank.bin"));
    QCOMPARE(launcher.run(program, parameters, ProgramLauncher::Window::Normal).result, LaunchResult::Ended);
    // The program stays in POSIX form and the plain parts are untouched; the part added with
    // addPath alone is converted.
    QCOMPARE(recordedArguments(dir),
             (QStringList{u'[' + program + u']', "[10.0.0.7]", "[FW]", "[Z:\\a b\\q\"x\\bank.bin]"}));
}

void tst_PosixLauncher::windowsProgramWithoutWine()
{
    TestAppDir dir;
    const QString program = dir.write(QStringLiteral("TCP_40215_Update.exe"), QByteArray("MZ\x90\0", 4));
    // With the execute permission set, a refusal cannot be put down to the permission, which
    // leaves the missing Wine as the reason.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dir.mkpath(QStringLiteral("empty"));
    const SearchPath path(dir.filePath(QStringLiteral("empty")));

    PosixProgramLauncher launcher(10000);
    const ProgramLauncher::Outcome outcome =
        launcher.run(program, ProgramParameters().add(QStringLiteral("x")), ProgramLauncher::Window::Normal);
    QCOMPARE(outcome.result, LaunchResult::NotStarted);
    QVERIFY2(outcome.error.contains(QLatin1String("Wine")), qPrintable(outcome.error));
    QCOMPARE(launcher.stillRunning(), 0);
}

void tst_PosixLauncher::missingProgramReturnsAtOnce_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("missing") << "TCP_40215_Update.exe" << QByteArray();
    // The script is valid but written without execute permission, so the system refuses to start
    // it.
    QTest::newRow("not executable") << "plain.txt" << QByteArray("#!/bin/sh\nexit 0\n");
}

void tst_PosixLauncher::missingProgramReturnsAtOnce()
{
    QFETCH(QString, relative);
    QFETCH(QByteArray, content);

    TestAppDir dir;
    // The row with empty content writes no file, which is what makes the program missing.
    if (!content.isEmpty())
        dir.write(relative, content);
    PosixProgramLauncher launcher(10000);
    QElapsedTimer clock;
    clock.start();
    const ProgramLauncher::Outcome outcome = launcher.run(
        dir.filePath(relative), ProgramParameters().add(QStringLiteral("a b")), ProgramLauncher::Window::Normal);
    QCOMPARE(outcome.result, LaunchResult::NotStarted);
    // Half the launcher's limit of 10000 ms: a launcher that waited for a program that never
    // started would exceed it.
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY2(!outcome.error.isEmpty(), "no reason given");
    QCOMPARE(launcher.stillRunning(), 0);
}

void tst_PosixLauncher::programOutlivingTheLimitGoesOn()
{
    TestAppDir dir;
    const QString program =
        dir.write(QStringLiteral("slow"), "#!/bin/sh\nsleep 1\ntouch \"$(dirname \"$0\")/ended\"\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The limit of 200 ms lies well below the script's sleep of one second, so run() gives up
    // while the child is still asleep.
    PosixProgramLauncher launcher(200);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(launcher.run(program, ProgramParameters(), ProgramLauncher::Window::Normal).result
            == LaunchResult::TimedOut);
    QVERIFY(clock.elapsed() >= 200);
    QVERIFY(!dir.exists(QStringLiteral("ended")));
    // A program given up on is still counted until it ends.
    QCOMPARE(launcher.stillRunning(), 1);

    // Not killed: it finishes its work, and once it has ended it is reaped.
    QTRY_VERIFY_WITH_TIMEOUT(dir.exists(QStringLiteral("ended")), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(launcher.stillRunning(), 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!hasChildProcesses(), 10000);
}

void tst_PosixLauncher::windowsPaintButIgnoreInputWhileWaiting()
{
    TestAppDir dir;
    const QString program = dir.write(QStringLiteral("wait"), "#!/bin/sh\nsleep 1\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QPushButton button(QStringLiteral("Execute"));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicks(&button, &QPushButton::clicked);

    bool timerRan = false;
    // Fires inside run(), 100 ms into the script's sleep of one second, so the input arrives while
    // the launcher waits.
    QTimer::singleShot(100, &button, [&] {
        timerRan = true;
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::keyClick(&button, Qt::Key_Space);
    });
    PosixProgramLauncher launcher(10000);
    QVERIFY(launcher.run(program, ProgramParameters(), ProgramLauncher::Window::Normal).result == LaunchResult::Ended);
    QVERIFY2(timerRan, "no events were processed during the wait");
    // Input that was merely held back during the wait would be delivered here and counted, so it
    // has to have been discarded.
    QCoreApplication::processEvents();
    QCOMPARE(clicks.count(), 0);

    // Afterwards the same input acts again.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
}

QTEST_MAIN(tst_PosixLauncher)
#include "tst_posixlauncher.moc"
