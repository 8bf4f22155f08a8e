#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

// A flat button with a glyph and an optional caption; it is highlighted while the
// pointer is over it and shows another colour while pressed. The hint is the
// tool tip. Space and Enter press it when it has the focus.
class ImageButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ImageButton(QWidget *parent = nullptr);

    static QColor yellow();
    static QColor skyBlue();
    static QColor orange(); // pressed: RGB 255, 128, 0

    // `name` is a glyph of the application's icon set (Glyphs.h).
    void setGlyph(const QString &name);
    QString glyph() const { return m_glyph; }
    void setCaptionAlignment(Qt::Alignment alignment);
    // The tool tip, always shown as plain text.
    void setHint(const QString &text);
    void setHoverColor(const QColor &color)
    {
        m_hoverColor = color;
        update();
    }
    void setPressedColor(const QColor &color)
    {
        m_pressedColor = color;
        update();
    }
    QColor hoverColor() const { return m_hoverColor; }
    QColor pressedColor() const { return m_pressedColor; }

    // The colour the button is filled with now: none, hover or pressed.
    QColor currentFill() const;
    bool isHovered() const { return m_hovered; }

    QSize sizeHint() const override;
    // The room the caption is drawn in; a longer caption is cut at its right edge.
    QRect captionRect() const { return layout().caption; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Layout
    {
        QRect glyph; // empty without a glyph
        QRect caption;
    };
    Layout layout() const;
    static QPixmap glyphPixmap(const QString &name, int size, qreal pixelRatio);

    QString m_glyph;
    Qt::Alignment m_captionAlignment = Qt::AlignCenter;
    QColor m_hoverColor;
    QColor m_pressedColor;
    bool m_hovered = false;
};
