/*
 * Stands in for the network below the DCP client, so that tests run without an interface or
 * special rights. A test fills a FakeSegment and hands it to a FakeTransport, directly or through
 * FakeNetwork::open(). send() records the frame and queues the answers at once, and receive()
 * hands them out in that order. Both classes keep only a reference to the segment, so it must
 * outlive them, and changes a test makes to it later take effect on the next send.
 */
#pragma once

#include "dcp/DcpNetwork.h"

#include <QList>
#include <QMap>

// Devices on a pretend segment: they answer Identify with their blocks and a
// Set with the BlockError chosen for them; every frame sent is kept.
struct FakeSegment
{
    QList<Dcp::Device> devices;
    QMap<QString, quint8> blockErrors; // by MAC text; absent: 0
    QList<QString> silent;             // MAC texts that never answer a Set
    QList<QByteArray> extraAnswers;    // frames delivered after each Identify
    QList<QByteArray> sent;
    bool refuseOpen = false;
};

// The first byte 0x02 marks a locally administered address, so it cannot clash with a
// manufacturer's.
inline Dcp::MacAddress fakeMac(quint8 last) { return {0x02, 0x00, 0x00, 0x00, 0x00, last}; }

class FakeTransport final : public Dcp::Transport
{
public:
    explicit FakeTransport(FakeSegment &segment)
        : m_segment(segment)
    { }

    Dcp::MacAddress ownMac() const override { return fakeMac(0xFE); }

    Result<void> send(const QByteArray &frame) override
    {
        m_segment.sent << frame;
        // Frame ID, big-endian, right after two 6-byte addresses and the 2-byte EtherType. The
        // quint8 casts keep bytes from 0x80 up from being sign-extended where char is signed.
        const quint16 frameId = quint16(quint8(frame[14]) << 8 | quint8(frame[15]));
        const QByteArray xid = frame.mid(18, 4);
        if (frameId == Dcp::frameIdIdentifyRequest) {
            const quint32 id = quint32(quint8(xid[0])) << 24 | quint32(quint8(xid[1])) << 16
                | quint32(quint8(xid[2])) << 8 | quint8(xid[3]);
            for (const Dcp::Device &device : std::as_const(m_segment.devices))
                m_pending << Dcp::identifyResponse(ownMac(), device, id);
            // Taken by value because the copy is patched: the stored frame stays as the test wrote
            // it, while the queued one carries the Xid of the current request.
            for (QByteArray answer : std::as_const(m_segment.extraAnswers)) {
                answer.replace(18, 4, xid);
                m_pending << answer;
            }
        } else if (frameId == Dcp::frameIdGetSet) {
            answerSet(frame, xid);
        }
        return Result<void>::success();
    }

    // The time limit is ignored: with nothing queued, an empty frame comes back at once and stands
    // for silence.
    Result<QByteArray> receive(int) override
    {
        if (m_pending.isEmpty())
            return QByteArray();
        return m_pending.takeFirst();
    }

private:
    void answerSet(const QByteArray &request, const QByteArray &xid)
    {
        const QByteArray destination = request.left(6);
        Dcp::MacAddress target{};
        if (destination.size() != qsizetype(target.size()))
            return;
        std::copy_n(destination.begin(), target.size(), target.begin());
        const QString mac = Dcp::macText(target);
        if (m_segment.silent.contains(mac))
            return;
        // The answer goes back to the requester's source address and comes from the address the
        // request was sent to.
        QByteArray answer = request.mid(6, 6) + destination;
        // Data length 8 covers a 4-byte block header, 3 bytes of content and 1 byte of padding.
        answer += QByteArray::fromHex("8892fefd0401") + xid + QByteArray::fromHex("0000000805040003");
        // Bytes 26 and 27 of the request are the option and suboption of its first block, echoed
        // to say which setting the error byte belongs to.
        answer += request.mid(26, 2) + char(m_segment.blockErrors.value(mac, 0)) + '\0';
        m_pending << answer;
    }

    FakeSegment &m_segment;
    QList<QByteArray> m_pending;
};

class FakeNetwork final : public Dcp::Network
{
public:
    explicit FakeNetwork(FakeSegment &segment,
                         QList<Dcp::Interface> interfaces =
                             {{QStringLiteral("veth0"), QString(), fakeMac(0xFE), {QStringLiteral("10.1.0.1")}}})
        : m_segment(segment)
        , m_interfaces(std::move(interfaces))
    { }

    Result<QList<Dcp::Interface>> interfaces() override { return m_interfaces; }

    Result<std::unique_ptr<Dcp::Transport>> open(const QString &name) override
    {
        if (m_segment.refuseOpen)
            return Result<std::unique_ptr<Dcp::Transport>>(Failure{QStringLiteral("no permission for %1").arg(name)});
        // Recorded only for successful opens; a refused one leaves no entry.
        openedOn << name;
        return Result<std::unique_ptr<Dcp::Transport>>(std::make_unique<FakeTransport>(m_segment));
    }

    QStringList openedOn;

private:
    FakeSegment &m_segment;
    QList<Dcp::Interface> m_interfaces;
};
