/*
 * Lays out one labelled edit per entry of the caller's list, then the check box and the two
 * buttons, and sizes the window to the rows. The edits are kept in the order of the list, so an
 * index into texts() is also the index of the field passed in. Accepting only ends the dialog; the
 * caller reads both getters afterwards, while the object still exists.
 */
#include "UDcpSetting.h"

#include "common/ImageButton.h"
#include "context/AppContext.h"
#include "lang/StringIds.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {
constexpr int fieldTop = 80;
constexpr int rowHeight = 28;
constexpr int editLeft = 170;
} // namespace

TFDcpSetting::TFDcpSetting(AppContext &context, Prompter &prompter, int title, const QList<Field> &fields,
                           QWidget *parent)
    : DialogFrame(context, prompter, parent)
{
    setObjectName(QStringLiteral("FDcpSetting"));
    setWindowTitle(context.text(title));
    DialogLook::setLabelText(L_SW_Desc, context.text(title));
    int top = fieldTop;
    for (const Field &field : fields) {
        // The number is taken before the edit is appended, so label and edit of a row share it,
        // starting at 1.
        QLabel *label = DialogLook::addLabel(this, QStringLiteral("L_Field%1").arg(m_edits.size() + 1), 16, top + 3);
        DialogLook::setLabelText(label, context.text(field.label));
        auto *edit = new QLineEdit(field.text, this);
        edit->setObjectName(QStringLiteral("E_Field%1").arg(m_edits.size() + 1));
        edit->setGeometry(editLeft, top, 200, 21);
        connect(edit, &QLineEdit::returnPressed, this, &QDialog::accept);
        m_edits << edit;
        // With two fields the rows sit at 80 and 108 and top ends at 136, which puts the check box
        // at 140.
        top += rowHeight;
    }
    CB_Permanent = new QCheckBox(context.text(Str::KeepPermanently), this);
    CB_Permanent->setObjectName(QStringLiteral("CB_Permanent"));
    CB_Permanent->move(16, top + 4);
    CB_Permanent->adjustSize();
    CB_Permanent->setChecked(true);

    Btn_OK = addPanelButton(QStringLiteral("Btn_OK"), 142);
    Btn_OK->setGlyph(QStringLiteral("ok"));
    Btn_OK->setText(context.text(Str::SettingOk));
    connect(Btn_OK, &ImageButton::clicked, this, &QDialog::accept);
    Btn_Cancel = addPanelButton(QStringLiteral("Btn_Cancel"), 260);
    Btn_Cancel->setGlyph(QStringLiteral("cancel"));
    Btn_Cancel->setText(context.text(Str::SettingCancel));
    connect(Btn_Cancel, &ImageButton::clicked, this, &QDialog::reject);
    setClientSize(386, top + 36 + DialogLook::buttonPanelHeight);
    // first() must not be called on an empty list.
    if (!m_edits.isEmpty()) {
        m_edits.first()->setFocus(Qt::OtherFocusReason);
        m_edits.first()->selectAll();
    }
}

QStringList TFDcpSetting::texts() const
{
    QStringList result;
    // A blank edit still yields an entry, so the indexes hold.
    for (const QLineEdit *edit : m_edits)
        result << edit->text().trimmed();
    return result;
}

bool TFDcpSetting::permanent() const { return CB_Permanent->isChecked(); }
