#include "TextLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextDocument>

QString plainToolTip(const QString &text)
{
    // A tool tip that looks like markup is shown as markup, so such a text goes
    // in escaped; any other keeps its own form.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap) : text;
}

QString fittedText(const QString &text, const QFontMetrics &metrics, int boxWidth)
{
    return boxWidth > 0 ? metrics.elidedText(text, Qt::ElideRight, boxWidth) : text;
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
    const QString shown = fittedText(m_fullText, fontMetrics(), m_boxWidth);
    setText(shown);
    setToolTip(shown == m_fullText ? QString() : plainToolTip(m_fullText));
}

void TextLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // Only a cut text depends on the font.
    if (event->type() == QEvent::FontChange && m_boxWidth > 0)
        showFitted();
}
