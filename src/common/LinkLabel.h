#pragma once

#include <QLabel>
#include <QUrl>

// A label whose text is an anchor; a click emits linkActivated with the target,
// which the owner hands to the desktop through the Prompter.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(QWidget *parent = nullptr);

    void setLink(const QUrl &target, const QString &text);
    // Shows plain text without a link.
    void setPlainText(const QString &text);
    QUrl target() const { return m_target; }

private:
    QUrl m_target;
};
