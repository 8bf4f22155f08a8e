#include "StationNameEdit.h"

namespace {

struct Edit
{
    QString text;
    int cursor;
};

// `before` became `after` by one user edit that left the cursor at `cursor`. The
// text after the cursor is what the edit kept at the end; the common start before
// it is what it kept at the front; between them is what the user inserted.
Edit typed(const QString &before, const QString &after, int cursor, int limit)
{
    const int maxKept = qMin(before.size(), after.size());
    int suffix = 0;
    const int suffixLimit = qMin(maxKept, after.size() - qBound(0, cursor, after.size()));
    while (suffix < suffixLimit && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    int prefix = 0;
    while (prefix < maxKept - suffix && before[prefix] == after[prefix])
        ++prefix;

    const int kept = prefix + suffix;
    const int room = qMax(0, limit - kept);
    QString inserted = after.mid(prefix, after.size() - kept).toLower();
    if (inserted.size() > room)
        inserted.truncate(room);
    return {after.left(prefix) + inserted + after.right(suffix), prefix + int(inserted.size())};
}

} // namespace

StationNameEdit::StationNameEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // textEdited comes before textChanged, so m_previous still holds the text
    // before the edit when the rule runs.
    connect(this, &QLineEdit::textEdited, this, &StationNameEdit::applyTypingRule);
    connect(this, &QLineEdit::textChanged, this, [this] { m_previous = text(); });
}

void StationNameEdit::applyTypingRule()
{
    const Edit result = typed(m_previous, text(), cursorPosition(), typedLimit);
    if (result.text == text())
        return;
    setText(result.text);
    setCursorPosition(result.cursor);
}
