/*
 * Copies the updater built for these tests into an application folder under the name the dialog
 * starts, and reads back the lines it wrote there; a build without that program gives a reason
 * instead.
 */
#include "WineStandIn.h"

#include <QFile>

namespace WineStandIn {

QString missing()
{
#ifdef TALVERO_WINDOWS_STAND_IN
    return QString();
#else
    return QStringLiteral("needs mingw-w64 and Wine when the build is configured (scripts/test installs them)");
#endif
}

bool placeAsUpdater(const QString &appDir)
{
#ifdef TALVERO_WINDOWS_STAND_IN
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("WINEPREFIX"))
        qputenv("WINEPREFIX", TALVERO_WINE_PREFIX);
    qputenv("WINEDEBUG", "-all");
    qputenv("WINEDLLOVERRIDES", "mscoree,mshtml=");
#endif
    const QString target = appDir + QStringLiteral("/TCP_40215_Update.exe");
    // QFile::copy never overwrites, so a program left in the folder would make the copy fail.
    QFile::remove(target);
    return QFile::copy(QStringLiteral(TALVERO_WINDOWS_STAND_IN), target);
#else
    Q_UNUSED(appDir);
    return false;
#endif
}

QStringList record(const QString &appDir)
{
    QFile file(appDir + QStringLiteral("/record.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace WineStandIn
