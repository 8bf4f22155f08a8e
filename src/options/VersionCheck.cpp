#include "VersionCheck.h"

#include "common/NumberText.h"
#include "common/TextTrim.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>

namespace VersionCheck {
namespace {

QString trimmed(const QString &text) { return trimControls(text).toString(); }

QNetworkRequest plainGet(const QUrl &url)
{
    QNetworkRequest request(url);
    // One request per connection, no cookies kept or sent, no redirects followed.
    request.setRawHeader("Connection", "close");
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

bool isSuccess(const QNetworkReply &reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply.error() == QNetworkReply::NoError && status >= 200 && status < 300;
}

QString failureOf(const QNetworkReply &reply, bool tooLong, bool timedOut, int timeoutMs, qint64 maxBytes)
{
    if (tooLong)
        return QStringLiteral("the reply is longer than %1 bytes").arg(maxBytes);
    if (timedOut)
        return QStringLiteral("no answer within %1 ms").arg(timeoutMs);
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() >= 300))
        return QStringLiteral("the server answered with status %1").arg(status.toInt());
    return reply.errorString();
}

} // namespace

int Conv_Version(const QString &Ver_str)
{
    const qsizetype blank = Ver_str.indexOf(u' ');
    const QString version = trimmed(blank < 0 ? Ver_str : Ver_str.mid(blank + 1));
    if (version.size() < 5)
        return -1;
    const QString digits = version.left(1) + version.mid(2, 3);
    // Four digits: a sign in their place ("-.660") makes no version.
    const bool onlyDigits = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return onlyDigits ? NumberText::parse(digits).value_or(-1) : -1;
}

bool announcesNewerVersion(const QString &replyBody, const QString &localVersion)
{
    const QString reply = trimmed(replyBody);
    if (reply.isEmpty() || reply.toUpper() == QLatin1String("VER. 0.000"))
        return false;
    const int local = Conv_Version(localVersion);
    const int remote = Conv_Version(reply);
    return local != -1 && remote != -1 && remote > local;
}

std::optional<Server> serverAt(const QString &baseAddress)
{
    const QUrl url(baseAddress, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool plain = url.path().isEmpty() || url.path() == QLatin1String("/");
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()
        || !url.userInfo().isEmpty() || !plain || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    return Server{url.host(), url.port(), scheme};
}

QUrl requestUrl(const Server &server)
{
    QUrl url = WebEndpoints::versionCheck(server.host);
    url.setScheme(server.scheme);
    url.setPort(server.port);
    return url;
}

Result<QByteArray> fetchReply(const QUrl &url, int timeoutMs, qint64 maxBytes)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(plainGet(url));
    reply->setReadBufferSize(maxBytes + 1);

    QByteArray body;
    bool tooLong = false;
    auto refuseLongBody = [&] {
        tooLong = true;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes)
            refuseLongBody();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->read(maxBytes + 1 - body.size());
        if (body.size() > maxBytes)
            refuseLongBody();
    });

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    deadline.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    bool ok = !tooLong && isSuccess(*reply);
    if (ok) {
        body += reply->read(maxBytes + 1 - body.size());
        tooLong = body.size() > maxBytes;
        ok = !tooLong;
    }
    const QString failure = ok ? QString() : failureOf(*reply, tooLong, timedOut, timeoutMs, maxBytes);
    delete reply;
    if (!ok)
        return Result<QByteArray>::failure(failure);
    return body;
}

Result<bool> ask(const Server &server, int timeoutMs)
{
    const Result<QByteArray> body = fetchReply(requestUrl(server), timeoutMs, maxReplyBytes);
    if (!body)
        return Result<bool>::failure(body.error());
    return announcesNewerVersion(QString::fromUtf8(*body));
}

bool Check_Version(const Server &server, int timeoutMs)
{
    const Result<bool> newer = ask(server, timeoutMs);
    return newer && *newer;
}

} // namespace VersionCheck
