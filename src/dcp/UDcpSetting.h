#pragma once

#include "common/DialogLook.h"

#include <QList>

class ImageButton;
class QCheckBox;
class QLineEdit;

// Asks for what a device is to take: one or more texts and whether it keeps
// them over a power cycle.
class TFDcpSetting : public DialogFrame
{
    Q_OBJECT

public:
    struct Field
    {
        int label;    // string index
        QString text; // preset
    };

    TFDcpSetting(AppContext &context, Prompter &prompter, int title, const QList<Field> &fields,
                 QWidget *parent = nullptr);

    QStringList texts() const;
    bool permanent() const;

private:
    QList<QLineEdit *> m_edits;
    QCheckBox *CB_Permanent = nullptr;
    ImageButton *Btn_OK = nullptr;
    ImageButton *Btn_Cancel = nullptr;
};
