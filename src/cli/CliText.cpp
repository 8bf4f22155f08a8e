/*
 * Writes texts in forms that stay on one line of a shell, a table or a message, and reads the
 * shell form back. The three escaping functions share one loop, escaped(), and differ only in the
 * characters that isEscaped() picks for them. That loop and unescapeValue() use the same table of
 * pairs, one searching it by character and the other by letter, so a new pair serves both
 * directions. withValidUnicode() works apart from these and only mends surrogates.
 */
#include "CliText.h"

namespace CliText {
namespace {

// A value on one shell word escapes its blanks and what a shell would expand
// as a pattern too; a tabular text keeps them; a text inside a message escapes
// its control characters only.
enum class Escape { Controls, Tabular, Word };

// The escapes written and read back: a backslash and a letter for the character.
struct NamedEscape
{
    char16_t character;
    char16_t letter;
};
// Characters and letters must each stay unique, and "x" must not be used as a letter, because
// unescapeValue() tries this table before it looks for \xHH.
constexpr NamedEscape namedEscapes[] = {{u'\\', u'\\'}, {u'\t', u't'}, {u'\n', u'n'}, {u'\r', u'r'}, {u' ', u's'}};

// `field` chooses the side that is compared: the character when writing, the letter when reading.
// Null means that there is no named escape.
const NamedEscape *escapeOf(QChar c, char16_t NamedEscape::*field)
{
    for (const NamedEscape &escape : namedEscapes) {
        if (escape.*field == c.unicode())
            return &escape;
    }
    return nullptr;
}

bool isControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

bool isPatternCharacter(QChar c) { return c == u'*' || c == u'?' || c == u'['; }

bool isEscaped(QChar c, Escape what)
{
    switch (what) {
    case Escape::Controls:
        return isControl(c);
    case Escape::Tabular:
        return isControl(c) || c == u'\\';
    case Escape::Word:
        break;
    }
    return isControl(c) || c == u'\\' || c == u' ' || isPatternCharacter(c);
}

QString escaped(const QString &value, Escape what)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        // What has no named escape is below 0x80 here, so two digits are enough: "*" becomes \x2A,
        // and code 7 is padded to \x07.
        if (!isEscaped(c, what))
            escaped += c;
        else if (const NamedEscape *named = escapeOf(c, &NamedEscape::character))
            escaped += u'\\' + QChar(named->letter);
        else
            escaped += QLatin1String("\\x") + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
    }
    return escaped;
}

} // namespace

QString escapeValue(const QString &value) { return escaped(value, Escape::Word); }

QString escapeTabular(const QString &text) { return escaped(text, Escape::Tabular); }

QString escapeControls(const QString &text) { return escaped(text, Escape::Controls); }

QString withValidUnicode(const QString &text)
{
    QString valid = text;
    for (qsizetype i = 0; i < valid.size(); ++i) {
        const QChar c = valid[i];
        // A proper pair is stepped over whole. In high, high, low the first unit is replaced and
        // the other two stay as a pair.
        if (c.isHighSurrogate() && i + 1 < valid.size() && valid[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            valid[i] = QChar::ReplacementCharacter;
    }
    return valid;
}

std::optional<QString> unescapeValue(const QString &text)
{
    QString value;
    value.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            value += text[i];
            continue;
        }
        // A backslash at the very end has nothing to escape.
        if (++i == text.size())
            return std::nullopt;
        if (const NamedEscape *named = escapeOf(text[i], &NamedEscape::letter)) {
            value += QChar(named->character);
            continue;
        }
        // mid() returns fewer than two characters near the end of the text, so the size is tested
        // below before the digits are looked at.
        const QString hex = text.mid(i + 1, 2);
        const auto isHex = [](QChar h) {
            return (h >= u'0' && h <= u'9') || (h.toLower() >= u'a' && h.toLower() <= u'f');
        };
        if (text[i] != u'x' || hex.size() != 2 || !isHex(hex[0]) || !isHex(hex[1]))
            return std::nullopt;
        // For \x2A, `i` stands on the "x"; two more steps put it on the "A", and the loop moves
        // past it.
        value += QChar(char16_t(hex.toUInt(nullptr, 16)));
        i += 2;
    }
    return value;
}

} // namespace CliText
