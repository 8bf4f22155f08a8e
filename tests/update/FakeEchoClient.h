#pragma once

#include "update/EchoClient.h"

#include <QList>
#include <deque>

// Answers each echo request from a script and records what was sent.
class FakeEchoClient final : public EchoClient
{
public:
    enum class Answer {
        Reply,      // a reply with data
        EmptyReply, // a reply reported with no bytes
        Silence,    // no reply ever
        SendError,  // the request cannot be sent
        NoSocket,   // the system refuses this process an echo socket
        PollError,  // the socket fails while waiting
    };

    // Used in order; requests beyond the script meet `afterScript`.
    std::deque<Answer> script;
    Answer afterScript = Answer::Silence;

    QList<quint32> addresses;
    QList<QByteArray> data;

    Result<void> send(quint32 address, const QByteArray &bytes) override
    {
        addresses.append(address);
        data.append(bytes);
        m_current = afterScript;
        if (!script.empty()) {
            m_current = script.front();
            script.pop_front();
        }
        switch (m_current) {
        case Answer::SendError:
            return Failure{QStringLiteral("Network is unreachable")};
        case Answer::NoSocket:
            return Failure{QStringLiteral("Permission denied")};
        default:
            return Result<void>::success();
        }
    }

    bool socketRefused() const override { return m_current == Answer::NoSocket; }

    EchoState poll() override
    {
        switch (m_current) {
        case Answer::Reply:
            return {EchoState::Kind::Replied, 8 + int(data.constLast().size()), QString()};
        case Answer::EmptyReply:
            return {EchoState::Kind::Replied, 0, QString()};
        case Answer::PollError:
            return {EchoState::Kind::Failed, 0, QStringLiteral("Connection refused")};
        case Answer::Silence:
        case Answer::SendError:
        case Answer::NoSocket:
            break;
        }
        return EchoState();
    }

private:
    Answer m_current = Answer::Silence;
};
