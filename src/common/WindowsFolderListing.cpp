#include "FolderListing.h"
#include "Win32FolderListing.h"

#include <QDir>

namespace FolderListing {

namespace {

QStringList toStringList(const std::vector<std::wstring> &names)
{
    QStringList list;
    list.reserve(qsizetype(names.size()));
    for (const std::wstring &name : names)
        list.append(QString::fromStdWString(name));
    return list;
}

std::wstring nativePath(const QString &path) { return QDir::toNativeSeparators(path).toStdWString(); }

} // namespace

QStringList subfolders(const QString &path) { return toStringList(Win32FolderListing::subfolders(nativePath(path))); }

QStringList writableFiles(const QString &path, QLatin1String suffix)
{
    return toStringList(Win32FolderListing::writableFiles(nativePath(path), QString(suffix).toStdWString()));
}

} // namespace FolderListing
