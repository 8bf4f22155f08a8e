#include "LinkLabel.h"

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
