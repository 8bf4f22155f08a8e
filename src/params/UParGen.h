#pragma once

#include "common/DialogLook.h"
#include "params/ParGenDocument.h"

#include <initializer_list>
#include <vector>

class ImageButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class StationNameEdit;

// Set Communication: edits the communication parameters of the active
// configuration, checks them and rewrites its ParGen.xml.
class TFParGen : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr int clientWidth = 312;

    // Where the groups and buttons stand for each collapsed or expanded state.
    struct Layout
    {
        int profinetHeight;
        int modbusTop;
        int modbusHeight;
        int buttonsTop;
        int clientHeight;
    };
    static Layout layoutFor(bool profinetExpanded, bool modbusExpanded);

    TFParGen(AppContext &context, Prompter &prompter, QWidget *parent = nullptr);

    void Set_Lang() override;

    // The entries as the document would hold them.
    ParGenValues values() const;
    bool isChanged() const { return Is_Change; }

    void Btn_OK_Click();
    void Btn_Cancel_Click();
    // "Data check": validates the entries before saving, shows the message of the
    // first failing check; true when all pass.
    bool Controllo_Dati();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A control and the element it edits.
    struct Binding
    {
        ParGenDocument::Field field;
        QWidget *control;
    };

    void FormCreate();
    void FormShow();
    void FormActivate();
    void createProfinetGroup();
    void createModbusGroup();
    void setTabChain();
    void focusFirstField();
    void Collapse_Expand_Creation();
    void Move_GroupBoxs();
    // Moves the window inside the usable area of its screen where it reaches out.
    void keepOnScreen();
    // Asks before unsaved entries are dropped; true when they may go.
    bool mayDiscardChanges();
    void Btn_GB_Collapse(QGroupBox *group);
    void Btn_GB_Expande(QGroupBox *group);
    void setExpanded(QGroupBox *group, bool expanded);
    void showValues(const ParGenValues &values);
    bool KeyPress(QWidget *edit);
    void On_Change() { Is_Change = true; }

    QLineEdit *addEdit(QWidget *parent, const QString &name, int left, int top, int width, ParGenDocument::Field field);
    QLineEdit *bindEdit(QLineEdit *edit, const QString &name, int left, int top, int width,
                        ParGenDocument::Field field);
    QComboBox *addList(QWidget *parent, const QString &name, int left, int top, const QStringList &entries,
                       int ParGenValues::*field);
    QCheckBox *addCheckBox(QWidget *parent, const QString &name, int left, int top, int width,
                           bool ParGenValues::*field);
    // Four octet fields with the dots between them; they join the "." chain.
    void addAddressRow(QWidget *parent, const QString &role, int top,
                       std::initializer_list<QString ParGenValues::*> fields);

    bool Is_Change = false;
    bool GB_PROFINET_Visible = true;
    bool GB_Modbus_Slave_Visible = true;
    std::vector<Binding> m_bindings;
    std::vector<QLineEdit *> m_addressChain;
    std::vector<QWidget *> m_tabChain;

    // The groups scroll inside it where the screen is too low for the whole dialog.
    QScrollArea *m_groupsArea;
    QWidget *m_groupsContent;

    QGroupBox *GB_PROFINET;
    ImageButton *Btn_PROFINET_Collapse;
    ImageButton *Btn_PROFINET_Expande;
    QLabel *L_PROFINET_IP_Add;
    QLabel *L_PROFINET_Subnet_Mask;
    QCheckBox *CB_EN_GAT;
    QLabel *L_PROFINET_Port;
    QLineEdit *E_PORT;
    QLabel *L_PROFINET_Name_Station;
    StationNameEdit *E_Profinet_Name_Station;
    QLabel *L_PROFINET_Byte_IN;
    QLabel *L_PROFINET_Byte_OUT;

    QGroupBox *GB_Modbus_Slave;
    ImageButton *Btn_Modbus_Slave_Collapse;
    ImageButton *Btn_Modbus_Slave_Expande;
    QLabel *L_ModSlave_Serial;
    QComboBox *CB_Serial_Modbus_Slave;
    QLabel *L_ModSlave_Baud;
    QLabel *L_ModSlave_Par;
    QLabel *L_ModSlave_StopBits;
    QLabel *L_ModSlave_IDDev;
    QCheckBox *CB_Read_IR;

    ImageButton *Btn_OK;
    ImageButton *Btn_Cancel;
};
