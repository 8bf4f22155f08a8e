#pragma once

#include <QStringView>

// Without blanks and control characters (code 32 and below) at both ends: the
// trimming of language-file lines and of the version site's replies.
inline QStringView trimControls(QStringView s)
{
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s[first].unicode() <= 32)
        ++first;
    while (last > first && s[last - 1].unicode() <= 32)
        --last;
    return s.mid(first, last - first);
}
