/*
 * Builds the main window, restores settings, language and last configuration, and routes button
 * clicks to the workflow steps. Buttons made by addButton share one click handler, which opens a
 * dialog through runDialog or starts a step. Dialogs are created on first use, kept in member
 * pointers and reused. They share the AppContext with this window, so the active configuration,
 * the settings and the string table are the state that ties them together. A single timer drives
 * the check for a newer version and is started or stopped whenever the settings may have changed.
 */
#include "UTalveroneFirmWare.h"

#include "Configurations.h"
#include "UNew_Project.h"
#include "UOpenConf.h"
#include "common/BusyCursor.h"
#include "common/DialogLook.h"
#include "common/Identity.h"
#include "common/ImageButton.h"
#include "common/LinkLabel.h"
#include "common/Prompter.h"
#include "common/TextButton.h"
#include "common/TextLabel.h"
#include "context/AppContext.h"
#include "dcp/UDcp.h"
#include "gsdml/UProfinetFileName.h"
#include "image/BankFile.h"
#include "lang/StringIds.h"
#include "lang/Translations.h"
#include "options/UAbout.h"
#include "options/USoftOptions.h"
#include "options/WebEndpoints.h"
#include "params/UParGen.h"
#include "update/ProgramLauncher.h"
#include "update/UBootTCP.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QTimer>

namespace {

// Step rows stand 44 pixels apart from the first step's buttons at top 112; a
// step's label stands 16 pixels lower than its buttons.
constexpr int firstStepTop = 112;
constexpr int stepPitch = 44;
constexpr int stepCount = 4;
// 112 + 3 * 44 = 244. The separator and the client size are derived from this, so another step
// only needs a higher stepCount to make room for its row.
constexpr int lastStepTop = firstStepTop + (stepCount - 1) * stepPitch;

// Steps count from 1: step 1 gives 112, step 3 gives 200.
int stepTop(int step) { return firstStepTop + (step - 1) * stepPitch; }

QFrame *addShape(QWidget *parent, const QString &objectName, const QRect &geometry, const QColor &color, bool filled)
{
    auto *shape = new QFrame(parent);
    shape->setObjectName(objectName);
    shape->setGeometry(geometry);
    shape->setStyleSheet(filled ? QStringLiteral("background: %1; border: none;").arg(color.name())
                                : QStringLiteral("border: 1px solid %1; background: transparent;").arg(color.name()));
    return shape;
}

} // namespace

// The references and service pointers are kept, not owned, so what they refer to must outlive the
// window. The pointers may be null, and they must be set before FormCreate, which already looks at
// m_dcpNetwork.
TFTalveroneFirmWare::TFTalveroneFirmWare(AppContext &context, Services services, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_prompter(services.prompter)
    , m_checkVersion(std::move(services.checkVersion))
    , m_echoClient(services.echoClient)
    , m_launcher(services.launcher)
    , m_dcpNetwork(services.dcpNetwork)
    , m_startDate(QDate::currentDate())
{
    FormCreate();
}

// Defined here because the header only forward-declares Translations, and unique_ptr needs the
// complete type to destroy it.
TFTalveroneFirmWare::~TFTalveroneFirmWare() = default;

void TFTalveroneFirmWare::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    DialogLook::centreOnScreen(this);
}

// For a last step at 244 the line lies at y 295, 15 pixels below the 36 pixel high buttons. It
// runs from x 10 to 684, which leaves the same 10 pixels free on the right of the 694 wide window.
QRect TFTalveroneFirmWare::separatorGeometry(int lastStepTop) { return QRect(10, lastStepTop + 51, 674, 1); }

QSize TFTalveroneFirmWare::clientSizeFor(int lastStepTop) { return QSize(694, lastStepTop + 152); }

void TFTalveroneFirmWare::FormCreate()
{
    // The order in this method matters: the controls must exist before the timer and the labels
    // are touched, and the settings must be read before the timer and the language that depend on
    // them.
    createControls();
    setFixedSize(clientSizeFor(lastStepTop));
    Shape1->setGeometry(separatorGeometry(lastStepTop));

    // A folder that cannot be made fails later, in the step that needs it.
    (void)m_context.createAppFolders();
    m_context.settings() = SettingsFile::read(m_context.settingsPath());
    startOrStopUpdateTimer();

    setWindowTitle(WebEndpoints::shownAddress() + QStringLiteral(" - Talvero ") + Identity::softwareCode
                   + QStringLiteral(" - PROFINET / Modbus s "));
    // These two texts come from constants and not from the string table, so they are set once here
    // and left out of Set_Lang.
    DialogLook::setLabelText(L_SW_Code, Identity::softwareCode);
    DialogLook::setLabelText(L_SW_Desc, Identity::description);

    Load_Language(m_context.strings(), m_context.settings().language, m_context.languageDir());
    m_translations = std::make_unique<Translations>(m_context.strings());
    // Has to precede Set_Lang, which also writes the name of the active configuration into the
    // box.
    m_context.restoreConfiguration();
    Set_Lang();
}

ImageButton *TFTalveroneFirmWare::addButton(const QString &objectName, const QString &glyph, const QRect &geometry,
                                            const QColor &hoverColor)
{
    auto *button = new ImageButton(this);
    button->setObjectName(objectName);
    button->setGlyph(glyph);
    button->setGeometry(geometry);
    button->setHoverColor(hoverColor);
    // The button is captured and passed on explicitly, because the shared handler tells the
    // buttons apart by comparing pointers. A new button does nothing useful until that handler has
    // a branch for it.
    connect(button, &ImageButton::clicked, this, [this, button] { Btn_SNMP_MIB_Click(button); });
    return button;
}

void TFTalveroneFirmWare::createControls()
{
    setObjectName(QStringLiteral("FTalveroneFirmWare"));
    DialogLook::apply(this);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    const QColor grey = DialogLook::titleGrey();
    const QFont bold = DialogLook::boldFont();
    L_SW_Code = DialogLook::addLabel(this, QStringLiteral("L_SW_Code"), 16, 8, DialogLook::codeFont(), grey);
    L_SW_Desc = DialogLook::addLabel(this, QStringLiteral("L_SW_Desc"), 16, 42, bold, grey);

    LL_Update = new LinkLabel(this);
    LL_Update->setObjectName(QStringLiteral("LL_Update"));
    LL_Update->setGeometry(208, 19, 294, 17);
    // Stays hidden until Timer_UpdateTimer finds a newer version and gives it a target.
    LL_Update->hide();
    // Strict parsing turns a malformed target into an invalid QUrl instead of a silently repaired
    // one.
    connect(LL_Update, &QLabel::linkActivated, this,
            [this](const QString &target) { m_prompter.openUrl(QUrl(target, QUrl::StrictMode)); });

    const QColor yellow = ImageButton::yellow();
    const QColor skyBlue = ImageButton::skyBlue();
    Btn_Info = addButton(QStringLiteral("Btn_Info"), QStringLiteral("info"), QRect(516, 8, 50, 50), yellow);
    Btn_Opz = addButton(QStringLiteral("Btn_Opz"), QStringLiteral("options"), QRect(574, 8, 50, 50), yellow);
    Btn_Close = addButton(QStringLiteral("Btn_Close"), QStringLiteral("close"), QRect(632, 8, 50, 50), yellow);

    L_Begin = DialogLook::addLabel(this, QStringLiteral("L_Begin"), 16, 84, bold, grey);
    // Created before the two text lines, because later siblings are stacked above earlier ones.
    Shape2 = addShape(this, QStringLiteral("Shape2"), QRect(80, 70, 348, 36), QColor(192, 192, 192), false);
    L_Name_Conf = DialogLook::addLabel(this, QStringLiteral("L_Name_Conf"), 87, 75, DialogLook::font(), grey);
    L_Name_Conf_L2 = DialogLook::addLabel(this, QStringLiteral("L_Name_Conf_L2"), 87, 88, DialogLook::font(), grey);
    // A long name is cut at the box's right edge, as far from it as the text
    // stands from the left one.
    const int boxTextWidth = Shape2->geometry().right() - L_Name_Conf->x() - (L_Name_Conf->x() - Shape2->x()) + 1;
    // With the box from x 80 to 427 and the text at 87, the width is 427 - 87 - 7 + 1 = 334. The
    // text then ends at 420, 7 pixels short of the box's edge.
    for (TextLabel *line : {L_Name_Conf, L_Name_Conf_L2})
        line->setBoxWidth(boxTextWidth);

    auto stepLabel = [&](const QString &name, int step) {
        return DialogLook::addLabel(this, name, 16, stepTop(step) + 16, bold, grey);
    };
    // Two buttons fit in a row: the left one spans 80 to 250 and the right one starts at 258, a
    // gap of 8 pixels.
    auto stepButton = [&](const QString &name, const QString &glyph, int left, int step, const QColor &hover) {
        ImageButton *button = addButton(name, glyph, QRect(left, stepTop(step), 170, 36), hover);
        button->setCaptionAlignment(Qt::AlignLeft);
        return button;
    };
    L_Step_1 = stepLabel(QStringLiteral("L_Step_1"), 1);
    Btn_New = stepButton(QStringLiteral("Btn_New"), QStringLiteral("new"), 80, 1, skyBlue);
    Btn_Open = stepButton(QStringLiteral("Btn_Open"), QStringLiteral("open"), 258, 1, skyBlue);
    L_Step_2 = stepLabel(QStringLiteral("L_Step_2"), 2);
    Btn_Prm_Gen = stepButton(QStringLiteral("Btn_Prm_Gen"), QStringLiteral("parameters"), 80, 2, yellow);
    L_Step_3 = stepLabel(QStringLiteral("L_Step_3"), 3);
    Btn_PROFINET_XML = stepButton(QStringLiteral("Btn_PROFINET_XML"), QStringLiteral("xml"), 80, 3, yellow);
    L_Step_4 = stepLabel(QStringLiteral("L_Step_4"), 4);
    Btn_CreateBin = stepButton(QStringLiteral("Btn_CreateBin"), QStringLiteral("update"), 80, 4, skyBlue);
    // Finding devices needs no configuration; it stands beside the step that uses an address.
    Btn_Find_Devices = stepButton(QStringLiteral("Btn_Find_Devices"), QStringLiteral("ping"), 258, 4, skyBlue);
    // Without a network dcp() returns null, so the button would have nothing to open.
    Btn_Find_Devices->setVisible(m_dcpNetwork != nullptr);

    // The maker's label stands at the row of the last step.
    L_Norvane = new TextButton(this);
    L_Norvane->setObjectName(QStringLiteral("L_Norvane"));
    L_Norvane->setFont(bold);
    QPalette greyText = L_Norvane->palette();
    greyText.setColor(QPalette::WindowText, grey);
    L_Norvane->setPalette(greyText);
    L_Norvane->move(565, L_Step_4->y());
    L_Norvane->setFullText(WebEndpoints::shownAddress());
    L_Norvane->adjustSize();
    // Has a handler of its own and so bypasses the check for an active configuration.
    connect(L_Norvane, &TextButton::clicked, this, &TFTalveroneFirmWare::L_NorvaneClick);

    Shape1 = addShape(this, QStringLiteral("Shape1"), separatorGeometry(lastStepTop), Qt::black, true);

    Timer_Update = new QTimer(this);
    Timer_Update->setObjectName(QStringLiteral("Timer_Update"));
    // Only sets the first wait of one minute; FormCreate starts the timer if the settings allow
    // it.
    Timer_Update->setInterval(firstUpdateInterval);
    connect(Timer_Update, &QTimer::timeout, this, &TFTalveroneFirmWare::Timer_UpdateTimer);
}

namespace {

// The dialog in `slot`, made by `make` the first time.
template <typename Dialog, typename Make> Dialog *madeOnce(Dialog *&slot, Make make)
{
    // The slot is a reference to the member pointer, so the new dialog is remembered there. The
    // dialogs must not delete themselves on closing, or the slot would keep pointing at freed
    // memory.
    if (!slot)
        slot = make();
    return slot;
}

} // namespace

DialogFrame *TFTalveroneFirmWare::newProject()
{
    return madeOnce(m_newProject, [this] { return new TFNew_Project(m_context, m_prompter, this); });
}

TFOpenConf *TFTalveroneFirmWare::openConf()
{
    return madeOnce(m_openConf, [this] { return new TFOpenConf(m_context, m_prompter, this); });
}

QDialog *TFTalveroneFirmWare::about()
{
    return madeOnce(m_about, [this] { return new TFAbout(m_prompter, this); });
}

DialogFrame *TFTalveroneFirmWare::parGen()
{
    return madeOnce(m_parGen, [this] { return new TFParGen(m_context, m_prompter, this); });
}

DialogFrame *TFTalveroneFirmWare::bootTcp()
{
    // Checked on each call and before the slot is used, so the references taken from these
    // pointers below are valid. Callers have to handle the null result.
    if (!m_echoClient || !m_launcher)
        return nullptr;
    return madeOnce(m_bootTcp, [this] {
        const auto start = [this](const QString &NomeSW, const ProgramParameters &Parameter, int tipo) {
            Start_Program(NomeSW, Parameter, tipo);
        };
        auto *dialog = new TFBootTCP(m_context, m_prompter, *m_echoClient, start, this);
        // findAddress uses dcp() without a null check, so it may be handed out only when there is
        // a network.
        if (m_dcpNetwork)
            dialog->setFindAddress([this] { return findAddress(); });
        return dialog;
    });
}

TFDcp *TFTalveroneFirmWare::dcp()
{
    if (!m_dcpNetwork)
        return nullptr;
    return madeOnce(m_dcp, [this] { return new TFDcp(m_context, m_prompter, *m_dcpNetwork, this); });
}

// Borrows the same device window that Find_Devices opens and puts it in picking mode for one run.
// The mode is switched off again whatever the outcome, so the next ordinary opening is not
// affected. Cancelling gives an empty string. It calls exec directly, since runDialog would
// activate this main window although the request comes from the update dialog.
QString TFTalveroneFirmWare::findAddress()
{
    TFDcp *window = dcp();
    window->setAddressPicking(true);
    const bool picked = window->exec() == QDialog::Accepted;
    window->setAddressPicking(false);
    return picked ? window->pickedAddress() : QString();
}

void TFTalveroneFirmWare::Find_Devices()
{
    if (TFDcp *window = dcp())
        runDialog(window);
}

TFProfinetFileName *TFTalveroneFirmWare::profinetFileName()
{
    return madeOnce(m_profinetFileName,
                    [this] { return new TFProfinetFileName(m_context, m_prompter, this, m_startDate); });
}

DialogFrame *TFTalveroneFirmWare::softOptions()
{
    return madeOnce(m_softOptions, [this] {
        // The options dialog gets Change_Language as a callback, so a new language can reach the
        // other windows, and its own copy of the version check.
        return new TFSoftOptions(m_context, m_prompter, {[this] { Change_Language(); }, m_checkVersion}, this);
    });
}

QList<QDialog *> TFTalveroneFirmWare::dialogs()
{
    QList<QDialog *> list;
    // A braced list is evaluated from left to right, which fixes the order of creation. bootTcp()
    // and dcp() can yield null when their services are absent, and those entries are dropped.
    for (QDialog *dialog : std::initializer_list<QDialog *>{newProject(), openConf(), about(), parGen(), bootTcp(),
                                                            profinetFileName(), softOptions(), dcp()}) {
        if (dialog)
            list.append(dialog);
    }
    return list;
}

void TFTalveroneFirmWare::Set_Lang()
{
    const AppContext &c = m_context;
    DialogLook::setLabelText(L_Begin, c.text(Str::Begin));
    DialogLook::setLabelText(L_Step_1, c.text(Str::Step1));
    DialogLook::setLabelText(L_Step_2, c.text(Str::Step2));
    DialogLook::setLabelText(L_Step_3, c.text(Str::Step3));
    DialogLook::setLabelText(L_Step_4, c.text(Str::Step4));
    Btn_Info->setHint(c.text(Str::InformationTip));
    Btn_Opz->setHint(c.text(Str::OptionsTip));
    Btn_Close->setHint(c.text(Str::CloseConfiguratorTip));
    Btn_New->setText(c.text(Str::NewConfigurationButton));
    Btn_Open->setText(c.text(Str::OpenConfigurationButton));
    Btn_Prm_Gen->setText(c.text(Str::SetCommunicationButton));
    Btn_CreateBin->setText(c.text(Str::UpdateDeviceButton));
    Btn_Find_Devices->setText(c.text(Str::FindDevicesButton));
    Btn_PROFINET_XML->setText(c.text(Str::ProfinetXmlButton));
    // An empty target means that no newer version has been found yet, so there is no link to
    // relabel.
    if (!LL_Update->target().isEmpty())
        LL_Update->setLink(LL_Update->target(), c.text(Str::MainNewVersionLink));
    setConfigurationLines();
}

// Follows both the active configuration and the language, so it runs after a change of either. The
// configuration's own name is shown as it is, not translated.
void TFTalveroneFirmWare::setConfigurationLines()
{
    const bool active = m_context.hasActiveConfiguration();
    DialogLook::setLabelText(L_Name_Conf,
                             m_context.text(active ? Str::OpenedConfiguration : Str::NoConfigurationOpened));
    DialogLook::setLabelText(L_Name_Conf_L2,
                             active ? m_context.configurationName() : m_context.text(Str::UseStep1ToOpenOrCreate));
}

void TFTalveroneFirmWare::Change_Language()
{
    // Comes first so that Qt's texts and those below the table are already in the new language
    // when the windows fetch their captions.
    m_translations->followTable();
    Set_Lang();
    // A dialog not made yet takes the texts of the table when it is made.
    for (DialogFrame *dialog : std::initializer_list<DialogFrame *>{m_profinetFileName, m_bootTcp, m_newProject,
                                                                    m_openConf, m_parGen, m_softOptions, m_dcp}) {
        if (dialog)
            dialog->Set_Lang();
    }
}

// The order of the branches carries the rule: senders tested above the configuration check work
// without a configuration, those below it need one. A button for a new step belongs below the
// check if it reads or writes project files.
void TFTalveroneFirmWare::Btn_SNMP_MIB_Click(QObject *sender)
{
    if (sender == Btn_New) {
        Create_New_Project();
    } else if (sender == Btn_Open) {
        Open_Project();
    } else if (sender == Btn_Close) {
        close();
    } else if (sender == Btn_Info) {
        runDialog(about());
    } else if (sender == Btn_Opz) {
        showOptions();
    } else if (sender == Btn_Find_Devices) {
        Find_Devices();
    } else if (!m_context.hasActiveConfiguration()) {
        m_prompter.error(this, Configurations::notValidMessage());
    } else if (sender == Btn_Prm_Gen) {
        runDialog(parGen());
    } else if (sender == Btn_PROFINET_XML) {
        PROFINET_XML();
    } else if (sender == Btn_CreateBin) {
        Update_Device();
    }
}

int TFTalveroneFirmWare::runDialog(QDialog *dialog)
{
    // May be null when no control of this window has had the focus; then only the window itself is
    // activated afterwards.
    QWidget *opener = focusWidget();
    const int result = dialog->exec();
    // A dialog that closes right after a box of its own can leave no window
    // active under a window manager, and the keyboard dead: the keyboard goes
    // back to where it was before the dialog opened.
    activateWindow();
    if (opener && opener->isVisible())
        opener->setFocus(Qt::OtherFocusReason);
    return result;
}

// The dialog has already activated the new configuration when it accepts, so only the box needs
// refreshing. Open_Project differs: there the activation is done by this window.
void TFTalveroneFirmWare::Create_New_Project()
{
    if (runDialog(newProject()) == QDialog::Accepted)
        setConfigurationLines();
}

void TFTalveroneFirmWare::Open_Project()
{
    if (runDialog(openConf()) != QDialog::Accepted)
        return;
    // The folder is not checked again: it was listed a moment ago.
    m_context.activateConfiguration(m_openConf->Name_Conf());
    setConfigurationLines();
}

void TFTalveroneFirmWare::PROFINET_XML()
{
    // The member can be used directly in the call below because profinetFileName() has just filled
    // it. The chosen name is read only after acceptance.
    if (runDialog(profinetFileName()) == QDialog::Accepted)
        Select_GSDML_Path(this, m_context, m_prompter, m_profinetFileName->Name_File_XML());
}

void TFTalveroneFirmWare::Update_Device()
{
    // The image is written before the dialog opens; an image that cannot be
    // built or written ends the step, so the updater never gets a stale file.
    if (const Result<void> saved = buildAndSaveBankFile(m_context.parGenPath(), m_context.bankPath()); !saved) {
        m_prompter.standardError(this, saved.error());
        return;
    }
    // Without an echo client or a launcher the image is still written, but no dialog follows.
    if (DialogFrame *dialog = bootTcp())
        runDialog(dialog);
}

void TFTalveroneFirmWare::Start_Program(const QString &NomeSW, const ProgramParameters &Parameter, int tipo)
{
    // The launcher is optional, so without one the call does nothing and reports nothing.
    if (!m_launcher)
        return;
    const auto window = tipo == 0 ? ProgramLauncher::Window::Normal : ProgramLauncher::Window::Hidden;
    // The lambda limits the life of the busy cursor to the run, as its destructor acts before the
    // outcome is examined. Only NotStarted leads to a message; other outcomes are not reported
    // here.
    const ProgramLauncher::Outcome outcome = [&] {
        const BusyCursor busy; // the wait for the updater, not the error box after it
        return m_launcher->run(NomeSW, Parameter, window);
    }();
    // Otherwise a missing or refused updater would go unnoticed.
    if (outcome.result == LaunchResult::NotStarted)
        m_prompter.standardError(this, ProgramLauncher::notStartedMessage(NomeSW, outcome.error));
}

void TFTalveroneFirmWare::showOptions()
{
    if (runDialog(softOptions()) != QDialog::Accepted)
        return;
    // The result can be ignored: a failed write has already been shown, and the timer below
    // follows the settings in memory, not the file.
    Save_Setting();
    startOrStopUpdateTimer();
}

void TFTalveroneFirmWare::startOrStopUpdateTimer()
{
    const Settings &settings = m_context.settings();
    if (settings.enableInternet && settings.enableUpdate) {
        // Starting a running QTimer would begin its wait again. With this test, confirming the
        // options 40 minutes into a two-hour wait leaves the remaining 80 minutes as they are.
        if (!Timer_Update->isActive())
            Timer_Update->start();
    } else {
        Timer_Update->stop();
    }
}

// The timer is stopped during the check, so a slow check cannot be overtaken by another timeout,
// and the next wait counts from its end.
void TFTalveroneFirmWare::Timer_UpdateTimer()
{
    Timer_Update->stop();
    // Calling an empty std::function would throw, so a missing check counts as no newer version.
    const bool newer = m_checkVersion && m_checkVersion();
    if (newer) {
        LL_Update->setLink(WebEndpoints::downloadPage(), m_context.text(Str::MainNewVersionLink));
        LL_Update->show();
    } else {
        LL_Update->hide();
    }
    // From the first check on the wait is 2 * 60 * 60 * 1000 = 7,200,000 ms, two hours, and it
    // stays so when the timer is later stopped and started again through the options.
    Timer_Update->setInterval(laterUpdateInterval);
    Timer_Update->start();
}

void TFTalveroneFirmWare::L_NorvaneClick() { m_prompter.openUrl(WebEndpoints::homePage()); }

bool TFTalveroneFirmWare::Save_Setting()
{
    const Result<void> result = SettingsFile::write(m_context.settingsPath(), m_context.settings());
    if (!result)
        m_prompter.standardError(this, result.error());
    return result.ok();
}

void TFTalveroneFirmWare::closeEvent(QCloseEvent *event)
{
    // The result is not used: if the write fails, the error box appears first and the window
    // closes all the same.
    Save_Setting();
    event->accept();
}
