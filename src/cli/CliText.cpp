#include "CliText.h"

namespace CliText {
namespace {

enum class Escape { LineBreaks, Blanks };

QString escaped(const QString &value, Escape what)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QLatin1String("\\\\");
            break;
        case u'\t':
            escaped += QLatin1String("\\t");
            break;
        case u'\n':
            escaped += QLatin1String("\\n");
            break;
        case u'\r':
            escaped += QLatin1String("\\r");
            break;
        default:
            if (what == Escape::LineBreaks)
                escaped += c;
            else if (c == u' ')
                escaped += QLatin1String("\\s");
            else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                escaped += QLatin1String("\\x") + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
            else
                escaped += c;
        }
    }
    return escaped;
}

} // namespace

QString escapeValue(const QString &value) { return escaped(value, Escape::Blanks); }

QString escapeTabular(const QString &text) { return escaped(text, Escape::LineBreaks); }

std::optional<QString> unescapeValue(const QString &text)
{
    QString value;
    value.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            value += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i].unicode()) {
        case u'\\':
            value += u'\\';
            break;
        case u's':
            value += u' ';
            break;
        case u't':
            value += u'\t';
            break;
        case u'n':
            value += u'\n';
            break;
        case u'r':
            value += u'\r';
            break;
        case u'x': {
            const QString hex = text.mid(i + 1, 2);
            const auto isHex = [](QChar h) {
                return (h >= u'0' && h <= u'9') || (h.toLower() >= u'a' && h.toLower() <= u'f');
            };
            if (hex.size() != 2 || !isHex(hex[0]) || !isHex(hex[1]))
                return std::nullopt;
            value += QChar(char16_t(hex.toUInt(nullptr, 16)));
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return value;
}

QString csvField(const QString &value)
{
    if (!value.contains(u',') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    return u'"' + QString(value).replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
}

Result<QList<CsvRecord>> parseCsv(const QString &text)
{
    QList<CsvRecord> records;
    CsvRecord record{1, {}};
    QString field;
    int line = 1;
    bool quoted = false;     // inside quotes
    bool afterQuote = false; // a quoted field has ended
    bool recordOpen = false; // something of the current record was read
    const auto endRecord = [&] {
        if (recordOpen) {
            record.fields << field;
            records << record;
        }
        record = CsvRecord{line, {}};
        field.clear();
        afterQuote = false;
        recordOpen = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
                afterQuote = true;
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (c == u'\n') {
            ++line;
            endRecord();
        } else if (c == u',') {
            record.fields << field;
            field.clear();
            afterQuote = false;
            recordOpen = true;
        } else if (afterQuote) {
            return Result<QList<CsvRecord>>::failure(QStringLiteral("line %1: text after a closing quote").arg(line));
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
            recordOpen = true;
        } else {
            field += c;
            recordOpen = true;
        }
    }
    if (quoted)
        return Result<QList<CsvRecord>>::failure(QStringLiteral("line %1: a quote is never closed").arg(record.line));
    endRecord();
    return records;
}

} // namespace CliText
