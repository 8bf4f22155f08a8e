#include "HttpGet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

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

Result<QByteArray> httpGet(const QUrl &url, int timeoutMs, qint64 maxBytes)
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
    Result<QByteArray> result = ok
        ? Result<QByteArray>(body)
        : Result<QByteArray>(Failure{failureOf(*reply, tooLong, timedOut, timeoutMs, maxBytes)});
    delete reply;
    return result;
}
