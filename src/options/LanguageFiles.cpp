#include "LanguageFiles.h"

#include "common/FolderListing.h"
#include "common/XmlValues.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace LanguageFiles {
namespace {

// Ordered without regard to case, ties by the exact text. Folding each name once
// gives the order QString::compare(Qt::CaseInsensitive) gives, which folds the
// same characters again at every comparison.
void sortCaseInsensitively(QStringList &names)
{
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(names.size());
    for (QString &name : names)
        keyed.emplace_back(name.toCaseFolded(), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto &[folded, name] : keyed)
        names.append(std::move(name));
}

} // namespace

QStringList list(const QString &languageDir)
{
    QStringList names = FolderListing::writableFiles(languageDir, QLatin1String(".lng"));
    // The settings file remembers the language by its name.
    names.removeIf([](const QString &name) { return !isXmlText(languageName(name)); });
    sortCaseInsensitively(names);
    return names;
}

QString languageName(const QString &fileName) { return fileName.chopped(std::min<qsizetype>(4, fileName.size())); }

int pageCount(int fileCount) { return (fileCount + slotsPerPage - 1) / slotsPerPage; }

int entriesOnPage(int fileCount, int page)
{
    return std::clamp(fileCount - (page - 1) * slotsPerPage, 0, slotsPerPage);
}

} // namespace LanguageFiles
