#include "AtomicFile.h"

#include "ShownText.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Where a write to `path` lands: QSaveFile follows symbolic links, also a
// dangling one, to the file they finally name. Empty for a loop.
QString finalTarget(const QString &path)
{
    QFileInfo info(path);
    for (int links = 0; info.isSymLink(); ++links) {
        if (links == 128)
            return QString();
        info.setFile(info.symLinkTarget());
    }
    return info.absoluteFilePath();
}

bool isInFolderOf(const QString &target, const QString &path)
{
    const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    return !folder.isEmpty() && QFileInfo(QFileInfo(target).absolutePath()).canonicalFilePath() == folder;
}

// Why `path` cannot be replaced as a file; empty when it can.
QString refusalOf(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return shownText("it is a folder");
    if (info.isSymLink()) {
        // Written through, a link could place the file anywhere the user can write.
        const QString target = finalTarget(path);
        if (target.isEmpty() || !isInFolderOf(target, path))
            return shownText("it is a symbolic link to a place outside its folder");
    }
    if (info.exists() && !info.isFile())
        return shownText("it is not a regular file");
    return QString();
}

} // namespace

Result<void> writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    if (const QString refusal = refusalOf(path); !refusal.isEmpty())
        return Failure{shownText("Cannot create file %1: %2").arg(shownPath, refusal)};

    // Unbuffered: a buffered short write (a full disk, a size limit) would only
    // surface in commit(), which then still renames the truncated file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Failure{shownText("Cannot create file %1. %2").arg(shownPath, file.errorString())};
    // A short write reports no reason; writing the rest gives the system's.
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return Failure{shownText("Cannot write file %1. %2").arg(shownPath, reason)};
        }
        written += count;
    }
    if (!file.commit())
        return Failure{shownText("Cannot write file %1. %2").arg(shownPath, file.errorString())};
    return Result<void>::success();
}

Result<void> makeFolder(const QString &path)
{
    if (QFileInfo(path).isDir() || QDir().mkpath(path))
        return Result<void>::success();
    // Taken right after the failed call, before anything else can change it.
    return Failure{shownText("Cannot create the folder %1: %2").arg(QDir::toNativeSeparators(path), qt_error_string())};
}
