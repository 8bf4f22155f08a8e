#pragma once

#include <QString>
#include <QStringList>

// Splits a parameter text into arguments the way programs built with the usual
// Windows C runtime read their command line, so a program started directly
// elsewhere receives the same arguments:
// - blanks and tabs outside double quotes separate arguments;
// - a double quote starts or ends a quoted part; inside one, two double quotes
//   give one literal double quote;
// - 2n backslashes before a double quote give n backslashes and the quote keeps
//   its role; 2n+1 give n backslashes and a literal double quote;
// - other backslashes are literal.
QStringList splitWindowsCommandLine(const QString &text);
