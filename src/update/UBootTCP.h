#pragma once

#include "PingTest.h"
#include "common/DialogLook.h"

#include <QElapsedTimer>
#include <QList>
#include <functional>

class EchoClient;
class ImageButton;
class ProgramParameters;
class QCheckBox;
class QLineEdit;
class QTimer;

// Update Device: the gateway's address and a ping on the first page, the update
// options and the launch of the device updater on the second.
class TFBootTCP : public DialogFrame
{
    Q_OBJECT

public:
    // Starts the updater and waits for it: the main window's Start_Program.
    using StartProgram = std::function<void(const QString &NomeSW, const ProgramParameters &Parameter, int tipo)>;
    // Lets the user pick a device found on the network: its dotted address, or
    // an empty text when none was picked.
    using FindAddress = std::function<QString()>;

    TFBootTCP(AppContext &context, Prompter &prompter, EchoClient &echoClient, StartProgram startProgram,
              QWidget *parent = nullptr, PingLimits pingLimits = PingLimits());

    void Set_Lang() override;
    // Offers "Find…" beside the address fields.
    void setFindAddress(FindAddress findAddress);
    void Btn_FindClick();

    void LbButton1Click(); // Ping
    void LbButton2Click(); // Next: to the page of the update options
    void LbButton4Click(); // Execute update firmware: starts the updater with the ticked options

    // The four octet field texts joined by dots, as they stand.
    QString addressText() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void createFirstPage();
    void createSecondPage();
    void showPage(int page);
    void showPingResult(int stringIndex, const QColor &color);
    void showPingText(const QString &text, const QColor &color);
    // Ping and Next wait while a ping runs, so that no result pops up over it.
    void setPingRunning(bool running);
    void spreadPastedAddress(const QString &text);
    void setUpdaterWaiting(bool waiting);
    void showUpdaterWait();
    QCheckBox *addOption(const QString &objectName, int left, int top);

    StartProgram m_startProgram;
    FindAddress m_findAddress;
    PingTest m_pingTest;
    bool Esegui_Ping = false;

    QLabel *L_IP_Address = nullptr;
    QLineEdit *E_IP1 = nullptr;
    QLineEdit *E_IP2 = nullptr;
    QLineEdit *E_IP3 = nullptr;
    QLineEdit *E_IP4 = nullptr;
    QLabel *L_Ping = nullptr;
    ImageButton *Btn_Ping = nullptr;
    ImageButton *Btn_Find = nullptr;
    QLabel *LPing = nullptr;
    ImageButton *Btn_Cancel = nullptr;
    ImageButton *Btn_Next = nullptr;
    QLabel *L_Options = nullptr;
    QCheckBox *CB_Firmware = nullptr;
    QCheckBox *CB_Read_Firm = nullptr;
    QCheckBox *CB_Conf = nullptr;
    QCheckBox *CB_Read_Conf = nullptr;
    ImageButton *Btn_Update = nullptr;
    QLabel *L_Wait = nullptr;
    QTimer *m_waitTicker = nullptr;
    QElapsedTimer m_waitClock;

    QList<QLineEdit *> m_octets;
    QList<QWidget *> m_firstPage;
    QList<QWidget *> m_secondPage;
};
