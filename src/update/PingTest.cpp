#include "PingTest.h"

#include "lang/StringIds.h"

#include "EchoClient.h"
#include "IpAddress.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

namespace {

// The user sees only "check the address"; the system's reason is kept here.
Q_LOGGING_CATEGORY(lcPing, "talvero.update.ping", QtWarningMsg)

void pauseProcessingEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

PingTest::PingTest(EchoClient &client, PingLimits limits)
    : m_client(client)
    , m_limits(limits)
{ }

std::optional<int> PingTest::messageOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Found:
        return Str::DeviceFound;
    case Outcome::NotFound:
        return Str::DeviceNotFound;
    case Outcome::Error:
    case Outcome::NoSocket:
        return Str::CheckIpAddress;
    case Outcome::Abandoned:
        break;
    }
    return std::nullopt;
}

std::optional<int> PingTest::causeOf(Outcome outcome)
{
    if (outcome == Outcome::NoSocket)
        return Str::EchoSocketRefused;
    return std::nullopt;
}

QString PingTest::causeText(const QString &pattern)
{
    return pattern.arg(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
}

PingTest::Outcome PingTest::run(const QString &addressText)
{
    const std::optional<quint32> address = numericIpv4(addressText);
    if (!address)
        return Outcome::Error;

    m_running = true;
    m_abandoned = false;
    const QByteArray data = dottedIpv4(*address).toLatin1();
    QElapsedTimer clock;
    clock.start();
    int successes = 0;
    Reply last = Reply::None;
    do {
        const Result<void> sent = m_client.send(*address, data);
        if (!sent) {
            qCInfo(lcPing, "the echo request to %s failed: %s", qUtf8Printable(addressText),
                   qUtf8Printable(sent.error()));
            last = m_client.socketRefused() ? Reply::NoSocket : Reply::Failed;
            break;
        }
        last = awaitReply();
        if (last == Reply::Failed || last == Reply::Abandoned)
            break;
        if (last == Reply::Data)
            ++successes;
    } while (successes < 2 && clock.elapsed() <= m_limits.total);
    m_running = false;

    switch (last) {
    case Reply::Data:
        return Outcome::Found;
    case Reply::None:
        return Outcome::NotFound;
    case Reply::Failed:
        return Outcome::Error;
    case Reply::NoSocket:
        return Outcome::NoSocket;
    case Reply::Abandoned:
        break;
    }
    return Outcome::Abandoned;
}

// Every request pauses at least once before its reply counts.
PingTest::Reply PingTest::awaitReply()
{
    QElapsedTimer clock;
    clock.start();
    EchoState state;
    do {
        pauseProcessingEvents(m_limits.pause);
        if (m_abandoned)
            return Reply::Abandoned;
        state = m_client.poll();
    } while (state.kind == EchoState::Kind::Waiting && clock.elapsed() <= m_limits.reply);

    switch (state.kind) {
    case EchoState::Kind::Replied:
        return state.bytes > 0 ? Reply::Data : Reply::None;
    case EchoState::Kind::Failed:
        qCInfo(lcPing, "waiting for the echo reply failed: %s", qUtf8Printable(state.error));
        return Reply::Failed;
    case EchoState::Kind::Waiting:
        break;
    }
    return Reply::None;
}
