/*
 * Tests the update check from its smallest rule up to a full exchange over HTTP. First come the
 * pure functions: turning text into a version number, deciding whether a reply announces something
 * newer, and accepting a server address. The remaining tests send real requests to a
 * StandInUpdateServer on the loopback address and cover status codes, size limits, redirects,
 * refused connections, time-outs and cookies. A check that fails gives the plain answer "no",
 * while VersionCheck::ask also gives the reason.
 */
#include "options/VersionCheck.h"
#include "support/StandInUpdateServer.h"
#include "support/TestApp.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTest>

using VersionCheck::Server;

class tst_VersionCheck : public TestCase
{
    Q_OBJECT

private slots:
    void convVersion_data();
    void convVersion();
    void replyRules_data();
    void replyRules();
    void serverAtBaseAddress_data();
    void serverAtBaseAddress();
    void requestAsTheServerSeesIt();
    void serverAnswer_data();
    void serverAnswer();
    void redirectIsNotFollowed();
    void refusedConnectionAnswersNo();
    void silentServerTimesOut();
    void cookiesAreNeitherKeptNorSent();
};

void tst_VersionCheck::convVersion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    // The dot is dropped and the digits are read as one number, so 1.207 becomes 1207 and versions
    // can be compared as integers.
    QTest::newRow("plain") << "1.207" << 1207;
    QTest::newRow("after the first blank") << "Ver. 1.208" << 1208;
    QTest::newRow("blanks around") << "VER.  \t1.208 \r\n" << 1208;
    // Zero is a valid result, which is why failure is reported as -1.
    QTest::newRow("zero") << "VER. 0.000" << 0;
    QTest::newRow("too short") << "VER. 1.2" << -1;
    QTest::newRow("four characters") << "VER. 1.20" << -1;
    QTest::newRow("letter among the digits") << "VER. 2.0a1" << -1;
    // With the dot dropped, "-660" and "+999" would pass as ordinary integers, so the first place
    // has to be checked for a digit.
    QTest::newRow("minus sign for the first digit") << "VER. -.660" << -1;
    QTest::newRow("plus sign for the first digit") << "VER. +.999" << -1;
    // Without a blank the whole text is taken as the number, and "VER.1.208" does not have the
    // form of one digit, a dot and three digits.
    QTest::newRow("no blank, whole text") << "VER.1.208" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("only the prefix") << "VER. " << -1;
}

void tst_VersionCheck::convVersion()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(VersionCheck::Conv_Version(text), number);
}

void tst_VersionCheck::replyRules_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("newer");
    QTest::newRow("newer, mixed case") << "Ver. 1.208" << true;
    // The number must be greater than 1207: equal is not newer, and 1208 is.
    QTest::newRow("same version") << "VER. 1.207" << false;
    QTest::newRow("older") << "VER. 1.200" << false;
    QTest::newRow("unknown, lower case, blanks") << " ver. 0.000 " << false;
    QTest::newRow("too short") << "VER. 1.2" << false;
    QTest::newRow("not a number") << "VER. 2.0a1" << false;
    // The prefix is not required; with no blank the whole reply is read, here as 1300.
    QTest::newRow("no prefix") << "1.300" << true;
    // The surrounding blanks have to go before the first blank is searched for. Otherwise the
    // leading line break would count as that blank and "VER. 1.208" would be read as the number.
    QTest::newRow("line breaks around") << "\r\nVER. 1.208\r\n" << true;
    QTest::newRow("much newer") << "VER. 9.999" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("only blanks") << " \t\r\n" << false;
    // The text after the first blank is "found</body></html>", which is not a version number, so
    // such a page counts as no news.
    QTest::newRow("an error page") << "<html><body>Not found</body></html>" << false;
}

void tst_VersionCheck::replyRules()
{
    QFETCH(QString, reply);
    QFETCH(bool, newer);
    QCOMPARE(VersionCheck::announcesNewerVersion(reply), newer);
}

void tst_VersionCheck::serverAtBaseAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("url"); // of the request; empty: refused
    // The path and query are fixed by the program; an accepted address contributes only scheme,
    // host and port.
    const QString fixed = QStringLiteral("/home/download/GetversionSW.asp?nomesw=CX40215");
    QTest::newRow("host and port") << "http://127.0.0.1:8080"
                                   << "http://127.0.0.1:8080" + fixed;
    QTest::newRow("trailing slash") << "http://127.0.0.1:8080/"
                                    << "http://127.0.0.1:8080" + fixed;
    QTest::newRow("default port") << "http://localhost"
                                  << "http://localhost" + fixed;
    QTest::newRow("https") << "HTTPS://example.test"
                           << "https://example.test" + fixed;
    // From here on the addresses are refused: anything beyond scheme, host, port and a lone
    // trailing slash is rejected, not silently dropped.
    QTest::newRow("a path of its own") << "http://127.0.0.1/check" << QString();
    QTest::newRow("a query") << "http://127.0.0.1/?a=b" << QString();
    QTest::newRow("a fragment") << "http://127.0.0.1#x" << QString();
    QTest::newRow("user info") << "http://me@127.0.0.1" << QString();
    QTest::newRow("other scheme") << "ftp://127.0.0.1" << QString();
    QTest::newRow("no scheme") << "127.0.0.1:8080" << QString();
    QTest::newRow("empty") << "" << QString();
}

void tst_VersionCheck::serverAtBaseAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, url);
    const std::optional<Server> server = VersionCheck::serverAt(address);
    // An empty expected address means refusal, and the check below keeps those rows from using a
    // server that is not there.
    QCOMPARE(server.has_value(), !url.isEmpty());
    if (server)
        QCOMPARE(VersionCheck::requestUrl(*server).toString(), url);
}

void tst_VersionCheck::requestAsTheServerSeesIt()
{
    StandInUpdateServer server;
    server.setReply(200, "VER. 1.208");
    QVERIFY(VersionCheck::Check_Version(Server{QStringLiteral("127.0.0.1"), server.port()}));

    QCOMPARE(server.requests.size(), 1);
    const StandInUpdateServer::Request &request = server.requests.first();
    QCOMPARE(request.method, QStringLiteral("GET"));
    QCOMPARE(request.path, QStringLiteral("/home/download/GetversionSW.asp"));
    QCOMPARE(request.query.query(), QStringLiteral("nomesw=CX40215"));
    QVERIFY(!request.headers.contains("cookie"));
}

void tst_VersionCheck::serverAnswer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("lengthSent");
    QTest::addColumn<bool>("newer");

    const QByteArray newer = "VER. 1.208";
    // Fills the reply with blanks up to exactly `size` bytes. Its text still announces 1.208, so a
    // "no" for a long body can come only from its length. `size` must not be less than the ten
    // bytes of `newer`.
    const auto padded = [&](qsizetype size) { return newer + QByteArray(size - newer.size(), ' '); };
    QTest::newRow("newer") << 200 << newer << true << true;
    // Without an announced length the end of the body is marked by the closing of the connection,
    // and the reply must still be accepted.
    QTest::newRow("newer, ended by closing") << 200 << newer << false << true;
    QTest::newRow("same") << 200 << QByteArray("VER. 1.207") << true << false;
    QTest::newRow("empty body") << 200 << QByteArray() << true << false;
    QTest::newRow("not found") << 404 << newer << true << false;
    QTest::newRow("server error") << 500 << newer << true << false;
    QTest::newRow("body at the limit") << 200 << padded(VersionCheck::maxReplyBytes) << true << true;
    QTest::newRow("body over the limit") << 200 << padded(VersionCheck::maxReplyBytes + 1) << true << false;
    // No length is announced here, so the limit has to be applied to the bytes that actually
    // arrive.
    QTest::newRow("unannounced body over the limit")
        << 200 << padded(VersionCheck::maxReplyBytes + 1) << false << false;
    QTest::newRow("huge body") << 200 << padded(1024 * 1024) << false << false;
}

void tst_VersionCheck::serverAnswer()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, lengthSent);
    QFETCH(bool, newer);

    StandInUpdateServer server;
    server.setReply(status, body);
    server.setContentLengthSent(lengthSent);
    QCOMPARE(VersionCheck::Check_Version(Server{QStringLiteral("127.0.0.1"), server.port()}), newer);
    // A single request in each row shows that a bad answer is not followed by another attempt.
    QCOMPARE(server.requests.size(), 1);
}

void tst_VersionCheck::redirectIsNotFollowed()
{
    StandInUpdateServer server;
    server.setReply(302, "VER. 1.208");
    // The redirect points back to the same server, so following it would show up as a second
    // request. The body announces 1.208, so the test also shows that the text of a 302 reply is
    // ignored.
    server.setExtraHeaders({"Location: /home/download/GetversionSW.asp?nomesw=CX40215"});
    QVERIFY(!VersionCheck::Check_Version(Server{QStringLiteral("127.0.0.1"), server.port()}));
    QCOMPARE(server.requests.size(), 1);
}

void tst_VersionCheck::refusedConnectionAnswersNo()
{
    const Server closed{QStringLiteral("127.0.0.1"), closedLoopbackPort()};
    // The window hears "no"; the reason reaches the log once its category is on.
    QLoggingCategory::setFilterRules(QStringLiteral("talvero.options.versioncheck.info=true"));
    // The guard removes the rule even when a failing QVERIFY leaves the function early, so later
    // tests do not inherit it.
    const auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    // Must be set up before the call that logs. Qt Test also fails the test if the message does
    // not appear, so this line checks the log text as well.
    QTest::ignoreMessage(QtInfoMsg, "the update server could not be asked: Connection refused");
    QVERIFY(!VersionCheck::Check_Version(closed));
    // Check_Version reduces the failure to false; asking directly shows that the reason is kept as
    // an error and not as a "no" from the server.
    const Result<bool> answer = VersionCheck::ask(closed);
    QVERIFY(!answer);
    QCOMPARE(answer.error(), QStringLiteral("Connection refused"));
}

void tst_VersionCheck::silentServerTimesOut()
{
    StandInUpdateServer server;
    server.setReply(200, "VER. 1.208");
    server.setSilent(true);
    QElapsedTimer clock;
    clock.start();
    // The last argument limits the wait to 300 milliseconds.
    QVERIFY(!VersionCheck::Check_Version(Server{QStringLiteral("127.0.0.1"), server.port()}, 300));
    // The lower bound leaves 50 milliseconds for timer inaccuracy and shows that the call really
    // waited; the upper one is generous so that a slow machine does not fail the test.
    QVERIFY2(clock.elapsed() >= 250, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // The request did arrive, so the time ran out while waiting for the answer and not while
    // connecting.
    QCOMPARE(server.requests.size(), 1);
}

void tst_VersionCheck::cookiesAreNeitherKeptNorSent()
{
    StandInUpdateServer server;
    server.setReply(200, "VER. 1.208");
    // The path "/" covers the request address, so a client that kept the cookie would send it with
    // the second check.
    server.setExtraHeaders({"Set-Cookie: session=1; Path=/"});
    const Server address{QStringLiteral("127.0.0.1"), server.port()};
    QVERIFY(VersionCheck::Check_Version(address));
    QVERIFY(VersionCheck::Check_Version(address));
    QCOMPARE(server.requests.size(), 2);
    // Index 1 is the second request, the first one that could carry a cookie from an earlier
    // reply.
    QVERIFY(!server.requests.at(1).headers.contains("cookie"));
}

QTEST_GUILESS_MAIN(tst_VersionCheck)
#include "tst_version_check.moc"
