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

bool endsWith(const char *name, QLatin1String suffix)
{
    const QLatin1String text(name);
    return text.size() >= suffix.size() && text.endsWith(suffix, Qt::CaseInsensitive);
}

bool isWritableFile(DIR *dir, const dirent &entry)
{
    if (entry.d_type != DT_REG && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat status;
    return fstatat(dirfd(dir), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)
        && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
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

QStringList writableFiles(const QString &path, QLatin1String suffix)
{
    QStringList names;
    DIR *dir = opendir(QFile::encodeName(path).constData());
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir)) {
        if (endsWith(entry->d_name, suffix) && isWritableFile(dir, *entry))
            names.append(QFile::decodeName(entry->d_name));
    }
    closedir(dir);
    return names;
}

} // namespace FolderListing
