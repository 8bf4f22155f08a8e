#pragma once

// The string table and language loading (the unit keeps its historical name).

#include <QString>
#include <QStringList>

// The index-addressed table of every text the interface shows: built-in English
// texts, any of which a language file may replace.
class StringTable
{
public:
    static constexpr int Size = 2200;

    // Empty until the defaults are loaded.
    StringTable() = default;

    // Entry `index`; an index outside the table gives an empty text.
    QString text(int index) const { return index >= 0 && index < m_texts.size() ? m_texts[index] : QString(); }
    QString operator[](int index) const { return text(index); }
    int count() const { return m_count; }

    // Empties the table, fills the built-in texts in index order, records the count.
    void Load_Default_Strings();
    // Applies a language file; false (the table unchanged) when it cannot be read
    // or is larger than LanguageFile::maxFileSize.
    bool Load_Language_File(const QString &path);
    // Applies the text of a language file, line by line, later lines winning.
    void applyLanguageText(const QString &text);

private:
    QStringList m_texts;
    int m_count = 0;
};

// True when `name` can only name a file inside its folder: not empty, no path
// separator, not "." or "..".
bool isPlainFileName(const QString &name);

// Rebuilds the table for the language setting: defaults, then LANGUAGE/<name>.lng,
// falling back to English.lng (and the setting to "English") when that file is
// missing or the name could leave the folder.
void Load_Language(StringTable &table, QString &languageSetting, const QString &languageDir);
