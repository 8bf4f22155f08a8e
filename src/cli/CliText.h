#pragma once

#include <QString>
#include <optional>

// The text forms of the tool's data: a value on one shell word, a table line.
namespace CliText {

// A value as one word of a line: a backslash, a blank and the control characters
// become \\, \s, \t, \n, \r or \xHH.
QString escapeValue(const QString &value);
// A text as one field of a tab-separated line: a backslash, a tab and the line
// breaks become \\, \t, \r or \n.
QString escapeTabular(const QString &text);
// The value again; nothing for a text with an escape that escapeValue never writes.
std::optional<QString> unescapeValue(const QString &text);

} // namespace CliText
