#pragma once

#include "common/DialogLook.h"

class ImageButton;
class QLabel;
class QLineEdit;

// New Configuration: asks for a name, creates its project folder and makes it the
// active configuration.
class TFNew_Project : public DialogFrame
{
    Q_OBJECT

public:
    TFNew_Project(AppContext &context, Prompter &prompter, QWidget *parent = nullptr);

    void Set_Lang() override;
    void Btn_OKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();

    QLabel *Label1 = nullptr;
    QLineEdit *E_New_Proj = nullptr;
    ImageButton *Btn_OK = nullptr;
    ImageButton *Btn_Cancel = nullptr;
};
