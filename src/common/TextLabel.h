#pragma once

#include <QLabel>

class QFontMetrics;

// Text that reaches a tool tip as it is, never read as rich text: a name such as
// "<i>Line 7" shows its brackets.
QString plainToolTip(const QString &text);

// `text` cut with "…" to `boxWidth` pixels; 0 leaves it whole.
QString fittedText(const QString &text, const QFontMetrics &metrics, int boxWidth);

// A label for names and texts of the string table: plain text, never rich text,
// so a name or a language line that looks like markup is shown as typed. A text
// wider than the label's box is cut with "…" and shown whole as the tool tip.
class TextLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TextLabel(QWidget *parent = nullptr);

    // The widest the text may be; 0 lets it be as wide as it is.
    void setBoxWidth(int width);
    int boxWidth() const { return m_boxWidth; }

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }
    bool isElided() const { return text() != m_fullText; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showFitted();

    QString m_fullText;
    int m_boxWidth = 0;
};
