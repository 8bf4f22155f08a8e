#include "Win32IcmpEcho.h"

#include "common/Win32Error.h"

// <windows.h> first: the other Windows headers need its definitions.
// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <icmpapi.h>
// clang-format on

#include <vector>

namespace {

// A request the system has not completed this long after its timeout is lost.
constexpr DWORD settleLimit = 5000;
constexpr int icmpHeaderSize = 8;

std::wstring lastError() { return win32ErrorText(GetLastError()); }

} // namespace

// One asynchronous request: the system writes into its buffers until the event is set.
struct Win32IcmpEcho::Request
{
    HANDLE event = nullptr;
    std::string data;
    std::vector<char> replies;
    std::uint32_t address = 0;

    ~Request()
    {
        if (event)
            CloseHandle(event);
    }
};

Win32IcmpEcho::Win32IcmpEcho(unsigned long replyTimeout)
    : m_replyTimeout(replyTimeout)
    , m_icmp(INVALID_HANDLE_VALUE)
{ }

Win32IcmpEcho::~Win32IcmpEcho()
{
    settle();
    if (m_icmp != INVALID_HANDLE_VALUE)
        IcmpCloseHandle(m_icmp);
}

std::wstring Win32IcmpEcho::send(std::uint32_t address, const std::string &data)
{
    settle();
    m_status = Status();
    if (data.size() > 0xffff)
        return win32ErrorText(ERROR_INVALID_PARAMETER);
    if (m_icmp == INVALID_HANDLE_VALUE) {
        m_icmp = IcmpCreateFile();
        if (m_icmp == INVALID_HANDLE_VALUE)
            return lastError();
    }
    auto request = std::make_unique<Request>();
    request->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!request->event)
        return lastError();
    request->data = data;
    request->address = address;
    // Room for one reply with its data, an ICMP error message and the system's
    // status block.
    request->replies.assign(sizeof(ICMP_ECHO_REPLY) + data.size() + 8 + 64, 0);

    const DWORD result = IcmpSendEcho2(m_icmp, request->event, nullptr, nullptr, htonl(address), request->data.data(),
                                       WORD(request->data.size()), nullptr, request->replies.data(),
                                       DWORD(request->replies.size()), m_replyTimeout);
    if (result == 0) {
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING)
            return win32ErrorText(error);
    }
    m_request = std::move(request);
    return {};
}

Win32IcmpEcho::Status Win32IcmpEcho::poll()
{
    if (!m_request || m_status.state != State::Waiting)
        return m_status;
    if (WaitForSingleObject(m_request->event, 0) != WAIT_OBJECT_0)
        return m_status;
    // Only a successful reply from the address asked counts; timeouts and
    // unreachable messages leave the request unanswered.
    std::vector<char> &replies = m_request->replies;
    if (IcmpParseReplies(replies.data(), DWORD(replies.size())) > 0) {
        const auto *reply = reinterpret_cast<const ICMP_ECHO_REPLY *>(replies.data());
        if (reply->Status == IP_SUCCESS && reply->Address == htonl(m_request->address))
            m_status = {State::Replied, int(reply->DataSize) + icmpHeaderSize, {}};
    }
    m_request.reset();
    return m_status;
}

// The system may still write into the buffers of an outstanding request, so they
// go only once it is complete; a request that never completes keeps them.
void Win32IcmpEcho::settle()
{
    if (!m_request)
        return;
    if (WaitForSingleObject(m_request->event, m_replyTimeout + settleLimit) == WAIT_OBJECT_0)
        m_request.reset();
    else
        (void)m_request.release();
}
