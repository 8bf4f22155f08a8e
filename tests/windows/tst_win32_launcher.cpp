#include "Check.h"
#include "Support.h"

#include "update/Win32Launcher.h"

#include <windows.h>

using Support::TempDir;

namespace {

// The stand-in updater copied into `dir` under the updater's name.
std::wstring placeUpdater(const TempDir &dir)
{
    const std::wstring target = dir.filePath(L"TCP_40215_Update.exe");
    if (!CopyFileW((Support::programDir() + L"\\StandInUpdater.exe").c_str(), target.c_str(), FALSE))
        Check::fail(__FILE__, __LINE__, "cannot copy the stand-in updater");
    return target;
}

std::string recordOf(const TempDir &dir) { return Support::readFile(dir.filePath(L"record.txt")); }

bool eventExists()
{
    const HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, Win32Launcher::paceEventName);
    if (event)
        CloseHandle(event);
    return event != nullptr;
}

Win32Launcher::Limits limitOf(unsigned long wait)
{
    Win32Launcher::Limits limits;
    limits.wait = wait;
    return limits;
}

} // namespace

// The parameter text arrives exactly as built, quoted paths and all; the updater
// can open the image it names; the named event waits for it, resetting itself,
// and is gone after the wait.
TEST(parameterTextArrivesExactly)
{
    TempDir app;
    const std::wstring updater = placeUpdater(app);
    CreateDirectoryW(app.filePath(L"PROJECTS").c_str(), nullptr);
    CreateDirectoryW(app.filePath(L"PROJECTS\\Plant 1").c_str(), nullptr);
    const std::wstring bank = app.filePath(L"PROJECTS\\Plant 1\\bank.bin");
    CHECK(Support::writeFile(bank, std::string(2048, '\0')));
    const std::wstring text =
        L"10.0.0.7 2007 FW NO PW PR \"" + app.filePath(L"MASTER\\sim40215.sim") + L"\" \"" + bank + L"\"";

    CHECK(!eventExists());
    const Win32Launcher::Outcome outcome = Win32Launcher::startAndWait(updater, text, true, limitOf(30000));
    CHECK(outcome.result == LaunchResult::Ended);
    CHECK(!eventExists());
    CHECK_EQ(recordOf(app),
             "text=" + Support::toUtf8(text)
                 + "\n"
                   "arg=10.0.0.7\narg=2007\narg=FW\narg=NO\narg=PW\narg=PR\n"
                   "arg="
                 + Support::toUtf8(app.filePath(L"MASTER\\sim40215.sim"))
                 + "\n"
                   "arg="
                 + Support::toUtf8(bank)
                 + "\n"
                   "show=1\n"
                   "event=waiting, automatic reset\n"
                   "image=2048 bytes\n");
}

TEST(hiddenWindowIsAsked)
{
    TempDir app;
    const std::wstring updater = placeUpdater(app);
    CHECK(Win32Launcher::startAndWait(updater, L"x", false, limitOf(30000)).result == LaunchResult::Ended);
    CHECK(recordOf(app).find("\nshow=0\n") != std::string::npos);
}

// The wait ends at the limit; the program is not killed and finishes its work.
TEST(programOutlivingTheLimitGoesOn)
{
    TempDir app;
    const std::wstring updater = placeUpdater(app);
    int pauses = 0;
    const unsigned long long start = Support::now();
    const Win32Launcher::Outcome outcome =
        Win32Launcher::startAndWait(updater, L"--sleep=2000", true, limitOf(300), [&pauses] { ++pauses; });
    const unsigned long long waited = Support::now() - start;
    CHECK(outcome.result == LaunchResult::TimedOut);
    CHECK(waited >= 300);
    CHECK(!Support::exists(app.filePath(L"ended.txt")));
    CHECK(!eventExists());
    // Short pauses, not one long wait (their length is not measured: the
    // machine may be busy).
    CHECK(pauses >= 3);

    const unsigned long long giveUp = Support::now() + 20000;
    while (!Support::exists(app.filePath(L"ended.txt")) && Support::now() < giveUp)
        Sleep(50);
    CHECK(Support::exists(app.filePath(L"ended.txt")));
}

TEST(programThatEndsWithinTheLimit)
{
    TempDir app;
    const std::wstring updater = placeUpdater(app);
    const Win32Launcher::Outcome outcome = Win32Launcher::startAndWait(updater, L"--sleep=200", true, limitOf(30000));
    CHECK(outcome.result == LaunchResult::Ended);
    CHECK_EQ(outcome.exitCode, 0ul);
    CHECK(Support::exists(app.filePath(L"ended.txt")));
}

// How it ended is there for a caller that asks.
TEST(exitCodeIsPassedOn)
{
    TempDir app;
    const std::wstring updater = placeUpdater(app);
    const Win32Launcher::Outcome outcome = Win32Launcher::startAndWait(updater, L"--exit=3", true, limitOf(30000));
    CHECK(outcome.result == LaunchResult::Ended);
    CHECK_EQ(outcome.exitCode, 3ul);
}

TEST(missingProgramReturnsAtOnce)
{
    TempDir app;
    int pauses = 0;
    const unsigned long long start = Support::now();
    const Win32Launcher::Outcome outcome = Win32Launcher::startAndWait(app.filePath(L"TCP_40215_Update.exe"), L"x",
                                                                       true, limitOf(30000), [&pauses] { ++pauses; });
    CHECK(outcome.result == LaunchResult::NotStarted);
    CHECK(Support::now() - start < 5000);
    CHECK_EQ(pauses, 0);
    CHECK(!outcome.error.empty());
    CHECK(!eventExists());
}

TEST_MAIN("tst_win32_launcher")
