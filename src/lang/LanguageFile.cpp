#include "LanguageFile.h"

#include <QStringDecoder>

namespace LanguageFile {
namespace {

// Windows-1252 differs from ISO 8859-1 only in 0x80..0x9F; 0xFFFD marks the five
// bytes that code page leaves undefined.
const char16_t cp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

QString decodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(cp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

QString decodeWith(QStringConverter::Encoding encoding, const QByteArray &bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Default); // skips the BOM
    return decoder.decode(bytes);
}

bool isTrimmed(QChar c) { return c.unicode() <= 32; }

// Removes blanks and control characters (code 32 and below) from both ends.
QString trim(const QString &s)
{
    int first = 0;
    int last = s.size();
    while (first < last && isTrimmed(s[first]))
        ++first;
    while (last > first && isTrimmed(s[last - 1]))
        --last;
    return s.mid(first, last - first);
}

bool parseIndex(const QString &text, int count, int *index)
{
    if (text.isEmpty())
        return false;
    int pos = 0;
    if (text[0] == u'+' || text[0] == u'-')
        pos = 1;
    if (pos == text.size())
        return false;
    qint64 value = 0;
    for (int i = pos; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
        if (value > count)
            return false; // already out of range; also stops overflow
    }
    if (text[0] == u'-' && value != 0)
        return false;
    if (value >= count)
        return false;
    *index = int(value);
    return true;
}

} // namespace

QString decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeWith(QStringConverter::Utf8, bytes);
    if (bytes.startsWith("\xFF\xFE"))
        return decodeWith(QStringConverter::Utf16LE, bytes);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeWith(QStringConverter::Utf16BE, bytes);
    return decodeWindows1252(bytes);
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    int start = 0;
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.append(text.mid(start, i - start));
            if (text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

bool parseLine(const QString &rawLine, int count, Assignment *result)
{
    const QString line = trim(rawLine);
    if (!line.startsWith(QLatin1String("STR")))
        return false;

    // Everything between "STR" and the character just before the first "=": that
    // character (the blank of "STR12 = text") is not part of the index.
    const int equals = line.indexOf(u'=');
    const int indexLength = equals - 4;
    const QString indexText = indexLength > 0 ? trim(line.mid(3, indexLength)) : QString();
    int index = 0;
    if (!parseIndex(indexText, count, &index))
        return false;

    QString value = trim(line.mid(equals + 1));
    if (value.isEmpty())
        return false;
    const int remark = value.indexOf(QLatin1String("/#/"));
    if (remark >= 0) {
        value = trim(value.left(remark));
        if (value.isEmpty())
            return false;
    }
    const QChar pilcrow(0x00B6);
    if (value.startsWith(pilcrow))
        value.remove(0, 1);
    const int closing = value.indexOf(pilcrow);
    if (closing >= 0)
        value.truncate(closing);

    result->index = index;
    result->value = value;
    return true;
}

} // namespace LanguageFile
