#include "WebEndpoints.h"

#include "common/Identity.h"

#include <QUrlQuery>

namespace WebEndpoints {
namespace {

QUrl onHost(const QString &host, const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPath(path);
    return url;
}

} // namespace

QString makerHost() { return QStringLiteral(TALVERO_MAKER_HOST); }

QString shownAddress() { return makerHost(); }

QUrl versionCheck(const QString &host)
{
    QUrl url = onHost(host, QStringLiteral("/home/download/GetversionSW.asp"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("nomesw"), Identity::softwareCode);
    url.setQuery(query);
    return url;
}

QUrl downloadPage(const QString &host)
{
    QUrl url = onHost(host, QStringLiteral("/Home/download/download.asp"));
    url.setFragment(Identity::hardwareModel);
    return url;
}

QUrl homePage(const QString &host)
{
    QUrl url = onHost(host, QStringLiteral("/HOME/default.asp"));
    url.setQuery(QStringLiteral("frompg=") + Identity::softwareCode);
    return url;
}

} // namespace WebEndpoints
