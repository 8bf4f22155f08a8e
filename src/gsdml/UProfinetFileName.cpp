#include "UProfinetFileName.h"

#include "GsdmlFileName.h"
#include "GsdmlWriter.h"
#include "common/ImageButton.h"
#include "common/Prompter.h"
#include "context/AppContext.h"
#include "lang/StringIds.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int fixedPart1Left = 12;
constexpr int userPartLeft = 179;
constexpr int fixedPart2Left = 447;
constexpr int headingTop = 80;
constexpr int captionTop = 104;
constexpr int editTop = 119;
constexpr int editHeight = 21;
constexpr int fixedPartTop = 123;

// The fixed parts one pixel smaller than the dialog's text, so that the first
// one ends before the user part begins.
QFont fixedPartFont()
{
    QFont font = DialogLook::font();
    font.setPixelSize(font.pixelSize() - 1);
    return font;
}

} // namespace

TFProfinetFileName::TFProfinetFileName(AppContext &context, Prompter &prompter, QWidget *parent, const QDate &today)
    : DialogFrame(context, prompter, parent)
    , m_date(today)
{
    setObjectName(QStringLiteral("FProfinetFileName"));
    openCentredOnScreen();

    const QFont bold = DialogLook::boldFont();
    L_Select_Name = DialogLook::addLabel(this, QStringLiteral("L_Select_Name"), fixedPart1Left, headingTop, bold);
    L_FixPart_1 = DialogLook::addLabel(this, QStringLiteral("L_FixPart_1"), fixedPart1Left, captionTop);
    L_XML_Fix1 =
        DialogLook::addLabel(this, QStringLiteral("L_XML_Fix1"), fixedPart1Left, fixedPartTop, fixedPartFont());
    L_UsedPart = DialogLook::addLabel(this, QStringLiteral("L_UsedPart"), fixedPart1Left, captionTop);
    E_XML_User = new QLineEdit(this);
    E_XML_User->setObjectName(QStringLiteral("E_XML_User"));
    L_FixPart_2 = DialogLook::addLabel(this, QStringLiteral("L_FixPart_2"), fixedPart1Left, captionTop);
    L_XML_Fix2 =
        DialogLook::addLabel(this, QStringLiteral("L_XML_Fix2"), fixedPart1Left, fixedPartTop, fixedPartFont());

    Btn_OK = addPanelButton(QStringLiteral("Btn_OK"), 296);
    Btn_OK->setGlyph(QStringLiteral("ok"));
    Btn_Cancel = addPanelButton(QStringLiteral("Btn_Cancel"), 416);
    Btn_Cancel->setGlyph(QStringLiteral("cancel"));
    connect(Btn_OK, &ImageButton::clicked, this, &TFProfinetFileName::Btn_OK_Click);
    connect(E_XML_User, &QLineEdit::returnPressed, this, &TFProfinetFileName::Btn_OK_Click);
    connect(Btn_Cancel, &ImageButton::clicked, this, &QDialog::reject);

    FormCreate();
}

void TFProfinetFileName::FormCreate()
{
    setClientSize(540, 205);
    DialogLook::setLabelText(L_XML_Fix1, GsdmlFileName::fixedPart1());
    L_UsedPart->move(userPartLeft, captionTop);
    E_XML_User->setGeometry(userPartLeft, editTop, fixedPart2Left - userPartLeft - 6, editHeight);
    L_FixPart_2->move(fixedPart2Left, captionTop);
    L_XML_Fix2->move(fixedPart2Left, fixedPartTop);
    DialogLook::setLabelText(L_XML_Fix2, GsdmlFileName::fixedPart2(m_date));
    Set_Lang();
}

void TFProfinetFileName::showEvent(QShowEvent *event)
{
    // Each opening starts at the user's part of the name.
    E_XML_User->setFocus(Qt::OtherFocusReason);
    DialogFrame::showEvent(event);
}

void TFProfinetFileName::Set_Lang()
{
    const AppContext &c = m_context;
    setWindowTitle(c.text(Str::FileNameTitle));
    DialogLook::setLabelText(L_SW_Desc, c.text(Str::FileNameSubtitle));
    DialogLook::setLabelText(L_Select_Name, c.text(Str::SelectFileName));
    DialogLook::setLabelText(L_FixPart_1, c.text(Str::FixedPart1));
    DialogLook::setLabelText(L_UsedPart, c.text(Str::UserPart));
    DialogLook::setLabelText(L_FixPart_2, c.text(Str::FixedPart2));
    Btn_OK->setText(c.text(Str::FileNameOk));
    Btn_Cancel->setText(c.text(Str::FileNameCancel));
}

void TFProfinetFileName::Btn_OK_Click()
{
    const Result<QString> name = GsdmlFileName::build(E_XML_User->text(), m_date);
    if (!name) {
        m_prompter.error(this, name.error());
        return;
    }
    m_nameFileXml = *name;
    accept();
}

void Select_GSDML_Path(QWidget *owner, const AppContext &context, Prompter &prompter, const QString &fileName)
{
    SaveFileRequest request;
    request.directory = QDir::toNativeSeparators(context.projectDir());
    // Only the folder of the choice counts, so the usual pattern for the type is
    // offered rather than the one proposed name.
    request.filter = QStringLiteral("PROFINET XML (*.xml)");
    request.fileName = fileName;
    const QString chosen = prompter.saveFileName(owner, request);
    if (chosen.isEmpty())
        return;

    const QString target = QFileInfo(chosen).dir().filePath(fileName);
    const QFileInfo existing(target);
    if (existing.exists() && !existing.isDir() && !prompter.question(owner, context.text(Str::OverwriteFile)))
        return;

    const Result<void> result = GsdmlWriter::Write_GSDML(target, context.parGenPath());
    if (!result)
        prompter.standardError(owner, result.error());
}
