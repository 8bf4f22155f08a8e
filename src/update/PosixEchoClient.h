#pragma once

#include "EchoClient.h"

#include <optional>

// ICMP echo over an unprivileged ICMP datagram socket where the system grants
// one, else over a raw socket.
class PosixEchoClient final : public EchoClient
{
public:
    enum class SocketKind { None, Datagram, Raw };

    PosixEchoClient() = default;
    ~PosixEchoClient() override;
    PosixEchoClient(const PosixEchoClient &) = delete;
    PosixEchoClient &operator=(const PosixEchoClient &) = delete;

    Result<void> send(quint32 address, const QByteArray &data) override;
    EchoState poll() override;
    bool socketRefused() const override { return m_socketRefused; }

    // The kind of ICMP socket this process may open.
    static SocketKind availableSocketKind();

private:
    // The reply's ICMP message size when `packet` answers the latest request.
    std::optional<int> matchReply(const unsigned char *packet, int length, quint32 from) const;
    void closeSocket();

    int m_socket = -1;
    SocketKind m_kind = SocketKind::None;
    quint32 m_address = 0;
    quint16 m_identifier = 0;
    quint16 m_sequence = 0;
    EchoState m_state;
    bool m_socketRefused = false;
};
