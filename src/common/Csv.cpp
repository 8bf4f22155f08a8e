#include "Csv.h"

namespace Csv {

QString field(const QString &value)
{
    if (!value.contains(u',') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    return u'"' + QString(value).replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
}

Result<QList<Record>> parse(const QString &text)
{
    QList<Record> records;
    Record record{1, {}};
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
        record = Record{line, {}};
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
            return Failure{QStringLiteral("line %1: text after a closing quote").arg(line)};
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
            recordOpen = true;
        } else {
            field += c;
            recordOpen = true;
        }
    }
    if (quoted)
        return Failure{QStringLiteral("line %1: a quote is never closed").arg(record.line)};
    endRecord();
    return records;
}

} // namespace Csv
