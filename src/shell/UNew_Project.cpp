/*
 * Asks for the name of a new configuration and turns it into a project folder that becomes the
 * active configuration. The controls are built once in the constructor, while each showing empties
 * the name field, so a kept dialog can be opened again. OK and Enter both lead to Btn_OKClick,
 * which takes the writer lock, creates the folder, activates the name and only then accepts. A
 * refusal at the lock or at the creation shows an error and leaves the dialog open with the typed
 * name.
 */
#include "UNew_Project.h"

#include "Configurations.h"
#include "common/ImageButton.h"
#include "common/Prompter.h"
#include "context/AppContext.h"
#include "context/WriterLock.h"
#include "lang/StringIds.h"

#include <QLabel>
#include <QLineEdit>

TFNew_Project::TFNew_Project(AppContext &context, Prompter &prompter, QWidget *parent)
    : DialogFrame(context, prompter, parent)
{
    FormCreate();
}

void TFNew_Project::FormCreate()
{
    setObjectName(QStringLiteral("FNew_Project"));
    openCentredOnScreen();
    Label1 = DialogLook::addLabel(this, QStringLiteral("Label1"), 16, 70);

    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
    E_New_Proj->setGeometry(16, 94, 297, 21);
    // Enter in the name field confirms, as the OK button does.
    connect(E_New_Proj, &QLineEdit::returnPressed, this, &TFNew_Project::Btn_OKClick);

    Btn_OK = addPanelButton(QStringLiteral("Btn_OK"), 85);
    Btn_OK->setGlyph(QStringLiteral("ok"));
    connect(Btn_OK, &ImageButton::clicked, this, &TFNew_Project::Btn_OKClick);
    Btn_Cancel = addPanelButton(QStringLiteral("Btn_Cancel"), 203);
    Btn_Cancel->setGlyph(QStringLiteral("cancel"));
    connect(Btn_Cancel, &ImageButton::clicked, this, &QDialog::reject);

    setClientSize(331, 162);
    Set_Lang();
}

void TFNew_Project::Set_Lang()
{
    setWindowTitle(m_context.text(Str::NewConfigurationTitle));
    DialogLook::setLabelText(L_SW_Desc, m_context.text(Str::NewConfigurationSubtitle));
    DialogLook::setLabelText(Label1, m_context.text(Str::NameOfNewConfiguration));
    Btn_OK->setText(m_context.text(Str::NewConfigurationOk));
    Btn_Cancel->setText(m_context.text(Str::NewConfigurationCancel));
}

void TFNew_Project::showEvent(QShowEvent *event)
{
    FormShow();
    DialogFrame::showEvent(event);
}

void TFNew_Project::FormShow()
{
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

void TFNew_Project::Btn_OKClick()
{
    const QString name = E_New_Proj->text();
    // Another program may be writing into the same folder.
    const Result<WriterLock> lock = WriterLock::take(m_context.appDir());
    // The lock is a local that lives until the method returns, so it covers both the creation and
    // the activation below.
    if (!lock) {
        m_prompter.error(this, lock.error());
        return;
    }
    const Configurations::Creation creation = Configurations::create(m_context.projectsDir(), name);
    if (creation.result != Configurations::CreateResult::Created) {
        m_prompter.error(this, m_context.text(Configurations::refusalMessage(creation.result)));
        return;
    }
    // Must come before accept: the main window takes Accepted as the sign that the context already
    // holds the new name.
    m_context.activateConfiguration(name);
    accept();
}
