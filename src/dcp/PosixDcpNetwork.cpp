// Raw AF_PACKET sockets: Linux delivers exactly the frames of one EtherType on
// one interface to them, with no library to install and nothing to filter.
#include "DcpNetwork.h"
#include "common/ShownText.h"

#include <QCoreApplication>
#include <QDir>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Dcp {
namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString capabilityMessage()
{
    return shownText("sending raw Ethernet frames needs the capability CAP_NET_RAW: run the program as root, "
                     "or grant it once with: sudo setcap cap_net_raw+ep %1")
        .arg(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
}

// Owns the descriptor and closes it on destruction. Copying is deleted because two copies would
// close the same descriptor twice.
class PacketSocket final : public Transport
{
public:
    PacketSocket(int socket, int ifindex, const MacAddress &mac)
        : m_socket(socket)
        , m_ifindex(ifindex)
        , m_mac(mac)
    { }
    ~PacketSocket() override { ::close(m_socket); }
    PacketSocket(const PacketSocket &) = delete;
    PacketSocket &operator=(const PacketSocket &) = delete;

    MacAddress ownMac() const override { return m_mac; }

    Result<void> send(const QByteArray &frame) override
    {
        // The frame already carries its Ethernet header, as the socket is of type SOCK_RAW. The
        // interface index selects where it leaves, and the link address repeats the destination
        // from the frame's first six bytes, so a frame must hold at least those.
        sockaddr_ll address{};
        address.sll_family = AF_PACKET;
        address.sll_protocol = htons(etherType);
        address.sll_ifindex = m_ifindex;
        address.sll_halen = 6;
        std::memcpy(address.sll_addr, frame.constData(), 6);
        const ssize_t sent = ::sendto(m_socket, frame.constData(), size_t(frame.size()), 0,
                                      reinterpret_cast<const sockaddr *>(&address), sizeof address);
        if (sent < 0)
            return Failure{QStringLiteral("cannot send: %1").arg(systemError(errno))};
        return Result<void>::success();
    }

    Result<QByteArray> receive(int waitMs) override
    {
        // An interrupted wait counts as "no frame", like a timeout. An empty array can therefore
        // come back before waitMs has passed, and a caller with a deadline has to watch its own
        // clock.
        pollfd ready{m_socket, POLLIN, 0};
        const int count = ::poll(&ready, 1, waitMs);
        if (count < 0 && errno != EINTR)
            return Failure{QStringLiteral("cannot receive: %1").arg(systemError(errno))};
        if (count <= 0)
            return QByteArray();
        // One byte more than the largest accepted frame, 1519 against 1518: a longer frame is cut
        // to 1519 bytes and its length still shows that it was too big.
        QByteArray buffer(maxFrameSize + 1, Qt::Uninitialized);
        // Does not block even if the frame that poll announced is gone by now; otherwise this call
        // could outlast waitMs.
        const ssize_t length = ::recv(m_socket, buffer.data(), size_t(buffer.size()), MSG_DONTWAIT);
        if (length < 0) {
            if (errno == EAGAIN || errno == EINTR)
                return QByteArray();
            return Failure{QStringLiteral("cannot receive: %1").arg(systemError(errno))};
        }
        buffer.truncate(length);
        return buffer;
    }

private:
    int m_socket;
    int m_ifindex;
    MacAddress m_mac;
};

class PosixNetwork final : public Network
{
public:
    Result<QList<Interface>> interfaces() override
    {
        // The list has one entry per address, so an interface with a link address and two IPv4
        // addresses appears three times. entryOf merges these into one Interface, whichever entry
        // comes first.
        ifaddrs *list = nullptr;
        if (::getifaddrs(&list) != 0)
            return Failure{QStringLiteral("cannot list the network interfaces: %1").arg(systemError(errno))};
        QList<Interface> found;
        for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
            if (!entry->ifa_addr || !(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK))
                continue;
            Interface &candidate = entryOf(found, QString::fromLocal8Bit(entry->ifa_name));
            if (entry->ifa_addr->sa_family == AF_PACKET) {
                const auto *link = reinterpret_cast<const sockaddr_ll *>(entry->ifa_addr);
                // Any other address length leaves the MAC all zero, and the interface is dropped
                // after the loop.
                if (link->sll_halen == 6)
                    std::memcpy(candidate.mac.data(), link->sll_addr, 6);
            } else if (entry->ifa_addr->sa_family == AF_INET) {
                const auto *inet = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr);
                // The kernel gives the address in network byte order, while ipv4Text takes a
                // host-order number.
                candidate.ipv4 << ipv4Text(ntohl(inet->sin_addr.s_addr));
            }
        }
        ::freeifaddrs(list);
        // Without an Ethernet address (a tunnel, a point-to-point link) there is no DCP.
        found.removeIf([](const Interface &candidate) { return candidate.mac == MacAddress{}; });
        return found;
    }

    Result<std::unique_ptr<Transport>> open(const QString &interfaceName) override
    {
        using Opened = Result<std::unique_ptr<Transport>>;
        const QByteArray name = interfaceName.toLocal8Bit();
        // IFNAMSIZ includes the terminating null, so a name must be shorter than it. This also
        // bounds the copy into ifr_name below, where the zeroed request supplies the terminator.
        if (name.isEmpty() || name.size() >= IFNAMSIZ)
            return Failure{QStringLiteral("no interface \"%1\"").arg(interfaceName)};
        const int ifindex = int(::if_nametoindex(name.constData()));
        if (ifindex == 0)
            return Failure{QStringLiteral("no interface \"%1\"").arg(interfaceName)};
        const int fd = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(etherType));
        if (fd < 0) {
            // A lack of rights gets the message that tells the user how to grant them; other
            // errors are passed on as the system words them.
            if (errno == EPERM || errno == EACCES)
                return Failure{capabilityMessage()};
            return Failure{QStringLiteral("cannot open a raw socket: %1").arg(systemError(errno))};
        }
        // Room for the answers of a few hundred devices arriving together.
        const int bufferSize = 1 << 20;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof bufferSize);
        MacAddress mac{};
        ifreq request{};
        std::memcpy(request.ifr_name, name.constData(), size_t(name.size()));
        sockaddr_ll bound{};
        bound.sll_family = AF_PACKET;
        bound.sll_protocol = htons(etherType);
        bound.sll_ifindex = ifindex;
        // Reads the interface's own MAC, then binds the socket so that it receives from this
        // interface alone.
        if (::ioctl(fd, SIOCGIFHWADDR, &request) != 0
            || ::bind(fd, reinterpret_cast<const sockaddr *>(&bound), sizeof bound) != 0) {
            // Saved before close, which may overwrite errno.
            const int error = errno;
            ::close(fd);
            return Failure{QStringLiteral("cannot use \"%1\": %2").arg(interfaceName, systemError(error))};
        }
        std::memcpy(mac.data(), request.ifr_hwaddr.sa_data, mac.size());
        // The PacketSocket takes over the descriptor here; up to this point the failure paths have
        // to close it themselves.
        return Opened(std::make_unique<PacketSocket>(fd, ifindex, mac));
    }

private:
    // Finds the interface by name or appends an empty one. The reference points into the list, so
    // it must not be kept across the next call, which may append and move the entries.
    static Interface &entryOf(QList<Interface> &found, const QString &name)
    {
        for (Interface &candidate : found) {
            if (candidate.name == name)
                return candidate;
        }
        found.append(Interface{name, QString(), MacAddress{}, QStringList()});
        return found.last();
    }
};

} // namespace

std::unique_ptr<Network> systemNetwork() { return std::make_unique<PosixNetwork>(); }

} // namespace Dcp
