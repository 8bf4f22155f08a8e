#pragma once

#include "common/Identity.h"
#include "common/Result.h"
#include "options/WebEndpoints.h"

#include <QString>
#include <QUrl>
#include <optional>

// Asks the maker's site whether a newer version of this software exists.
namespace VersionCheck {

constexpr int defaultTimeoutMs = 10 * 1000;
// The reply is a short text; anything longer is not a reply of the site.
constexpr qint64 maxReplyBytes = 4 * 1024;

// Where the check is sent; a port of -1 is the default port of the scheme.
struct Server
{
    QString host = WebEndpoints::makerHost();
    int port = -1;
    QString scheme = QStringLiteral("http");
};

// The server at a base address: http or https, a host and an optional port,
// nothing else (the path and query of the check are fixed). Nothing for any
// other text.
std::optional<Server> serverAt(const QString &baseAddress);

// The number made of the digits of a version text "d.ddd" (1207 for "1.207"),
// taken after the first blank; -1 when the text is no version.
int Conv_Version(const QString &Ver_str);

// The reply rules: true when the body of the site's reply announces a version
// newer than `localVersion`. An empty reply and "VER. 0.000" announce nothing.
bool announcesNewerVersion(const QString &replyBody, const QString &localVersion = Identity::softwareVersion);

QUrl requestUrl(const Server &server);

// Whether the server's reply announces a newer version; a failure, with the
// reason, when it could not be asked, so "no newer version" and "could not ask"
// stay apart.
Result<bool> ask(const Server &server = Server(), int timeoutMs = defaultTimeoutMs);

// The whole check as the window sees it; every failure answers false.
bool Check_Version(const Server &server = Server(), int timeoutMs = defaultTimeoutMs);

} // namespace VersionCheck
