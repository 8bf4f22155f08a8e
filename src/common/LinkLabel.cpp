#include "LinkLabel.h"

#include "DialogLook.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

LinkLabel::LinkLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setOpenExternalLinks(false);
}

void LinkLabel::setLink(const QUrl &target, const QString &text)
{
    m_target = target;
    setTextFormat(Qt::RichText);
    setText(QStringLiteral("<a href=\"%1\">%2</a>")
                .arg(target.toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped()));
}

void LinkLabel::setPlainText(const QString &text)
{
    m_target = QUrl();
    setTextFormat(Qt::PlainText);
    setText(text);
}

ClickableLabel::ClickableLabel(QWidget *parent)
    : TextLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    TextLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ClickableLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            emit clicked();
        event->accept();
        return;
    default:
        TextLabel::keyPressEvent(event);
    }
}

void ClickableLabel::paintEvent(QPaintEvent *event)
{
    TextLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    // A frame would run through a text that fills its label: a text is
    // underlined instead, a picture framed.
    if (text().isEmpty()) {
        DialogLook::drawFocusMark(painter, rect());
        return;
    }
    const int textWidth = qMin(width(), fontMetrics().horizontalAdvance(text()));
    painter.fillRect(QRect(0, height() - 2, textWidth, 2), DialogLook::focusColor());
}
