#include "CliText.h"

namespace CliText {
namespace {

enum class Escape { LineBreaks, Blanks };

// The escapes written and read back: a backslash and a letter for the character.
struct NamedEscape
{
    char16_t character;
    char16_t letter;
};
constexpr NamedEscape namedEscapes[] = {{u'\\', u'\\'}, {u'\t', u't'}, {u'\n', u'n'}, {u'\r', u'r'}, {u' ', u's'}};

const NamedEscape *escapeOf(QChar c, char16_t NamedEscape::*field)
{
    for (const NamedEscape &escape : namedEscapes) {
        if (escape.*field == c.unicode())
            return &escape;
    }
    return nullptr;
}

QString escaped(const QString &value, Escape what)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        const NamedEscape *named = escapeOf(c, &NamedEscape::character);
        // Tabular text keeps its blanks and other controls as they are.
        if (named && (what == Escape::Blanks || c != u' '))
            escaped += u'\\' + QChar(named->letter);
        else if (what == Escape::Blanks && (c.unicode() < 0x20 || c.unicode() == 0x7F))
            escaped += QLatin1String("\\x") + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        else
            escaped += c;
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
        if (const NamedEscape *named = escapeOf(text[i], &NamedEscape::letter)) {
            value += QChar(named->character);
            continue;
        }
        const QString hex = text.mid(i + 1, 2);
        const auto isHex = [](QChar h) {
            return (h >= u'0' && h <= u'9') || (h.toLower() >= u'a' && h.toLower() <= u'f');
        };
        if (text[i] != u'x' || hex.size() != 2 || !isHex(hex[0]) || !isHex(hex[1]))
            return std::nullopt;
        value += QChar(char16_t(hex.toUInt(nullptr, 16)));
        i += 2;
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
