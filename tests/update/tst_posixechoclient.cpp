/*
 * Sends real echo requests to the loopback address, first through the client alone and then
 * through the ping test built on it. Both depend on a socket the system may refuse, so init(),
 * which QTest runs before each test, skips them in that case.
 */
#include "support/TestApp.h"
#include "update/PingTest.h"
#include "update/PosixEchoClient.h"

#include <QTest>

// Only the loopback address is ever a target here.
class tst_PosixEchoClient : public TestCase
{
    Q_OBJECT

private slots:
    void init();
    void loopbackAnswers();
    void pingTestFindsLoopback();

private:
    static constexpr quint32 loopback = 0x7f000001;
};

void tst_PosixEchoClient::init()
{
    if (PosixEchoClient::availableSocketKind() == PosixEchoClient::SocketKind::None)
        QSKIP("this system allows this process neither an ICMP datagram socket nor a raw socket");
}

void tst_PosixEchoClient::loopbackAnswers()
{
    PosixEchoClient client;
    for (const QByteArray &data : {QByteArray("127.0.0.1"), QByteArray("127.0.0.1 again")}) {
        const Result<void> sent = client.send(loopback, data);
        QVERIFY2(sent, qPrintable(sent.error()));
        QTRY_VERIFY_WITH_TIMEOUT(client.poll().kind != EchoState::Kind::Waiting, 2000);
        // The result is polled again after the wait, so the client must keep a finished state.
        const EchoState state = client.poll();
        QVERIFY2(state.kind == EchoState::Kind::Replied, qPrintable(state.error));
        QCOMPARE(state.bytes, 8 + data.size());
    }
}

void tst_PosixEchoClient::pingTestFindsLoopback()
{
    PosixEchoClient client;
    PingTest test(client, PingLimits{2000, 400, 10});
    QVERIFY(test.run(QStringLiteral("127.0.0.1")) == PingTest::Outcome::Found);
}

QTEST_GUILESS_MAIN(tst_PosixEchoClient)
#include "tst_posixechoclient.moc"
