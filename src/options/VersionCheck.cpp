#include "VersionCheck.h"

#include "HttpGet.h"
#include "common/NumberText.h"
#include "common/TextTrim.h"

#include <QLoggingCategory>
#include <algorithm>

namespace VersionCheck {
namespace {

// The window answers every failure with "no newer version"; the reason is kept here.
Q_LOGGING_CATEGORY(lcVersionCheck, "talvero.options.versioncheck", QtWarningMsg)

QString trimmed(const QString &text) { return trimControls(text).toString(); }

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

Result<bool> ask(const Server &server, int timeoutMs)
{
    const Result<QByteArray> body = httpGet(requestUrl(server), timeoutMs, maxReplyBytes);
    if (!body)
        return Failure{body.error()};
    return announcesNewerVersion(QString::fromUtf8(*body));
}

bool Check_Version(const Server &server, int timeoutMs)
{
    const Result<bool> newer = ask(server, timeoutMs);
    if (!newer)
        qCInfo(lcVersionCheck, "the update server could not be asked: %s", qUtf8Printable(newer.error()));
    return newer && *newer;
}

} // namespace VersionCheck
