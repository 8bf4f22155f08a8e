#pragma once

// Plain Win32, no Qt: built and tested with mingw-w64 under Wine.

#include <cstdint>
#include <memory>
#include <string>

// ICMP echo requests through the IP Helper API, one at a time, never blocking:
// the system completes a request in the background and `poll` looks at it.
class Win32IcmpEcho
{
public:
    enum class State {
        Waiting, // no reply yet
        Replied, // an echo reply came from the address asked
        Failed,  // the request or its reply failed
    };
    struct Status
    {
        State state = State::Waiting;
        int bytes = 0;      // bytes of the reply's ICMP message
        std::wstring error; // the system's text, when failed
    };

    // How long the system waits for a reply; the caller may give up earlier.
    explicit Win32IcmpEcho(unsigned long replyTimeout = 400);
    ~Win32IcmpEcho();
    Win32IcmpEcho(const Win32IcmpEcho &) = delete;
    Win32IcmpEcho &operator=(const Win32IcmpEcho &) = delete;

    // Sends one echo request carrying `data` to `address` (host byte order);
    // replies to earlier requests are no longer reported. Empty on success, else
    // the system's reason.
    std::wstring send(std::uint32_t address, const std::string &data);
    // The state of the latest request; never waits.
    Status poll();

private:
    struct Request;
    void settle();

    unsigned long m_replyTimeout;
    void *m_icmp;
    std::unique_ptr<Request> m_request;
    Status m_status;
};
