#include "DialogLook.h"

#include "Identity.h"
#include "ImageButton.h"
#include "TextLabel.h"

#include <QAbstractScrollArea>
#include <QFontDatabase>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

namespace DialogLook {

QColor background() { return QColor(248, 247, 237); }

QColor titleGrey() { return QColor(128, 128, 128); }

QFont font()
{
    // Asking for a family that is not installed costs a search for substitutes
    // on every font made from this one, so the missing one is left out.
    static const QString family =
        QFontDatabase::hasFamily(QStringLiteral("Verdana")) ? QStringLiteral("Verdana") : QStringLiteral("DejaVu Sans");
    QFont f(family);
    f.setPixelSize(11);
    return f;
}

QFont codeFont()
{
    QFont f = font();
    f.setPixelSize(32);
    return f;
}

QFont boldFont()
{
    QFont f = font();
    f.setBold(true);
    return f;
}

void apply(QWidget *window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, background());
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setFont(font());
}

TextLabel *addLabel(QWidget *parent, const QString &objectName, int left, int top, const QFont &font,
                    const QColor &color)
{
    auto *label = new TextLabel(parent);
    label->setObjectName(objectName);
    label->setFont(font);
    if (color.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
    label->move(left, top);
    return label;
}

void setLabelText(QLabel *label, const QString &text)
{
    if (auto *textLabel = qobject_cast<TextLabel *>(label))
        textLabel->setFullText(text);
    else
        label->setText(text);
    label->adjustSize();
}

void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->geometry().center());
        window->move(frame.topLeft());
    }
}

QColor focusColor() { return QColor(0, 84, 166); }

void drawFocusMark(QPainter &painter, const QRect &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(focusColor(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), 3, 3);
    painter.restore();
}

void markFocusFrame(QAbstractScrollArea *view)
{
    // The padding keeps the rows in place when the frame grows by a pixel.
    view->setStyleSheet(QStringLiteral("%1 { border: 1px solid #a0a0a0; padding: 1px; }"
                                       "%1:focus { border: 2px solid %2; padding: 0px; }")
                            .arg(QLatin1String(view->metaObject()->className()), focusColor().name()));
}

} // namespace DialogLook

DialogFrame::DialogFrame(AppContext &context, Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_prompter(prompter)
{
    DialogLook::apply(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);

    P_Title = new QWidget(this);
    P_Title->setObjectName(QStringLiteral("P_Title"));
    L_SW_Code = DialogLook::addLabel(P_Title, QStringLiteral("L_SW_Code"), 16, 8, DialogLook::codeFont(),
                                     DialogLook::titleGrey());
    DialogLook::setLabelText(L_SW_Code, Identity::softwareCode);
    L_SW_Desc = DialogLook::addLabel(P_Title, QStringLiteral("L_SW_Desc"), 16, 42, DialogLook::boldFont(),
                                     DialogLook::titleGrey());

    P_Buttons = new QWidget(this);
    P_Buttons->setObjectName(QStringLiteral("P_Buttons"));
}

void DialogFrame::setClientSize(int width, int height, bool resizable)
{
    if (resizable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(width, height);
    } else {
        setFixedSize(width, height);
    }
    P_Title->setGeometry(0, 0, width, DialogLook::titlePanelHeight);
    P_Buttons->setGeometry(0, height - DialogLook::buttonPanelHeight, width, DialogLook::buttonPanelHeight);
}

ImageButton *DialogFrame::addPanelButton(const QString &objectName, int left, int width, int height)
{
    auto *button = new ImageButton(P_Buttons);
    button->setObjectName(objectName);
    button->setGeometry(left, 6, width, height);
    return button;
}

void DialogFrame::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const QSize size = event->size();
    P_Title->setGeometry(0, 0, size.width(), DialogLook::titlePanelHeight);
    P_Buttons->setGeometry(0, size.height() - DialogLook::buttonPanelHeight, size.width(),
                           DialogLook::buttonPanelHeight);
}

void DialogFrame::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The focus an opening gives shows its mark at once, as after a Tab: styles
    // hide it on lists and boxes until a key moves it, and the first key would
    // act where nobody sees.
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (m_centredOnScreen)
        DialogLook::centreOnScreen(this);
}
