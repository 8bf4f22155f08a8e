#include "LanguageFiles.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace LanguageFiles {
namespace {

bool isReadOnly(const QFileInfo &info)
{
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !(info.permissions() & anyWrite);
}

bool isOffered(const QFileInfo &info)
{
    return info.isFile() && !info.isSymLink() && !isReadOnly(info);
}

bool caseInsensitiveLess(const QString &a, const QString &b)
{
    const int order = QString::compare(a, b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
}

} // namespace

QStringList list(const QString &languageDir)
{
    const QDir dir(languageDir, QStringLiteral("*.lng"), QDir::NoSort,
                   QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    QStringList names;
    for (const QFileInfo &info : dir.entryInfoList()) {
        if (isOffered(info))
            names.append(info.fileName());
    }
    std::sort(names.begin(), names.end(), caseInsensitiveLess);
    return names;
}

QString languageName(const QString &fileName) { return fileName.chopped(std::min<qsizetype>(4, fileName.size())); }

int pageCount(int fileCount) { return (fileCount + slotsPerPage - 1) / slotsPerPage; }

int entriesOnPage(int fileCount, int page)
{
    return std::clamp(fileCount - (page - 1) * slotsPerPage, 0, slotsPerPage);
}

} // namespace LanguageFiles
