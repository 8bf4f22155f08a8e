#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

class StringTable;

// Answers shownText() from the string table: a text is found by its English
// default among the entries added after the first 2100, and the table's
// current entry is given, so a reload of the table needs no new translator.
class StringTableTranslator final : public QTranslator
{
public:
    explicit StringTableTranslator(const StringTable &table)
        : m_table(table)
    { }

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

    // The entry whose English default is `english`, or -1.
    static int indexOfEnglish(const QString &english);

private:
    const StringTable &m_table;
};

// Makes the whole screen one language: installs the string table as the
// translator of shownText(), and Qt's own translation (the buttons of message
// boxes, the file dialog) for the language the table names in its entry
// Str::QtLanguageCode. Removes both when it ends.
class Translations
{
public:
    // `qtFolders`: where Qt's translation files are looked for, in order.
    explicit Translations(const StringTable &table, const QStringList &qtFolders = qtTranslationFolders());
    ~Translations();
    Translations(const Translations &) = delete;
    Translations &operator=(const Translations &) = delete;

    // After the table was loaded for another language: Qt's texts follow it.
    void followTable();
    // The code whose Qt translation is loaded; empty when none could be.
    QString qtLanguage() const { return m_qtLanguage; }

    // Qt's own folder of translations (Debian: qt6-translations-l10n), then the
    // folder "translations" beside the program, where the Windows build puts them.
    static QStringList qtTranslationFolders();
    // True when `code` can name a translation file and nothing else ("de", "pt_BR").
    static bool isLanguageCode(const QString &code);

private:
    const StringTable &m_table;
    const QStringList m_qtFolders;
    StringTableTranslator m_tableTranslator;
    QTranslator m_qtTranslator;
    QString m_qtLanguage;
};
