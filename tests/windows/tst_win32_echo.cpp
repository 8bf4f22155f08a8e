#include "Check.h"
#include "Support.h"

#include "update/Win32IcmpEcho.h"

#include <windows.h>

namespace {

constexpr std::uint32_t loopback = 0x7f000001; // 127.0.0.1, the only address a test asks

Win32IcmpEcho::Status awaitReply(Win32IcmpEcho &echo, unsigned long limit)
{
    const unsigned long long giveUp = Support::now() + limit;
    Win32IcmpEcho::Status status = echo.poll();
    while (status.state == Win32IcmpEcho::State::Waiting && Support::now() < giveUp) {
        Sleep(10);
        status = echo.poll();
    }
    return status;
}

} // namespace

// A real echo through the IP Helper API, answered by this machine.
TEST(loopbackAnswers)
{
    Win32IcmpEcho echo;
    const std::string data = "127.0.0.1";
    CHECK_EQ(echo.send(loopback, data), std::wstring());
    const Win32IcmpEcho::Status status = awaitReply(echo, 5000);
    CHECK(status.state == Win32IcmpEcho::State::Replied);
    CHECK_EQ(status.bytes, int(data.size()) + 8);
}

// A second request replaces the first; both are answered in turn.
TEST(requestsInTurn)
{
    Win32IcmpEcho echo;
    for (const std::string data : {"first", "second request"}) {
        CHECK_EQ(echo.send(loopback, data), std::wstring());
        const Win32IcmpEcho::Status status = awaitReply(echo, 5000);
        CHECK(status.state == Win32IcmpEcho::State::Replied);
        CHECK_EQ(status.bytes, int(data.size()) + 8);
    }
}

// Going away with a request outstanding waits for the system to finish with it.
TEST(destroyedWhileWaiting)
{
    {
        Win32IcmpEcho echo;
        CHECK_EQ(echo.send(loopback, "x"), std::wstring());
    }
    Win32IcmpEcho again;
    CHECK_EQ(again.send(loopback, "y"), std::wstring());
    CHECK(awaitReply(again, 5000).state == Win32IcmpEcho::State::Replied);
}

TEST_MAIN("tst_win32_echo")
