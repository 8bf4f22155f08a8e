#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

// Folder listings the dialogs run over folders of many thousand entries.
// QDirIterator builds a file information object for every entry, which costs
// several times the listing itself; the POSIX layer reads the entry types the
// listing already carries.
namespace FolderListing {

// The names of the folders in `path`, symbolic links to folders included and
// hidden ones left out (on POSIX a name beginning with "."; on Windows the
// hidden or system attribute), in the order the file system lists them. Empty
// when `path` cannot be listed.
QStringList subfolders(const QString &path);

// The names of the regular files in `path` whose names end in `suffix` (letter
// case aside) and that are not read-only (on POSIX a mode with any write bit,
// whoever runs the program; on Windows no read-only attribute); symbolic links
// left out, hidden files included; in the order the file system lists them.
// Empty when `path` cannot be listed.
QStringList writableFiles(const QString &path, QLatin1String suffix);

} // namespace FolderListing
