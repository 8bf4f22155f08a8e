#include "FolderListing.h"

#include <QDirIterator>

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

} // namespace FolderListing
