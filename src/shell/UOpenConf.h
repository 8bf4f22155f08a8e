#pragma once

#include "common/DialogLook.h"

#include <QStringList>

class ImageButton;
class QLabel;
class QListWidget;

// Open Configuration: lists the configurations and hands back the chosen name in
// `Name_Conf`; the main window makes it active.
class TFOpenConf : public DialogFrame
{
    Q_OBJECT

public:
    TFOpenConf(AppContext &context, Prompter &prompter, QWidget *parent = nullptr);

    void Set_Lang() override;
    // The selected name; it keeps its value while nothing is selected.
    QString Name_Conf() const { return m_nameConf; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void ListBox1Click();
    void placeControls();
    // The whole name of the row at `pos` of the list's viewport where the row cuts it.
    void showCutName(const QPoint &pos, const QPoint &globalPos);

    QLabel *Label1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    ImageButton *Btn_OK = nullptr;
    ImageButton *Btn_Cancel = nullptr;
    QStringList SL;
    QString m_nameConf;
};
