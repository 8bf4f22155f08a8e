#pragma once

#include "TextLabel.h"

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

// A label that reacts to a click, with a hand cursor. It takes the focus by Tab,
// and Space or Enter then act as the click does.
class ClickableLabel : public TextLabel
{
    Q_OBJECT

public:
    explicit ClickableLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
