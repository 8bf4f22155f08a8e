#include "ImageButton.h"

#include <QPainter>
#include <QSvgRenderer>

ImageButton::ImageButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_hoverColor(yellow())
    , m_pressedColor(orange())
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

QColor ImageButton::yellow() { return QColor(255, 255, 0); }
QColor ImageButton::skyBlue() { return QColor(166, 202, 240); }
QColor ImageButton::orange() { return QColor(255, 128, 0); }

void ImageButton::setGlyph(const QString &name)
{
    m_glyph = name;
    update();
}

void ImageButton::setCaptionAlignment(Qt::Alignment alignment)
{
    m_captionAlignment = alignment;
    update();
}

QColor ImageButton::currentFill() const
{
    if (isDown())
        return m_pressedColor;
    if (m_hovered && isEnabled())
        return m_hoverColor;
    return QColor();
}

QSize ImageButton::sizeHint() const
{
    return QSize(110, 28);
}

void ImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor fill = currentFill();
    if (fill.isValid()) {
        painter.setPen(fill.darker(130));
        painter.setBrush(fill);
        painter.drawRoundedRect(frame, 3, 3);
    } else if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
        painter.drawRoundedRect(frame, 3, 3);
    }

    // A tiny button (the 11-pixel collapse and expand buttons) is all glyph.
    const int glyphSize = height() <= 16 ? height() : qMin(height() - 8, 32);
    QRect glyphRect;
    if (!m_glyph.isEmpty() && glyphSize > 0) {
        const bool centred = text().isEmpty() || m_captionAlignment & Qt::AlignHCenter;
        const int left = text().isEmpty() ? (width() - glyphSize) / 2 : (centred ? 8 : 6);
        glyphRect = QRect(left, (height() - glyphSize) / 2, glyphSize, glyphSize);
        QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(m_glyph));
        if (!isEnabled())
            painter.setOpacity(0.35);
        renderer.render(&painter, glyphRect);
        painter.setOpacity(1.0);
    }
    if (text().isEmpty())
        return;
    const int textLeft = glyphRect.isNull() ? 6 : glyphRect.right() + 8;
    QRect textRect(textLeft, 0, width() - textLeft - 6, height());
    if (m_captionAlignment & Qt::AlignHCenter && !glyphRect.isNull())
        textRect = QRect(glyphRect.right() + 2, 0, width() - glyphRect.right() - 10, height());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.setFont(font());
    const Qt::Alignment horizontal = m_captionAlignment & Qt::AlignHCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    painter.drawText(textRect, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), text());
}

void ImageButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
