#pragma once

#include <QString>
#include <optional>

// The text forms of the tool's data: a value on one shell word, a table line.
namespace CliText {

// A value as one word of a line, safe from a shell's pattern expansion: a
// backslash, a blank, the control characters, "*", "?" and "[" become \\, \s,
// \t, \n, \r or \xHH.
QString escapeValue(const QString &value);
// A text as one field of a tab-separated line: a backslash and the control
// characters become \\, \t, \r, \n or \xHH.
QString escapeTabular(const QString &text);
// A name or value inside a message, one line whatever it holds: its control
// characters become \t, \n, \r or \xHH, as in escapeValue; all else stays.
QString escapeControls(const QString &text);
// The text with each lone surrogate, which no UTF-8 can hold, replaced by U+FFFD.
QString withValidUnicode(const QString &text);
// The value again; nothing for a text with an escape that escapeValue never writes.
std::optional<QString> unescapeValue(const QString &text);

} // namespace CliText
