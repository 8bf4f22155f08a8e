#include "EchoClient.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <icmpapi.h>

#include <vector>

namespace {

// How long the system waits for a reply; the caller may give up earlier.
constexpr DWORD replyTimeout = 400;
// A request the system has not completed this long after its timeout is lost.
constexpr DWORD settleLimit = 5000;
constexpr int icmpHeaderSize = 8;

QString systemError(DWORD code) { return qt_error_string(int(code)); }

// One asynchronous request: the system writes into its buffer until the event is set.
struct Request
{
    HANDLE event = nullptr;
    QByteArray data;
    std::vector<char> replies;
    quint32 address = 0;

    ~Request()
    {
        if (event)
            CloseHandle(event);
    }
};

class WindowsEchoClient final : public EchoClient
{
public:
    WindowsEchoClient() = default;
    WindowsEchoClient(const WindowsEchoClient &) = delete;
    WindowsEchoClient &operator=(const WindowsEchoClient &) = delete;

    ~WindowsEchoClient() override
    {
        settle();
        if (m_icmp != INVALID_HANDLE_VALUE)
            IcmpCloseHandle(m_icmp);
    }

    QString send(quint32 address, const QByteArray &data) override
    {
        settle();
        m_state = EchoState();
        if (m_icmp == INVALID_HANDLE_VALUE) {
            m_icmp = IcmpCreateFile();
            if (m_icmp == INVALID_HANDLE_VALUE)
                return systemError(GetLastError());
        }
        auto request = std::make_unique<Request>();
        request->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!request->event)
            return systemError(GetLastError());
        request->data = data;
        request->address = address;
        // Room for one reply with its data, an ICMP error message and the
        // system's status block.
        request->replies.assign(sizeof(ICMP_ECHO_REPLY) + size_t(data.size()) + 8 + 64, 0);

        const DWORD result = IcmpSendEcho2(m_icmp, request->event, nullptr, nullptr, htonl(address),
                                           request->data.data(), WORD(request->data.size()), nullptr,
                                           request->replies.data(), DWORD(request->replies.size()), replyTimeout);
        if (result == 0) {
            const DWORD error = GetLastError();
            if (error != ERROR_IO_PENDING)
                return systemError(error);
        }
        m_request = std::move(request);
        return QString();
    }

    EchoState poll() override
    {
        if (!m_request || m_state.kind != EchoState::Kind::Waiting)
            return m_state;
        if (WaitForSingleObject(m_request->event, 0) != WAIT_OBJECT_0)
            return m_state;
        // Only a successful reply from the address asked counts; timeouts and
        // unreachable messages leave the request unanswered.
        std::vector<char> &replies = m_request->replies;
        if (IcmpParseReplies(replies.data(), DWORD(replies.size())) > 0) {
            const auto *reply = reinterpret_cast<const ICMP_ECHO_REPLY *>(replies.data());
            if (reply->Status == IP_SUCCESS && reply->Address == htonl(m_request->address))
                m_state = {EchoState::Kind::Replied, int(reply->DataSize) + icmpHeaderSize, QString()};
        }
        m_request.reset();
        return m_state;
    }

private:
    // The system may still write into the buffers of an outstanding request, so
    // they go only once it is complete; a request that never completes keeps them.
    void settle()
    {
        if (!m_request)
            return;
        if (WaitForSingleObject(m_request->event, replyTimeout + settleLimit) == WAIT_OBJECT_0)
            m_request.reset();
        else
            (void)m_request.release();
    }

    HANDLE m_icmp = INVALID_HANDLE_VALUE;
    std::unique_ptr<Request> m_request;
    EchoState m_state;
};

} // namespace

std::unique_ptr<EchoClient> createSystemEchoClient() { return std::make_unique<WindowsEchoClient>(); }
