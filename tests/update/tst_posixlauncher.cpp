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
    const QString path = dir.write(QStringLiteral("record args"),
                                   "#!/bin/sh\n"
                                   "for argument in \"$@\"; do printf '[%s]\\n' \"$argument\"; done"
                                   " > \"$(dirname \"$0\")/arguments.txt\"\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

bool hasChildProcesses()
{
    int status = 0;
    return !(::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD);
}

} // namespace

class TestPosixLauncher : public TestCase
{
    Q_OBJECT

private slots:
    void shortProgramEnds();
    void argumentsArriveAsSplit();
    void missingProgramReturnsAtOnce_data();
    void missingProgramReturnsAtOnce();
    void programOutlivingTheLimitGoesOn();
    void windowsPaintButIgnoreInputWhileWaiting();
};

void TestPosixLauncher::shortProgramEnds()
{
    PosixProgramLauncher launcher(10000);
    QVERIFY(launcher.run(QStringLiteral("/bin/sh"), QStringLiteral("-c \"exit 3\""), ProgramLauncher::Window::Normal)
            == ProgramLauncher::Result::Ended);
    QCOMPARE(launcher.stillRunning(), 0);
    QVERIFY(!hasChildProcesses());
}

void TestPosixLauncher::argumentsArriveAsSplit()
{
    TestAppDir dir;
    const QString recorder = writeRecorder(dir);
    PosixProgramLauncher launcher(10000);
    const QString parameters = QStringLiteral(R"(10.0.0.7 2007 "/a b/c d.sim" $HOME;id `x` "q\"uote" C:\dir\ "")");
    QVERIFY(launcher.run(recorder, parameters, ProgramLauncher::Window::Hidden) == ProgramLauncher::Result::Ended);
    QCOMPARE(dir.read(QStringLiteral("arguments.txt")),
             QByteArray("[10.0.0.7]\n[2007]\n[/a b/c d.sim]\n[$HOME;id]\n[`x`]\n[q\"uote]\n[C:\\dir\\]\n[]\n"));
}

void TestPosixLauncher::missingProgramReturnsAtOnce_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("missing") << "TCP_40215_Update.exe" << QByteArray();
    QTest::newRow("not executable") << "plain.txt" << QByteArray("#!/bin/sh\nexit 0\n");
}

void TestPosixLauncher::missingProgramReturnsAtOnce()
{
    QFETCH(QString, relative);
    QFETCH(QByteArray, content);

    TestAppDir dir;
    if (!content.isEmpty())
        dir.write(relative, content);
    PosixProgramLauncher launcher(10000);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(launcher.run(dir.filePath(relative), QStringLiteral("a b"), ProgramLauncher::Window::Normal)
            == ProgramLauncher::Result::NotStarted);
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(launcher.stillRunning(), 0);
}

void TestPosixLauncher::programOutlivingTheLimitGoesOn()
{
    TestAppDir dir;
    const QString program = dir.write(QStringLiteral("slow"),
                                      "#!/bin/sh\nsleep 1\ntouch \"$(dirname \"$0\")/ended\"\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    PosixProgramLauncher launcher(200);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(launcher.run(program, QString(), ProgramLauncher::Window::Normal) == ProgramLauncher::Result::TimedOut);
    QVERIFY(clock.elapsed() >= 200);
    QVERIFY(!dir.exists(QStringLiteral("ended")));
    QCOMPARE(launcher.stillRunning(), 1);

    // Not killed: it finishes its work, and once it has ended it is reaped.
    QTRY_VERIFY_WITH_TIMEOUT(dir.exists(QStringLiteral("ended")), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(launcher.stillRunning(), 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!hasChildProcesses(), 10000);
}

void TestPosixLauncher::windowsPaintButIgnoreInputWhileWaiting()
{
    TestAppDir dir;
    const QString program = dir.write(QStringLiteral("wait"), "#!/bin/sh\nsleep 1\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QPushButton button(QStringLiteral("Execute"));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicks(&button, &QPushButton::clicked);

    bool timerRan = false;
    QTimer::singleShot(100, &button, [&] {
        timerRan = true;
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::keyClick(&button, Qt::Key_Space);
    });
    PosixProgramLauncher launcher(10000);
    QVERIFY(launcher.run(program, QString(), ProgramLauncher::Window::Normal) == ProgramLauncher::Result::Ended);
    QVERIFY2(timerRan, "no events were processed during the wait");
    QCoreApplication::processEvents();
    QCOMPARE(clicks.count(), 0);

    // Afterwards the same input acts again.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
}

QTEST_MAIN(TestPosixLauncher)
#include "tst_posixlauncher.moc"
