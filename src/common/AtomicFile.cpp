#include "AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

Result<void> writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    if (QFileInfo(path).isDir())
        return Result<void>::failure(QStringLiteral("Cannot create file %1: it is a folder").arg(shownPath));

    // Unbuffered: a buffered short write (a full disk, a size limit) would only
    // surface in commit(), which then still renames the truncated file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Result<void>::failure(QStringLiteral("Cannot create file %1. %2").arg(shownPath, file.errorString()));
    // A short write reports no reason; writing the rest gives the system's.
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return Result<void>::failure(QStringLiteral("Cannot write file %1. %2").arg(shownPath, reason));
        }
        written += count;
    }
    if (!file.commit())
        return Result<void>::failure(QStringLiteral("Cannot write file %1. %2").arg(shownPath, file.errorString()));
    return Result<void>::success();
}
