/*
 * Sends DCP requests through a Transport and matches the answers to them. Each request gets a
 * fresh Xid, and frames with a different one are passed over. identifyAll collects answers until
 * its time is up, while signal, setName and setIpSuite go through set, which stops at the first
 * answer that settles the request. Both loops receive in short slices and call keepGoing between
 * them.
 */
#include "DcpClient.h"

#include "DcpNetwork.h"
#include "DcpSettings.h"
#include "common/ShownText.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>

namespace Dcp {
namespace {

// Packs the octets into one integer, the first highest, as the key of the set of devices seen:
// 00:00:00:00:01:02 gives 0x0102, which is 258.
quint64 macKey(const MacAddress &mac)
{
    quint64 key = 0;
    for (quint8 octet : mac)
        key = key << 8 | octet;
    return key;
}

} // namespace

// Counting from a random Xid makes it unlikely that answers to another client's requests match
// this one's.
Client::Client(Transport &transport, KeepGoing keepGoing)
    : m_transport(transport)
    , m_keepGoing(std::move(keepGoing))
    , m_xid(QRandomGenerator::global()->generate())
{ }

quint32 Client::nextXid() { return ++m_xid; }

// Half the listening time, counted in delay steps and rounded down: 2000 ms gives 1000 /
// responseDelayStepMs. The clamp keeps very short times at 1 and long ones at the largest factor
// allowed.
quint16 Client::responseDelayFactorFor(int listenMs)
{
    const int factor = listenMs / 2 / responseDelayStepMs;
    return quint16(std::clamp(factor, 1, int(maxResponseDelayFactor)));
}

Result<Discovery> Client::identifyAll(int listenMs)
{
    const quint32 xid = nextXid();
    const Result<void> sent =
        m_transport.send(identifyAllRequest(m_transport.ownMac(), xid, responseDelayFactorFor(listenMs)));
    if (!sent)
        return Failure{sent.error()};
    Discovery discovery;
    QSet<quint64> seen;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < listenMs && keepGoing()) {
        const Result<QByteArray> frame =
            m_transport.receive(int(std::min<qint64>(sliceMs, listenMs - clock.elapsed())));
        if (!frame)
            return Failure{frame.error()};
        // An empty frame means the slice passed without one; going round again lets keepGoing run.
        if (frame->isEmpty())
            continue;
        const Decoded decoded = decode(*frame);
        // Counted only when the Xid could be read and is ours, so damaged answers to other
        // requests do not show up here.
        if (decoded.kind == Decoded::Kind::Malformed && decoded.xid == xid)
            ++discovery.malformed;
        if (decoded.kind != Decoded::Kind::Identify || decoded.xid != xid)
            continue;
        // The first answer of a MAC wins; a repeated one is dropped, which also keeps the order of
        // arrival.
        if (!seen.contains(macKey(decoded.device.mac))) {
            seen.insert(macKey(decoded.device.mac));
            discovery.devices << decoded.device;
        }
    }
    return discovery;
}

Result<void> Client::signal(const MacAddress &device)
{
    const quint32 xid = nextXid();
    return set(device, signalRequest(device, m_transport.ownMac(), xid), xid, shownText("flash its LED"));
}

Result<void> Client::setName(const MacAddress &device, const QString &name, Storage storage)
{
    Result<void> checked = checkStationName(name);
    if (!checked)
        return checked;
    const quint32 xid = nextXid();
    return set(device, setNameRequest(device, m_transport.ownMac(), xid, name, storage), xid,
               shownText("take the name of station \"%1\"").arg(name));
}

Result<void> Client::setIpSuite(const MacAddress &device, const IpSuite &suite, Storage storage)
{
    // The suite is turned back into text so that ipSuiteOf can apply its rules to it. A gateway of
    // 0 stands for none and is passed as empty text.
    const Result<IpSuite> checked = ipSuiteOf(ipv4Text(suite.address), ipv4Text(suite.mask),
                                              suite.gateway == 0 ? QString() : ipv4Text(suite.gateway));
    if (!checked)
        return Failure{checked.error()};
    const quint32 xid = nextXid();
    return set(device, setIpRequest(device, m_transport.ownMac(), xid, suite, storage), xid,
               shownText("take the IP address %1").arg(ipv4Text(suite.address)));
}

// `what` completes the phrases "could ..." and "refused to ...", so it must start with a verb, as
// in "flash its LED".
Result<void> Client::set(const MacAddress &device, const QByteArray &request, quint32 xid, const QString &what)
{
    Result<void> sent = m_transport.send(request);
    if (!sent)
        return sent;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < m_setReplyMs && keepGoing()) {
        const Result<QByteArray> frame =
            m_transport.receive(int(std::min<qint64>(sliceMs, m_setReplyMs - clock.elapsed())));
        if (!frame)
            return Failure{frame.error()};
        const Decoded decoded = decode(*frame);
        // Xid and sender are compared before the kind, so that a malformed frame ends the wait
        // only when it is this device's answer to this request.
        if (decoded.xid != xid || decoded.source != device)
            continue;
        if (decoded.kind == Decoded::Kind::Malformed)
            return Failure{shownText("the device %1 answered with a malformed frame").arg(macText(device))};
        if (decoded.kind != Decoded::Kind::Set)
            continue;
        // A Set answer without a control response block leaves setResponse empty, so success
        // cannot be assumed.
        if (!decoded.setResponse)
            return Failure{
                shownText("the device %1 answered without saying whether it could %2").arg(macText(device), what)};
        if (decoded.setResponse->blockError != 0)
            return Failure{shownText("the device %1 refused to %2: %3")
                               .arg(macText(device), what, blockErrorText(decoded.setResponse->blockError))};
        return Result<void>::success();
    }
    return Failure{shownText("the device %1 did not answer within %2 ms").arg(macText(device)).arg(m_setReplyMs)};
}

Result<void> commission(Client &client, const MacAddress &device, const Commission &settings, Storage storage)
{
    // The steps are separate requests: a name already taken stays in the device when the suite is
    // then refused.
    Result<void> named = client.setName(device, settings.stationName, storage);
    if (!named)
        return named;
    return client.setIpSuite(device, settings.suite, storage);
}

} // namespace Dcp
