#include "FolderListing.h"

#include <QDirIterator>
#include <QFileInfo>

namespace FolderListing {

QStringList subfolders(const QString &path)
{
    // QDir::entryList would sort by name; the iterator keeps the file system's order.
    QStringList names;
    QDirIterator it(path, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    return names;
}

QStringList writableFiles(const QString &path, QLatin1String suffix)
{
    QStringList names;
    QDirIterator it(path, {QStringLiteral("*") + suffix}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const bool writable = info.permission(QFile::WriteOwner) || info.permission(QFile::WriteGroup)
            || info.permission(QFile::WriteOther);
        if (info.isFile() && !info.isSymLink() && writable)
            names.append(info.fileName());
    }
    return names;
}

} // namespace FolderListing
