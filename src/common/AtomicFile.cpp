#include "AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

WriteResult writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    if (QFileInfo(path).isDir())
        return WriteResult::failure(QStringLiteral("Cannot create file %1: it is a folder").arg(shownPath));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return WriteResult::failure(QStringLiteral("Cannot create file %1. %2").arg(shownPath, file.errorString()));
    // The explicit flush matters: a buffered write that fails for lack of space is
    // otherwise not reported by commit(), which would put an empty file in place.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return WriteResult::failure(QStringLiteral("Cannot write file %1. %2").arg(shownPath, reason));
    }
    if (!file.commit())
        return WriteResult::failure(QStringLiteral("Cannot write file %1. %2").arg(shownPath, file.errorString()));
    return WriteResult::success();
}
