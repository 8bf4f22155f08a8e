#pragma once

#include "common/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The text forms of the tool's data: a value on one shell word, and CSV.
namespace CliText {

// A value as one word of a line: a backslash, a blank and the control characters
// become \\, \s, \t, \n, \r or \xHH.
QString escapeValue(const QString &value);
// A text as one field of a tab-separated line: a backslash, a tab and the line
// breaks become \\, \t, \r or \n.
QString escapeTabular(const QString &text);
// The value again; nothing for a text with an escape that escapeValue never writes.
std::optional<QString> unescapeValue(const QString &text);

// One CSV field as RFC 4180 asks: quoted when it holds a comma, a quote or a line break.
QString csvField(const QString &value);

struct CsvRecord
{
    int line = 0; // where the record starts, from 1
    QStringList fields;
};

// The records of a CSV text (RFC 4180; CR LF or LF). A quote that is never
// closed or stray text after a closing quote fails with the reason.
Result<QList<CsvRecord>> parseCsv(const QString &text);

} // namespace CliText
