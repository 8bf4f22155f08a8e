#pragma once

#include "DcpFrame.h"
#include "common/Result.h"

#include <QList>
#include <functional>

namespace Dcp {

class Transport;

struct Discovery
{
    QList<Device> devices; // in the order they answered, each MAC once
    int malformed = 0;     // answers skipped because their lengths did not add up
};

// Asks devices on one interface and waits for their answers, in short slices:
// between two slices `keepGoing` runs (a window processes its events there) and
// ends the wait early by returning false.
class Client
{
public:
    using KeepGoing = std::function<bool()>;

    static constexpr int defaultListenMs = 2000;
    static constexpr int defaultSetReplyMs = 1500;
    static constexpr int sliceMs = 20;

    explicit Client(Transport &transport, KeepGoing keepGoing = nullptr);

    // Identify All, then the answers for `listenMs`. The devices are asked to
    // spread their answers over the first half of it; the second half is the
    // margin for the last answers to arrive.
    Result<Discovery> identifyAll(int listenMs = defaultListenMs);
    static quint16 responseDelayFactorFor(int listenMs);

    // Flashes the device's LED once.
    Result<void> signal(const MacAddress &device);
    // Refused before sending when the name or suite breaks the rules.
    Result<void> setName(const MacAddress &device, const QString &name, Storage storage);
    Result<void> setIpSuite(const MacAddress &device, const IpSuite &suite, Storage storage);

    // How long a Set waits for the device's answer.
    void setReplyLimit(int ms) { m_setReplyMs = ms; }

private:
    quint32 nextXid();
    // Sends a Set and waits for the answer with its Xid from `device`.
    Result<void> set(const MacAddress &device, const QByteArray &request, quint32 xid, const QString &what);
    bool keepGoing() const { return !m_keepGoing || m_keepGoing(); }

    Transport &m_transport;
    KeepGoing m_keepGoing;
    int m_setReplyMs = defaultSetReplyMs;
    quint32 m_xid;
};

struct Commission;
// The configuration's name of station, then its IP suite; stops at the first refusal.
Result<void> commission(Client &client, const MacAddress &device, const Commission &settings, Storage storage);

} // namespace Dcp
