#include "ULanguage.h"

#include "DefaultStrings.h"
#include "LanguageFile.h"
#include "common/BoundedRead.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

void StringTable::Load_Default_Strings()
{
    m_texts.clear();
    m_texts.reserve(Size);
    const DefaultStrings::Entry *entry = DefaultStrings::begin();
    for (int index = 0; index < Size; ++index) {
        if (entry != DefaultStrings::end() && entry->index == index) {
            m_texts.append(QString::fromUtf16(entry->text));
            ++entry;
        } else {
            m_texts.append(QStringLiteral(" "));
        }
    }
    m_count = Size;
}

bool StringTable::Load_Language_File(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const Result<QByteArray> bytes = readBounded(file, LanguageFile::maxFileSize);
    if (!bytes || bytes->size() > LanguageFile::maxFileSize)
        return false;
    applyLanguageText(LanguageFile::decode(*bytes));
    return true;
}

void StringTable::applyLanguageText(const QString &text)
{
    LanguageFile::Assignment assignment;
    LanguageFile::forEachLine(text, [&](QStringView line) {
        if (LanguageFile::parseLine(line, m_count, &assignment))
            m_texts[assignment.index] = std::move(assignment.value);
    });
}

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/')
        && !name.contains(u'\\');
}

void Load_Language(StringTable &table, QString &languageSetting, const QString &languageDir)
{
    table.Load_Default_Strings();
    const QString path = languageDir + u'/' + languageSetting + QLatin1String(".lng");
    if (isPlainFileName(languageSetting) && QFileInfo(path).isFile()) {
        table.Load_Language_File(path);
        return;
    }
    languageSetting = QStringLiteral("English");
    const QString english = languageDir + QLatin1String("/English.lng");
    if (QFileInfo(english).isFile())
        table.Load_Language_File(english);
}
