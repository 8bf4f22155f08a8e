#include "UAbout.h"

#include "common/DialogLook.h"
#include "common/Glyphs.h"
#include "common/Identity.h"
#include "common/ImageButton.h"
#include "common/Prompter.h"
#include "common/TextButton.h"
#include "options/WebEndpoints.h"

TFAbout::TFAbout(Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("FAbout"));
    DialogLook::apply(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);
    setWindowTitle(QStringLiteral("About..."));

    Image2 = new TextButton(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(12, 12, 81, 81);
    Image2->setPixmap(Glyphs::pixmap(QStringLiteral("logo"), 81, devicePixelRatio()));
    // The address beside it takes the focus for the same page.
    Image2->setFocusPolicy(Qt::NoFocus);
    connect(Image2, &TextButton::clicked, this, &TFAbout::Label4Click);

    const QFont bold = DialogLook::boldFont();
    auto label = [this](const char *name, int left, int top, const QString &text, const QFont &font) {
        QLabel *l = DialogLook::addLabel(this, QLatin1String(name), left, top, font);
        DialogLook::setLabelText(l, text);
        return l;
    };
    label("Label1", 108, 12, QStringLiteral("Software Talvero "), bold);
    Label2 = label("Label2", 108, 30, QString(), DialogLook::font());
    label("Label6", 108, 52, QStringLiteral("Software Code : "), DialogLook::font());
    Label9 = label("Label9", 228, 52, QString(), bold);
    label("Label3", 108, 68, QStringLiteral("Version :"), DialogLook::font());
    Label10 = label("Label10", 228, 68, QString(), bold);
    label("Label8", 108, 84, QStringLiteral("Document Code :"), DialogLook::font());
    Label12 = label("Label12", 228, 84, QString(), bold);

    Label4 = new TextButton(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    QPalette linkColour = Label4->palette();
    linkColour.setColor(QPalette::WindowText, QColor(0x1f, 0x4e, 0x79));
    Label4->setPalette(linkColour);
    QFont underlined = Label4->font();
    underlined.setUnderline(true);
    Label4->setFont(underlined);
    Label4->move(108, 114);
    Label4->setFullText(WebEndpoints::shownAddress());
    Label4->adjustSize();
    connect(Label4, &TextButton::clicked, this, &TFAbout::Label4Click);

    LbButton1 = new ImageButton(this);
    LbButton1->setObjectName(QStringLiteral("LbButton1"));
    LbButton1->setGlyph(QStringLiteral("ok"));
    LbButton1->setText(QStringLiteral("OK"));
    LbButton1->setGeometry(292, 108, 100, 28);
    connect(LbButton1, &ImageButton::clicked, this, &QDialog::accept);

    setFixedSize(406, 148);
}

void TFAbout::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
    DialogLook::centreOnScreen(this);
}

void TFAbout::FormShow()
{
    DialogLook::setLabelText(Label2, Identity::description);
    DialogLook::setLabelText(Label9, Identity::softwareCode);
    DialogLook::setLabelText(Label10, Identity::softwareVersion);
    DialogLook::setLabelText(Label12, Identity::documentCode);
    Image2->show();
    Label4->show();
    setFixedSize(406, 148);
    LbButton1->setFocus(Qt::OtherFocusReason);
}

void TFAbout::Label4Click() { m_prompter.openUrl(WebEndpoints::homePage()); }
