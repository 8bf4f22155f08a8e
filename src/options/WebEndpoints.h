#pragma once

#include <QString>
#include <QUrl>

// The maker's web site: the version check and the two pages the application opens.
namespace WebEndpoints {

// The maker's host, fixed when the application is built.
QString makerHost();
// The web address shown as text, and the domain at the start of the main caption.
QString shownAddress();

QUrl versionCheck(const QString &host = makerHost());
QUrl downloadPage(const QString &host = makerHost());
QUrl homePage(const QString &host = makerHost());

} // namespace WebEndpoints
