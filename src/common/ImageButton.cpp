#include "ImageButton.h"

#include "DialogLook.h"
#include "Glyphs.h"
#include "TextButton.h"
#include "TextLabel.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPixmapCache>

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

void ImageButton::setHint(const QString &text) { setToolTip(plainToolTip(text)); }

QColor ImageButton::currentFill() const
{
    if (isDown())
        return m_pressedColor;
    if (m_hovered && isEnabled())
        return m_hoverColor;
    return QColor();
}

QPixmap ImageButton::glyphPixmap(const QString &name, int size, qreal pixelRatio)
{
    // Decoding the PNG on every paint would slow hovering down; each picture is
    // decoded once for every button.
    const QString key = QStringLiteral("talvero-glyph:%1:%2:%3").arg(name).arg(size).arg(pixelRatio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = Glyphs::pixmap(name, size, pixelRatio);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

QSize ImageButton::sizeHint() const { return QSize(110, 28); }

ImageButton::Layout ImageButton::layout() const
{
    // A tiny button (the 11-pixel collapse and expand buttons) is all glyph.
    const int glyphSize = m_glyph.isEmpty() ? 0 : (height() <= 16 ? height() : qMin(height() - 8, 32));
    const int gap = 8;
    const int textWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text());
    // A centred caption centres glyph and text together; a left one starts at the edge.
    int left = 6;
    if (text().isEmpty())
        left = (width() - glyphSize) / 2;
    else if (m_captionAlignment & Qt::AlignHCenter)
        left = qMax(2, (width() - glyphSize - (glyphSize > 0 ? gap : 0) - textWidth) / 2);
    Layout parts;
    if (glyphSize > 0) {
        parts.glyph = QRect(left, (height() - glyphSize) / 2, glyphSize, glyphSize);
        left = parts.glyph.right() + 1 + gap;
    }
    parts.caption = QRect(left, 0, width() - left - 2, height());
    return parts;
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
    }

    const Layout parts = layout();
    if (!parts.glyph.isEmpty()) {
        if (!isEnabled())
            painter.setOpacity(0.35);
        painter.drawPixmap(parts.glyph, glyphPixmap(m_glyph, parts.glyph.width(), devicePixelRatio()));
        painter.setOpacity(1.0);
    }
    if (!text().isEmpty()) {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.setFont(font());
        painter.drawText(parts.caption, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), text());
    }
    // Last, so that even the all-glyph buttons show it.
    if (hasFocus())
        DialogLook::drawFocusMark(painter, rect());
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

void ImageButton::hideEvent(QHideEvent *event)
{
    // A hidden button, or one whose window closed, never hears the pointer
    // leave; shown again it would still be highlighted.
    m_hovered = false;
    QAbstractButton::hideEvent(event);
}

void ImageButton::keyPressEvent(QKeyEvent *event)
{
    if (!clickOnEnter(*this, event))
        QAbstractButton::keyPressEvent(event);
}
