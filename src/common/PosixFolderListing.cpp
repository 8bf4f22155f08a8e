#include "FolderListing.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace FolderListing {

namespace {

// The type the listing reports; a link, or a file system that reports no type,
// needs the entry itself (followed, as a link to a folder counts as a folder).
bool isFolder(DIR *dir, const dirent &entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat status;
    return fstatat(dirfd(dir), entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

QStringList subfolders(const QString &path)
{
    QStringList names;
    DIR *dir = opendir(QFile::encodeName(path).constData());
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] != '.' && isFolder(dir, *entry))
            names.append(QFile::decodeName(entry->d_name));
    }
    closedir(dir);
    return names;
}

} // namespace FolderListing
