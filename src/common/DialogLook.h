#pragma once

#include "TextLabel.h"

#include <QColor>
#include <QDialog>
#include <QFont>

class AppContext;
class ImageButton;
class Prompter;
class QAbstractScrollArea;
class QLabel;
class QPainter;

// The look every window of the application shares.
namespace DialogLook {

QColor background(); // RGB 248, 247, 237
QColor titleGrey();  // the grey of titles and step labels
QFont font();        // Verdana, 11 pixels (8 pt), DejaVu Sans where Verdana is missing
QFont codeFont();    // the software code: the same family, 32 pixels (24 pt)
QFont boldFont();

// Background, palette and font of a window.
void apply(QWidget *window);

// A plain-text label placed at (left, top) that sizes itself to its text.
TextLabel *addLabel(QWidget *parent, const QString &objectName, int left, int top,
                    const QFont &font = DialogLook::font(), const QColor &color = QColor());
// Sets the text of a self-sizing label (as plain text, cut to its box where it
// has one) and resizes the label to it.
void setLabelText(QLabel *label, const QString &text);

// Moves a window so that its frame is centred on its screen.
void centreOnScreen(QWidget *window);
// The focus mark: plainly visible on the background, whatever the platform style
// would draw.
QColor focusColor();
void drawFocusMark(QPainter &painter, const QRect &rect);
// A list that shows the focus mark as its frame while it has the focus.
void markFocusFrame(QAbstractScrollArea *view);

constexpr int titlePanelHeight = 69;
constexpr int buttonPanelHeight = 40;

} // namespace DialogLook

// The common frame of the dialogs: the look, the title panel with the software
// code and a subtitle, and the button panel across the bottom.
class DialogFrame : public QDialog
{
    Q_OBJECT

public:
    DialogFrame(AppContext &context, Prompter &prompter, QWidget *parent = nullptr);

    // Every window re-applies its texts here after a language change.
    virtual void Set_Lang() { }

protected:
    // From then on the dialog opens centred on the screen rather than over the
    // window that opens it.
    void openCentredOnScreen() { m_centredOnScreen = true; }
    // Sets the client area; a fixed window cannot be resized by the user.
    void setClientSize(int width, int height, bool resizable = false);
    // A button of the bottom panel at (left, 6) in that panel.
    ImageButton *addPanelButton(const QString &objectName, int left, int width = 110, int height = 28);
    void resizeEvent(QResizeEvent *event) override;
    // Subclasses call it after they have set their size for the opening.
    void showEvent(QShowEvent *event) override;

    AppContext &m_context;
    Prompter &m_prompter;
    QWidget *P_Title;
    QLabel *L_SW_Code;
    QLabel *L_SW_Desc;
    QWidget *P_Buttons;

private:
    bool m_centredOnScreen = false;
};
