#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>
#include <memory>

// What became of the latest echo request.
struct EchoState
{
    enum class Kind {
        Waiting, // no reply yet
        Replied, // the device answered
        Failed,  // the request or its reply failed on the socket
    };

    Kind kind = Kind::Waiting;
    int bytes = 0; // bytes of the reply's ICMP message
    QString error; // the system's text, when failed
};

// Sends ICMP echo requests to IPv4 addresses and reports their replies without
// ever blocking, so the caller can keep the windows responsive while it waits.
class EchoClient
{
public:
    virtual ~EchoClient() = default;

    // Sends one echo request carrying `data` to `address` (host byte order);
    // replies to earlier requests are no longer reported. A failure carries the
    // system's reason.
    virtual Result<void> send(quint32 address, const QByteArray &data) = 0;
    // The state of the latest request; never waits.
    virtual EchoState poll() = 0;
    // Whether the latest send failed because the system lets this process open
    // no echo socket at all, which only its administrator can change.
    virtual bool socketRefused() const { return false; }
};

// The implementation of this platform.
std::unique_ptr<EchoClient> createSystemEchoClient();
