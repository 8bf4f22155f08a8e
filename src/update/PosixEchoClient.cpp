#include "PosixEchoClient.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr unsigned char echoRequest = 8;
constexpr unsigned char echoReply = 0;
constexpr int icmpHeaderSize = 8;

QString systemError(int error) { return qt_error_string(error); }

// The socket must neither block the user interface nor leak into started programs.
int openSocket(int type)
{
    const int fd = ::socket(AF_INET, type, IPPROTO_ICMP);
    if (fd < 0)
        return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0 || ::fcntl(fd, F_SETFD, FD_CLOEXEC) < 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Tries the unprivileged kind first; `kind` tells which one opened.
int openIcmpSocket(PosixEchoClient::SocketKind &kind)
{
    int fd = openSocket(SOCK_DGRAM);
    if (fd >= 0) {
        kind = PosixEchoClient::SocketKind::Datagram;
        return fd;
    }
    fd = openSocket(SOCK_RAW);
    kind = fd >= 0 ? PosixEchoClient::SocketKind::Raw : PosixEchoClient::SocketKind::None;
    return fd;
}

quint16 internetChecksum(const QByteArray &bytes)
{
    quint32 sum = 0;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i + 1 < size; i += 2)
        sum += quint32(data[i]) << 8 | data[i + 1];
    if (size % 2)
        sum += quint32(data[size - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return quint16(~sum);
}

QByteArray echoPacket(quint16 identifier, quint16 sequence, const QByteArray &data)
{
    QByteArray packet(icmpHeaderSize, '\0');
    packet[0] = char(echoRequest);
    qToBigEndian(identifier, packet.data() + 4);
    qToBigEndian(sequence, packet.data() + 6);
    packet.append(data);
    qToBigEndian(internetChecksum(packet), packet.data() + 2);
    return packet;
}

} // namespace

std::unique_ptr<EchoClient> createSystemEchoClient() { return std::make_unique<PosixEchoClient>(); }

PosixEchoClient::~PosixEchoClient() { closeSocket(); }

PosixEchoClient::SocketKind PosixEchoClient::availableSocketKind()
{
    SocketKind kind = SocketKind::None;
    const int fd = openIcmpSocket(kind);
    if (fd >= 0)
        ::close(fd);
    return kind;
}

void PosixEchoClient::closeSocket()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

// A fresh socket per request: no queue of stale replies, and a raw socket does
// not collect the host's ICMP traffic between pings.
Result<void> PosixEchoClient::send(quint32 address, const QByteArray &data)
{
    closeSocket();
    m_state = EchoState();
    m_socket = openIcmpSocket(m_kind);
    // Unprivileged ICMP sockets off for our group (EACCES) and no right to a raw one (EPERM).
    m_socketRefused = m_socket < 0 && (errno == EACCES || errno == EPERM);
    if (m_socket < 0)
        return Failure{systemError(errno)};

    m_address = address;
    m_identifier = quint16(::getpid());
    ++m_sequence;
    const QByteArray packet = echoPacket(m_identifier, m_sequence, data);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(address);
    const ssize_t sent = ::sendto(m_socket, packet.constData(), size_t(packet.size()), 0,
                                  reinterpret_cast<const sockaddr *>(&target), sizeof target);
    if (sent != ssize_t(packet.size())) {
        const QString error = systemError(sent < 0 ? errno : EMSGSIZE);
        closeSocket();
        return Failure{error};
    }
    return Result<void>::success();
}

EchoState PosixEchoClient::poll()
{
    if (m_socket < 0 || m_state.kind != EchoState::Kind::Waiting)
        return m_state;
    unsigned char buffer[2048];
    while (true) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t received =
            ::recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromSize);
        if (received < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                m_state = {EchoState::Kind::Failed, 0, systemError(errno)};
            return m_state;
        }
        if (const std::optional<int> bytes = matchReply(buffer, int(received), ntohl(from.sin_addr.s_addr))) {
            m_state = {EchoState::Kind::Replied, *bytes, QString()};
            return m_state;
        }
    }
}

std::optional<int> PosixEchoClient::matchReply(const unsigned char *packet, int length, quint32 from) const
{
    // Raw sockets, and datagram sockets on some systems, deliver the IP header too.
    if (length > 0 && (packet[0] >> 4) == 4) {
        const int headerSize = (packet[0] & 0x0f) * 4;
        if (headerSize < 20 || length < headerSize)
            return std::nullopt;
        packet += headerSize;
        length -= headerSize;
    }
    if (length < icmpHeaderSize || from != m_address || packet[0] != echoReply || packet[1] != 0)
        return std::nullopt;
    // The system fills in the identifier of a datagram socket and filters by it.
    if (m_kind == SocketKind::Raw && qFromBigEndian<quint16>(packet + 4) != m_identifier)
        return std::nullopt;
    if (qFromBigEndian<quint16>(packet + 6) != m_sequence)
        return std::nullopt;
    return length;
}
