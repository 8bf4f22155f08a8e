#pragma once

#include "DcpFrame.h"
#include "common/Result.h"

#include <QList>
#include <QStringList>
#include <memory>

namespace Dcp {

// A network interface DCP can use: up and not the loopback.
struct Interface
{
    QString name;        // what the user types: "eth0", or Npcap's device name
    QString description; // the system's longer name, where it has one
    MacAddress mac{};
    QStringList ipv4;
};

// Raw Ethernet frames of EtherType 0x8892 on one interface.
class Transport
{
public:
    virtual ~Transport() = default;
    virtual MacAddress ownMac() const = 0;
    virtual Result<void> send(const QByteArray &frame) = 0;
    // The next frame, waiting at most `waitMs`; an empty array when none came.
    virtual Result<QByteArray> receive(int waitMs) = 0;
};

// The system's interfaces and a transport on one of them.
class Network
{
public:
    virtual ~Network() = default;
    virtual Result<QList<Interface>> interfaces() = 0;
    virtual Result<std::unique_ptr<Transport>> open(const QString &interfaceName) = 0;
};

// Raw sockets on Linux, Npcap on Windows.
std::unique_ptr<Network> systemNetwork();

// The interface to use: `requested` when it is a candidate, else the only
// candidate; refused with the list of candidates otherwise.
Result<Interface> chooseInterface(const QList<Interface> &candidates, const QString &requested);
// "eth0  aa:bb:cc:dd:ee:ff  192.168.0.2" and the description, one line.
QString interfaceLine(const Interface &candidate);

} // namespace Dcp
