#include "TextLabel.h"

#include <QEvent>
#include <QTextDocument>

QString plainToolTip(const QString &text)
{
    // A tool tip that looks like markup is shown as markup, so such a text goes
    // in escaped; any other keeps its own form.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap) : text;
}

TextLabel::TextLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void TextLabel::setBoxWidth(int width)
{
    m_boxWidth = width;
    showFitted();
}

void TextLabel::setFullText(const QString &text)
{
    m_fullText = text;
    showFitted();
}

void TextLabel::showFitted()
{
    const QString shown =
        m_boxWidth > 0 ? fontMetrics().elidedText(m_fullText, Qt::ElideRight, m_boxWidth) : m_fullText;
    withoutTextDocument([&] { setText(shown); });
    setToolTip(shown == m_fullText ? QString() : plainToolTip(m_fullText));
}

bool TextLabel::event(QEvent *event)
{
    if (event->type() == QEvent::Polish)
        return withoutTextDocument([&] { return QLabel::event(event); });
    return QLabel::event(event);
}

void TextLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // Only a cut text depends on the font.
    if (event->type() == QEvent::FontChange && m_boxWidth > 0)
        showFitted();
}
