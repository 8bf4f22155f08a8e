#pragma once

#include <QLabel>
#include <QScopeGuard>

// Text that reaches a tool tip as it is, never read as rich text: a name such as
// "<i>Line 7" shows its brackets.
QString plainToolTip(const QString &text);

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
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showFitted();
    // QLabel keeps the text of a label that takes the focus (a clickable one) in
    // a rich-text document, whose set-up and layout slowed the main window's
    // start; plain text needs none of it, so QLabel sees no focus policy while
    // it decides. A label that gets the focus makes the document then.
    template <typename Step> auto withoutTextDocument(Step step)
    {
        const Qt::FocusPolicy policy = focusPolicy();
        setFocusPolicy(Qt::NoFocus);
        const auto restore = qScopeGuard([&] { setFocusPolicy(policy); });
        return step();
    }

    QString m_fullText;
    int m_boxWidth = 0;
};
