#pragma once

#include <QAbstractButton>
#include <QPixmap>

class QKeyEvent;

// Something that acts when clicked but looks like a label: its text (plain, cut
// to its box with "…" and then whole as the tool tip) or its picture, in the
// colours of a label, with a hand cursor. Tab gives it the focus, shown as a bar
// under a text or a frame around a picture; Space and Enter then press it. Being
// a button, it is announced as one, with a press action.
class TextButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TextButton(QWidget *parent = nullptr);

    // The widest the text may be; 0 lets it be as wide as it is.
    void setBoxWidth(int width);
    int boxWidth() const { return m_boxWidth; }

    // text() is what is shown: this text, cut to the box.
    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }
    bool isElided() const { return text() != m_fullText; }

    // A picture, centred, in place of the text.
    void setPixmap(const QPixmap &pixmap);
    QPixmap pixmap() const { return m_pixmap; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showFitted();

    QString m_fullText;
    QPixmap m_pixmap;
    int m_boxWidth = 0;
};

// Enter and keypad Enter click a button that has the focus, as Space does, rather
// than reaching the dialog's default button. True when the key was taken.
bool clickOnEnter(QAbstractButton &button, QKeyEvent *event);
