#include "LanguageFile.h"

#include "AnsiText.h"
#include "common/TextTrim.h"

#include <QStringDecoder>

namespace LanguageFile {
namespace {

QString decodeWith(QStringConverter::Encoding encoding, const QByteArray &bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Default); // skips the BOM
    return decoder.decode(bytes);
}

QStringView trimmed(QStringView s) { return trimControls(s); }

// indexOf(u"/#/"), which sets up a general substring search at every call.
qsizetype remarkStart(QStringView s)
{
    qsizetype at = s.indexOf(u'/');
    while (at >= 0 && at + 2 < s.size()) {
        if (s[at + 1] == u'#' && s[at + 2] == u'/')
            return at;
        at = s.indexOf(u'/', at + 1);
    }
    return -1;
}

bool parseIndex(QStringView text, int count, int *index)
{
    if (text.isEmpty())
        return false;
    int pos = 0;
    if (text[0] == u'+' || text[0] == u'-')
        pos = 1;
    if (pos == text.size())
        return false;
    qint64 value = 0;
    for (qsizetype i = pos; i < text.size(); ++i) {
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
    return decodeAnsiText(bytes);
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    forEachLine(text, [&lines](QStringView line) { lines.append(line.toString()); });
    return lines;
}

// Works on views of the text: a language file has thousands of lines, and
// copying each piece made loading one several times slower than reading it.
bool parseLine(QStringView rawLine, int count, Assignment *result)
{
    const QStringView line = trimmed(rawLine);
    if (!line.startsWith(u"STR"))
        return false;

    // Everything between "STR" and the character just before the first "=": that
    // character (the blank of "STR12 = text") is not part of the index.
    const qsizetype equals = line.indexOf(u'=');
    const qsizetype indexLength = equals - 4;
    const QStringView indexText = indexLength > 0 ? trimmed(line.mid(3, indexLength)) : QStringView();
    int index = 0;
    if (!parseIndex(indexText, count, &index))
        return false;

    QStringView value = trimmed(line.mid(equals + 1));
    if (value.isEmpty())
        return false;
    const qsizetype remark = remarkStart(value);
    if (remark >= 0) {
        value = trimmed(value.left(remark));
        if (value.isEmpty())
            return false;
    }
    const QChar pilcrow(0x00B6);
    if (value.startsWith(pilcrow))
        value = value.mid(1);
    const qsizetype closing = value.indexOf(pilcrow);
    if (closing >= 0)
        value.truncate(closing);

    result->index = index;
    result->value = value.toString();
    return true;
}

} // namespace LanguageFile
