#include "Translations.h"

#include "DefaultStrings.h"
#include "StringIds.h"
#include "ULanguage.h"
#include "common/ShownText.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QRegularExpression>

namespace {

// Only the entries added after the first 2100: those are always shown through
// the table, and repeat English words ("OK") under many indices.
constexpr int firstAddedEntry = 2100;

QHash<QString, int> indexByEnglish()
{
    QHash<QString, int> indexes;
    for (const DefaultStrings::Entry *entry = DefaultStrings::begin(); entry != DefaultStrings::end(); ++entry) {
        if (entry->index >= firstAddedEntry)
            indexes.insert(QString::fromUtf16(entry->text), entry->index);
    }
    return indexes;
}

} // namespace

int StringTableTranslator::indexOfEnglish(const QString &english)
{
    static const QHash<QString, int> indexes = indexByEnglish();
    return indexes.value(english, -1);
}

QString StringTableTranslator::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!sourceText || qstrcmp(context, shownTextContext) != 0)
        return QString();
    const int index = indexOfEnglish(QString::fromUtf8(sourceText));
    return index < 0 ? QString() : m_table.text(index);
}

Translations::Translations(const StringTable &table, const QStringList &qtFolders)
    : m_table(table)
    , m_qtFolders(qtFolders)
    , m_tableTranslator(table)
{
    QCoreApplication::installTranslator(&m_tableTranslator);
    followTable();
}

Translations::~Translations()
{
    QCoreApplication::removeTranslator(&m_qtTranslator);
    QCoreApplication::removeTranslator(&m_tableTranslator);
}

void Translations::followTable()
{
    const QString code = m_table.text(Str::QtLanguageCode).trimmed();
    if (code == m_qtLanguage)
        return;
    QCoreApplication::removeTranslator(&m_qtTranslator);
    m_qtLanguage.clear();
    if (!isLanguageCode(code))
        return;
    // Qt's messages live in qtbase; a deployment may have merged them into qt_<code>.
    for (const QString &folder : m_qtFolders) {
        for (const QLatin1String catalogue : {QLatin1String("qtbase_"), QLatin1String("qt_")}) {
            if (m_qtTranslator.load(catalogue + code, folder)) {
                QCoreApplication::installTranslator(&m_qtTranslator);
                m_qtLanguage = code;
                return;
            }
        }
    }
}

QStringList Translations::qtTranslationFolders()
{
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QCoreApplication::applicationDirPath() + QLatin1String("/translations")};
}

bool Translations::isLanguageCode(const QString &code)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z]{2,3}(_[A-Z]{2})?$"));
    return pattern.match(code).hasMatch();
}
