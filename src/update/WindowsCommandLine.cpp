#include "WindowsCommandLine.h"

namespace {

bool isSeparator(QChar c) { return c == u' ' || c == u'\t'; }

} // namespace

QStringList splitWindowsCommandLine(const QString &text)
{
    QStringList arguments;
    const qsizetype size = text.size();
    qsizetype pos = 0;
    while (true) {
        while (pos < size && isSeparator(text[pos]))
            ++pos;
        if (pos == size)
            break;

        QString argument;
        bool quoted = false;
        while (pos < size) {
            qsizetype backslashes = 0;
            while (pos < size && text[pos] == u'\\') {
                ++backslashes;
                ++pos;
            }
            if (pos < size && text[pos] == u'"') {
                argument.append(QString(backslashes / 2, u'\\'));
                if (backslashes % 2 == 1) {
                    argument.append(u'"');
                } else if (quoted && pos + 1 < size && text[pos + 1] == u'"') {
                    argument.append(u'"');
                    ++pos;
                } else {
                    quoted = !quoted;
                }
                ++pos;
                continue;
            }
            argument.append(QString(backslashes, u'\\'));
            if (pos == size || (!quoted && isSeparator(text[pos])))
                break;
            argument.append(text[pos]);
            ++pos;
        }
        arguments.append(argument);
    }
    return arguments;
}
