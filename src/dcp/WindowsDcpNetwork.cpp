// The Qt side of Npcap: the same transport interface as the packet sockets.
#include "DcpNetwork.h"
#include "Win32Pcap.h"

#include <QElapsedTimer>

namespace Dcp {
namespace {

// Windows and the library hand over 8-bit text in the local code page; open() converts the
// interface name back the same way.
QString textOf(const std::string &text) { return QString::fromLocal8Bit(text.c_str()); }

class PcapTransport final : public Transport
{
public:
    explicit PcapTransport(const MacAddress &mac)
        : m_mac(mac)
    { }

    // Public so that NpcapNetwork::open() can open it before the object is passed on as a plain
    // Transport.
    Win32Pcap::Capture capture;

    MacAddress ownMac() const override { return m_mac; }

    Result<void> send(const QByteArray &frame) override
    {
        std::string reason;
        if (!capture.send(reinterpret_cast<const unsigned char *>(frame.constData()), int(frame.size()), reason))
            return Failure{QStringLiteral("cannot send: %1").arg(textOf(reason))};
        return Result<void>::success();
    }

    // An empty array means that nothing arrived in time, which is not a failure. The loop reads
    // before it looks at the clock, so a waitMs of 0 still makes one read. The wait can overrun by
    // about one read: with waitMs 50 and reads of 20 ms it ends after the third, at about 60 ms.
    Result<QByteArray> receive(int waitMs) override
    {
        QElapsedTimer clock;
        clock.start();
        std::vector<unsigned char> frame;
        std::string reason;
        // Each read waits for the capture's own short time-out.
        do {
            const int got = capture.receive(frame, reason);
            if (got < 0)
                return Failure{QStringLiteral("cannot receive: %1").arg(textOf(reason))};
            if (got > 0)
                return QByteArray(reinterpret_cast<const char *>(frame.data()), qsizetype(frame.size()));
        } while (clock.elapsed() < waitMs);
        return QByteArray();
    }

private:
    MacAddress m_mac;
};

class NpcapNetwork final : public Network
{
public:
    Result<QList<Interface>> interfaces() override
    {
        std::vector<Win32Pcap::Adapter> adapters;
        std::string reason;
        if (!Win32Pcap::listAdapters(adapters, reason))
            return Failure{textOf(reason)};
        QList<Interface> found;
        for (const Win32Pcap::Adapter &adapter : adapters) {
            Interface candidate{textOf(adapter.name), textOf(adapter.description), MacAddress{}, QStringList()};
            // An adapter whose MAC was not found arrives here with six zeros and is still listed.
            std::copy(std::begin(adapter.mac), std::end(adapter.mac), candidate.mac.begin());
            for (const std::string &address : adapter.ipv4)
                candidate.ipv4 << textOf(address);
            found << candidate;
        }
        return found;
    }

    Result<std::unique_ptr<Transport>> open(const QString &interfaceName) override
    {
        using Opened = Result<std::unique_ptr<Transport>>;
        // The adapters are listed anew on each open, because the transport needs the MAC and the
        // capture handle does not supply it.
        const Result<QList<Interface>> candidates = interfaces();
        if (!candidates)
            return Failure{candidates.error()};
        const Result<Interface> chosen = chooseInterface(*candidates, interfaceName);
        if (!chosen)
            return Failure{chosen.error()};
        auto transport = std::make_unique<PcapTransport>(chosen->mac);
        std::string reason;
        // If this fails, the transport is destroyed on return and the caller gets only the reason.
        if (!transport->capture.open(interfaceName.toLocal8Bit().toStdString(), reason))
            return Failure{QStringLiteral("cannot use \"%1\": %2").arg(interfaceName, textOf(reason))};
        return Opened(std::unique_ptr<Transport>(std::move(transport)));
    }
};

} // namespace

// Creating the network does not touch Npcap; its absence shows as a Failure from interfaces() or
// open().
std::unique_ptr<Network> systemNetwork() { return std::make_unique<NpcapNetwork>(); }

} // namespace Dcp
