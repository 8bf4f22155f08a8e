#pragma once

#include "common/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated values as RFC 4180 has them, both ways.
namespace Csv {

// The line end written after each record.
inline constexpr QLatin1String lineEnd("\r\n");

// One field: quoted when it holds a comma, a quote or a line break.
QString field(const QString &value);

struct Record
{
    int line = 0; // where the record starts, from 1
    QStringList fields;
};

// The records of a text (CR LF or LF). A quote that is never closed or stray
// text after a closing quote fails with the reason.
Result<QList<Record>> parse(const QString &text);

} // namespace Csv
