#include "TextButton.h"

#include "DialogLook.h"
#include "TextLabel.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

namespace {

constexpr Qt::Alignment textAlignment = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

TextButton::TextButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // A label's palette colours it: DialogLook and the windows set WindowText.
    setForegroundRole(QPalette::WindowText);
}

void TextButton::setBoxWidth(int width)
{
    m_boxWidth = width;
    showFitted();
}

void TextButton::setFullText(const QString &text)
{
    m_fullText = text;
    showFitted();
}

void TextButton::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    updateGeometry();
    update();
}

void TextButton::showFitted()
{
    const QString shown = fittedText(m_fullText, fontMetrics(), m_boxWidth);
    setText(shown);
    setToolTip(shown == m_fullText ? QString() : plainToolTip(m_fullText));
    setAccessibleName(m_fullText);
    updateGeometry();
}

QSize TextButton::sizeHint() const
{
    if (!m_pixmap.isNull())
        return m_pixmap.deviceIndependentSize().toSize();
    return fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, text()).size();
}

void TextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyle *look = style();
    if (!m_pixmap.isNull()) {
        look->drawItemPixmap(&painter, rect(), Qt::AlignCenter, m_pixmap);
        if (hasFocus())
            DialogLook::drawFocusMark(painter, rect());
        return;
    }
    look->drawItemText(&painter, rect(), textAlignment, palette(), isEnabled(), text(), foregroundRole());
    // A frame would run through a text that fills its box: the text is underlined.
    if (hasFocus()) {
        const int textWidth = qMin(width(), fontMetrics().horizontalAdvance(text()));
        painter.fillRect(QRect(0, height() - 2, textWidth, 2), DialogLook::focusColor());
    }
}

void TextButton::keyPressEvent(QKeyEvent *event)
{
    if (!clickOnEnter(*this, event))
        QAbstractButton::keyPressEvent(event);
}

void TextButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // Only a cut text depends on the font.
    if (event->type() == QEvent::FontChange && m_boxWidth > 0)
        showFitted();
}

bool clickOnEnter(QAbstractButton &button, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (!event->isAutoRepeat())
        button.click();
    event->accept();
    return true;
}
