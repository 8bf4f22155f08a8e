#pragma once

#include <QString>
#include <QStringList>

// The language files a user can choose among, and how they are paged.
namespace LanguageFiles {

constexpr int slotsPerPage = 6;

// The names (extension included) of the "*.lng" entries of `languageDir` that are
// regular files and not read-only, sorted without regard to case. Read-only means
// a mode without any write bit, whoever runs the program (on Windows the read-only
// attribute); hidden files are offered like the others.
QStringList list(const QString &languageDir);

// The language a file name stands for: the name without its last four characters.
QString languageName(const QString &fileName);

int pageCount(int fileCount);
// How many entries page `page` (from 1) shows.
int entriesOnPage(int fileCount, int page);

} // namespace LanguageFiles
