#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Decoding and line grammar of a language file (LANGUAGE/<name>.lng).
namespace LanguageFile {

// A byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE; without one the bytes
// are Windows-1252 on every platform, as the files are written on Western
// European Windows workstations.
QString decode(const QByteArray &bytes);

// Splits at CR LF, LF or CR.
QStringList splitLines(const QString &text);

// One line of the grammar "STR<index> =<value>": the index and value it sets, or
// nothing when the line is to be ignored. `count` is the table size.
struct Assignment
{
    int index = -1;
    QString value;
};
bool parseLine(const QString &line, int count, Assignment *result);

} // namespace LanguageFile
