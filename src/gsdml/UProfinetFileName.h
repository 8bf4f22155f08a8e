#pragma once

#include "common/DialogLook.h"

#include <QDate>

class QLineEdit;

// Step 3, first stage: the user may add a part of his own to the standard GSDML
// file name. The date in the name is the one of the dialog's creation, so a
// session that runs past midnight keeps proposing the same name.
class TFProfinetFileName : public DialogFrame
{
    Q_OBJECT

public:
    TFProfinetFileName(AppContext &context, Prompter &prompter, QWidget *parent = nullptr,
                       const QDate &today = QDate::currentDate());

    void Set_Lang() override;
    void Btn_OK_Click();

    // The complete file name, built when OK was pressed.
    QString Name_File_XML() const { return m_nameFileXml; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();

    const QDate m_date;
    QString m_nameFileXml;

    QLabel *L_Select_Name;
    QLabel *L_FixPart_1;
    QLabel *L_XML_Fix1;
    QLabel *L_UsedPart;
    QLineEdit *E_XML_User;
    QLabel *L_FixPart_2;
    QLabel *L_XML_Fix2;
    ImageButton *Btn_OK;
    ImageButton *Btn_Cancel;
};

// Step 3, second and third stage: asks for the folder (a name typed there is
// ignored), confirms replacing an existing file and writes the GSDML file of the
// active configuration. Cancelling is silent; a failed write is shown.
void Select_GSDML_Path(QWidget *owner, const AppContext &context, Prompter &prompter, const QString &fileName);
