#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// Decoding and line grammar of a language file (LANGUAGE/<name>.lng).
namespace LanguageFile {

// Far more than a file of every entry holds, even as UTF-16; a larger file is
// not read.
constexpr qint64 maxFileSize = 64 * 1024 * 1024;

// A byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE; without one the bytes
// are in the workstation's ANSI code page (decodeAnsiText).
QString decode(const QByteArray &bytes);

// Calls `visit` with each line of `text`, split at CR LF, LF or CR; a last line
// without line end counts, an empty remainder does not.
template <typename Visit> void forEachLine(QStringView text, Visit visit)
{
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            visit(text.sliced(start, i - start));
            if (text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < size)
        visit(text.sliced(start));
}

// The lines of forEachLine as a list.
QStringList splitLines(const QString &text);

// One line of the grammar "STR<index> =<value>": the index and value it sets, or
// nothing when the line is to be ignored. `count` is the table size.
struct Assignment
{
    int index = -1;
    QString value;
};
bool parseLine(QStringView line, int count, Assignment *result);

} // namespace LanguageFile
