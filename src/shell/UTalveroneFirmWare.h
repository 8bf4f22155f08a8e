#pragma once

#include <QDate>
#include <QWidget>
#include <functional>
#include <memory>

class AppContext;
class TextButton;
class DialogFrame;
class EchoClient;
class ImageButton;
class LinkLabel;
class ProgramLauncher;
class ProgramParameters;
class Prompter;
class QDialog;
class QFrame;
class QLabel;
class QTimer;
class TextLabel;
class TFProfinetFileName;
class TFOpenConf;
class TFDcp;
class Translations;
namespace Dcp {
class Network;
}

// The main window: the four steps of the workflow, the Info, Options and Close
// buttons, the configuration box and the update link.
class TFTalveroneFirmWare : public QWidget
{
    Q_OBJECT

public:
    // Answers whether the maker's site offers a newer version.
    using VersionCheck = std::function<bool()>;

    struct Services
    {
        Prompter &prompter;
        VersionCheck checkVersion;
        // The Update Device dialog exists only when both are given.
        EchoClient *echoClient = nullptr;
        ProgramLauncher *launcher = nullptr;
        // Find Devices exists only when given.
        Dcp::Network *dcpNetwork = nullptr;
    };

    static constexpr int firstUpdateInterval = 60 * 1000;
    static constexpr int laterUpdateInterval = 2 * 60 * 60 * 1000;

    TFTalveroneFirmWare(AppContext &context, Services services, QWidget *parent = nullptr);
    ~TFTalveroneFirmWare() override;

    // The one click handler of every button of the window (despite its name):
    // dispatches on the sender, refusing steps 2 to 4 without a configuration.
    void Btn_SNMP_MIB_Click(QObject *sender);
    void Timer_UpdateTimer();
    void L_NorvaneClick();
    void Set_Lang();
    // Re-applies the texts of every window after the string table was reloaded.
    void Change_Language();
    // Writes Talvero.xml; a failure is shown and the settings in memory stay.
    bool Save_Setting();

    void Create_New_Project();
    void Open_Project();
    void PROFINET_XML();
    void Update_Device();
    void Find_Devices();
    // Starts a program with its parameters, its window shown (`tipo` 0) or
    // hidden, and waits for its end for a limited time. A program that cannot be
    // started is reported in the standard error box.
    void Start_Program(const QString &NomeSW, const ProgramParameters &Parameter, int tipo);

    // Every dialog, made now where not made yet, in the order of creation.
    QList<QDialog *> dialogs();

    // The geometry that closes the layout below the last step: the separator and
    // the client size for a last step whose buttons stand at `lastStepTop`.
    static QRect separatorGeometry(int lastStepTop);
    static QSize clientSizeFor(int lastStepTop);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void createControls();
    // The dialogs, each made when first opened and kept from then on.
    DialogFrame *newProject();
    TFOpenConf *openConf();
    QDialog *about();
    DialogFrame *parGen();
    DialogFrame *bootTcp(); // none without echo client and launcher
    TFProfinetFileName *profinetFileName();
    DialogFrame *softOptions();
    TFDcp *dcp(); // none without a network
    QString findAddress();
    // Runs a dialog from this window and gives the keyboard back to this window afterwards.
    int runDialog(QDialog *dialog);
    void showOptions();
    void startOrStopUpdateTimer();
    void setConfigurationLines();
    ImageButton *addButton(const QString &objectName, const QString &glyph, const QRect &geometry,
                           const QColor &hoverColor);

    AppContext &m_context;
    Prompter &m_prompter;
    VersionCheck m_checkVersion;
    EchoClient *m_echoClient;
    ProgramLauncher *m_launcher;
    Dcp::Network *m_dcpNetwork;
    // Qt's texts and those below the string table, in the table's language.
    std::unique_ptr<Translations> m_translations;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    LinkLabel *LL_Update = nullptr;
    ImageButton *Btn_Info = nullptr;
    ImageButton *Btn_Opz = nullptr;
    ImageButton *Btn_Close = nullptr;
    QLabel *L_Begin = nullptr;
    QFrame *Shape2 = nullptr;
    TextLabel *L_Name_Conf = nullptr;
    TextLabel *L_Name_Conf_L2 = nullptr;
    QLabel *L_Step_1 = nullptr;
    ImageButton *Btn_New = nullptr;
    ImageButton *Btn_Open = nullptr;
    QLabel *L_Step_2 = nullptr;
    ImageButton *Btn_Prm_Gen = nullptr;
    QLabel *L_Step_3 = nullptr;
    ImageButton *Btn_PROFINET_XML = nullptr;
    QLabel *L_Step_4 = nullptr;
    ImageButton *Btn_CreateBin = nullptr;
    ImageButton *Btn_Find_Devices = nullptr;
    TextButton *L_Norvane = nullptr;
    QFrame *Shape1 = nullptr;
    QTimer *Timer_Update = nullptr;

    // The GSDML file name dialog takes the date of the start, as it always has.
    QDate m_startDate;
    // Made on first use rather than at start-up, which they would slow down.
    DialogFrame *m_newProject = nullptr;
    TFOpenConf *m_openConf = nullptr;
    QDialog *m_about = nullptr;
    DialogFrame *m_parGen = nullptr;
    DialogFrame *m_bootTcp = nullptr;
    TFProfinetFileName *m_profinetFileName = nullptr;
    DialogFrame *m_softOptions = nullptr;
    TFDcp *m_dcp = nullptr;
};
