#include "UBootTCP.h"

#include "IpAddress.h"
#include "PastedAddress.h"
#include "ProgramLauncher.h"
#include "UpdateCommand.h"
#include "common/BusyCursor.h"
#include "common/Identity.h"
#include "common/ImageButton.h"
#include "common/Prompter.h"
#include "context/AppContext.h"
#include "lang/StringIds.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

constexpr int octetLefts[] = {35, 91, 147, 203};
constexpr int dotLefts[] = {83, 139, 195};

QColor foundColor() { return QColor(0, 128, 0); }
QColor notFoundColor() { return QColor(255, 0, 0); }

// Minutes and seconds, as "2:05".
QString minutesAndSeconds(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A table text with the value in place of its "%1"; a translation without it
// shows the text alone.
QString withValue(QString text, const QString &value) { return text.replace(QLatin1String("%1"), value); }

} // namespace

TFBootTCP::TFBootTCP(AppContext &context, Prompter &prompter, EchoClient &echoClient, StartProgram startProgram,
                     QWidget *parent, PingLimits pingLimits)
    : DialogFrame(context, prompter, parent)
    , m_startProgram(std::move(startProgram))
    , m_pingTest(echoClient, pingLimits)
{
    FormCreate();
}

void TFBootTCP::FormCreate()
{
    setObjectName(QStringLiteral("FBootTCP"));
    openCentredOnScreen();
    setClientSize(350, 233);
    createFirstPage();
    createSecondPage();
    for (QCheckBox *option : {CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf})
        option->setChecked(true);
    showPage(1);
    Set_Lang();
}

void TFBootTCP::createFirstPage()
{
    L_IP_Address = DialogLook::addLabel(this, QStringLiteral("L_IP_Address"), 16, 75);
    m_firstPage << L_IP_Address;
    for (int i = 0; i < 4; ++i) {
        auto *field = new QLineEdit(QStringLiteral("0"), this);
        field->setObjectName(QStringLiteral("E_IP%1").arg(i + 1));
        field->setGeometry(octetLefts[i], 97, 41, 21);
        m_octets << field;
        m_firstPage << field;
    }
    E_IP1 = m_octets[0];
    E_IP2 = m_octets[1];
    E_IP3 = m_octets[2];
    E_IP4 = m_octets[3];
    // The fourth field takes a "." like any other character.
    for (QLineEdit *field : {E_IP1, E_IP2, E_IP3})
        field->installEventFilter(this);
    connect(E_IP1, &QLineEdit::textEdited, this, &TFBootTCP::spreadPastedAddress);
    for (int i = 0; i < 3; ++i) {
        QLabel *dot = DialogLook::addLabel(this, QStringLiteral("L_Dot%1").arg(i + 1), dotLefts[i], 105);
        DialogLook::setLabelText(dot, QStringLiteral("."));
        m_firstPage << dot;
    }

    Btn_Find = new ImageButton(this);
    Btn_Find->setObjectName(QStringLiteral("Btn_Find"));
    Btn_Find->setGeometry(254, 94, 80, 26);
    Btn_Find->hide();
    connect(Btn_Find, &ImageButton::clicked, this, &TFBootTCP::Btn_FindClick);

    L_Ping = DialogLook::addLabel(this, QStringLiteral("L_Ping"), 16, 136);
    Btn_Ping = new ImageButton(this);
    Btn_Ping->setObjectName(QStringLiteral("Btn_Ping"));
    Btn_Ping->setGlyph(QStringLiteral("ping"));
    Btn_Ping->setGeometry(35, 155, 110, 28);
    connect(Btn_Ping, &ImageButton::clicked, this, &TFBootTCP::LbButton1Click);
    LPing = DialogLook::addLabel(this, QStringLiteral("LPing"), 151, 163);

    Btn_Cancel = addPanelButton(QStringLiteral("Btn_Cancel"), 16);
    Btn_Cancel->setGlyph(QStringLiteral("cancel"));
    connect(Btn_Cancel, &ImageButton::clicked, this, &QDialog::reject);
    Btn_Next = addPanelButton(QStringLiteral("Btn_Next"), 134);
    Btn_Next->setGlyph(QStringLiteral("next"));
    connect(Btn_Next, &ImageButton::clicked, this, &TFBootTCP::LbButton2Click);
    m_firstPage << L_Ping << Btn_Ping << LPing << Btn_Cancel << Btn_Next;
}

void TFBootTCP::createSecondPage()
{
    L_Options = DialogLook::addLabel(this, QStringLiteral("L_Options"), 16, 75);
    CB_Firmware = addOption(QStringLiteral("CB_Firmware"), 36, 96);
    CB_Read_Firm = addOption(QStringLiteral("CB_Read_Firm"), 56, 119);
    CB_Conf = addOption(QStringLiteral("CB_Conf"), 36, 142);
    CB_Read_Conf = addOption(QStringLiteral("CB_Read_Conf"), 56, 165);
    Btn_Update = addPanelButton(QStringLiteral("Btn_Update"), 16, 228);
    Btn_Update->setGlyph(QStringLiteral("update"));
    connect(Btn_Update, &ImageButton::clicked, this, &TFBootTCP::LbButton4Click);
    m_secondPage << L_Options << CB_Firmware << CB_Read_Firm << CB_Conf << CB_Read_Conf << Btn_Update;
    // In place of the options' heading while the updater runs.
    L_Wait = DialogLook::addLabel(this, QStringLiteral("L_Wait"), 16, 75, DialogLook::boldFont());
    L_Wait->hide();
    m_waitTicker = new QTimer(this);
    m_waitTicker->setInterval(250);
    connect(m_waitTicker, &QTimer::timeout, this, &TFBootTCP::showUpdaterWait);
}

QCheckBox *TFBootTCP::addOption(const QString &objectName, int left, int top)
{
    auto *option = new QCheckBox(this);
    option->setObjectName(objectName);
    option->move(left, top);
    return option;
}

void TFBootTCP::Set_Lang()
{
    const AppContext &c = m_context;
    setWindowTitle(c.text(Str::UpdateFirmwareTitle));
    DialogLook::setLabelText(L_SW_Desc, c.text(Str::UpdateFirmwareTitle));
    DialogLook::setLabelText(L_Ping, c.text(Str::CheckConnection));
    Btn_Ping->setText(c.text(Str::PingButton));
    Btn_Find->setText(c.text(Str::FindButton));
    Btn_Cancel->setText(c.text(Str::UpdateCancel));
    Btn_Next->setText(c.text(Str::UpdateNext));
    DialogLook::setLabelText(L_Options, c.text(Str::UpdateDeviceOptions));
    const std::pair<QCheckBox *, int> options[] = {{CB_Firmware, Str::OptionFirmware},
                                                   {CB_Read_Firm, Str::OptionReadFirmware},
                                                   {CB_Conf, Str::OptionProject},
                                                   {CB_Read_Conf, Str::OptionReadProject}};
    for (const auto &[option, index] : options) {
        option->setText(c.text(index));
        option->adjustSize();
    }
    Btn_Update->setText(c.text(Str::ExecuteUpdate));
}

void TFBootTCP::showEvent(QShowEvent *event)
{
    FormShow();
    DialogFrame::showEvent(event);
}

void TFBootTCP::FormShow()
{
    showPage(1);
    DialogLook::setLabelText(LPing, QString());
    const QString &last = m_context.settings().ipAddress;
    QString parts[4];
    if (!last.isEmpty() && Valid_IP(last, parts[0], parts[1], parts[2], parts[3])) {
        for (int i = 0; i < 4; ++i)
            m_octets[i]->setText(parts[i]);
    }
    DialogLook::setLabelText(L_IP_Address, m_context.text(Str::InsertIpAddressOf) + Identity::hardwareModel);
    Esegui_Ping = false;
    // Each opening starts at the address, not where the last one ended.
    E_IP1->setFocus(Qt::OtherFocusReason);
    E_IP1->selectAll();
}

void TFBootTCP::setFindAddress(FindAddress findAddress)
{
    m_findAddress = std::move(findAddress);
    if (m_findAddress && !m_firstPage.contains(Btn_Find))
        m_firstPage << Btn_Find;
    Btn_Find->setVisible(m_findAddress && E_IP1->isVisible());
}

void TFBootTCP::Btn_FindClick()
{
    if (!m_findAddress || m_pingTest.isRunning())
        return;
    const QStringList parts = m_findAddress().split(u'.');
    if (parts.size() != 4)
        return;
    for (int i = 0; i < 4; ++i)
        m_octets[i]->setText(parts[i]);
    // A new address has not been pinged.
    Esegui_Ping = false;
    DialogLook::setLabelText(LPing, QString());
    Btn_Ping->setFocus(Qt::OtherFocusReason);
}

void TFBootTCP::showPage(int page)
{
    for (QWidget *widget : std::as_const(m_firstPage))
        widget->setVisible(page == 1);
    for (QWidget *widget : std::as_const(m_secondPage))
        widget->setVisible(page == 2);
}

bool TFBootTCP::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == QLatin1String(".")) {
        const qsizetype index = m_octets.indexOf(static_cast<QLineEdit *>(watched));
        if (index >= 0 && index + 1 < m_octets.size()) {
            QLineEdit *next = m_octets[index + 1];
            if (next->isVisible() && next->isEnabled()) {
                next->setFocus(Qt::TabFocusReason);
                next->selectAll();
            }
            return true;
        }
    }
    return DialogFrame::eventFilter(watched, event);
}

QString TFBootTCP::addressText() const
{
    QStringList texts;
    for (const QLineEdit *field : m_octets)
        texts << field->text();
    return texts.join(u'.');
}

void TFBootTCP::LbButton1Click()
{
    // The test processes events, so a second press could start a test inside it.
    if (m_pingTest.isRunning())
        return;
    Esegui_Ping = false;
    // Seen by a keyboard user whose pointer, with the busy cursor, is elsewhere.
    showPingText(withValue(m_context.text(Str::PingingAddress), addressText()), palette().color(QPalette::WindowText));
    const bool keyboardAtPing = Btn_Ping->hasFocus();
    setPingRunning(true);
    const PingTest::Outcome outcome = [this] {
        const BusyCursor busy;
        return m_pingTest.run(addressText());
    }();
    setPingRunning(false);
    if (keyboardAtPing && isVisible())
        Btn_Ping->setFocus(Qt::OtherFocusReason);
    const std::optional<int> message = PingTest::messageOf(outcome);
    if (!message) {
        DialogLook::setLabelText(LPing, QString());
        return;
    }
    Esegui_Ping = outcome == PingTest::Outcome::Found;
    showPingResult(*message, Esegui_Ping ? foundColor() : notFoundColor());
    // Only the administrator can mend this; checking the address would not help.
    if (const std::optional<int> cause = PingTest::causeOf(outcome))
        m_prompter.error(this, PingTest::causeText(m_context.text(*cause)));
}

void TFBootTCP::setPingRunning(bool running)
{
    // Disabled with the focus, Ping would hand it on to Cancel, where the next
    // Enter would close the dialog.
    if (running && Btn_Ping->hasFocus())
        Btn_Ping->clearFocus();
    Btn_Ping->setEnabled(!running);
    Btn_Next->setEnabled(!running);
}

void TFBootTCP::showPingResult(int stringIndex, const QColor &color)
{
    showPingText(m_context.text(stringIndex), color);
}

void TFBootTCP::showPingText(const QString &text, const QColor &color)
{
    QPalette palette = LPing->palette();
    palette.setColor(QPalette::WindowText, color);
    LPing->setPalette(palette);
    DialogLook::setLabelText(LPing, text);
}

void TFBootTCP::spreadPastedAddress(const QString &text)
{
    const std::optional<std::array<QString, 4>> parts = pastedAddressParts(text);
    if (!parts)
        return;
    for (int i = 0; i < 4; ++i)
        m_octets[i]->setText((*parts)[i]);
    E_IP4->setFocus(Qt::OtherFocusReason);
    E_IP4->end(false);
}

void TFBootTCP::LbButton2Click()
{
    if (!Esegui_Ping) {
        m_prompter.error(this, m_context.text(Str::DeviceNotInNetwork));
        return;
    }
    showPage(2);
    CB_Firmware->setFocus(Qt::OtherFocusReason);
    m_context.settings().ipAddress = addressText();
}

void TFBootTCP::LbButton4Click()
{
    const UpdateCommand::Options options{CB_Firmware->isChecked(), CB_Read_Firm->isChecked(), CB_Conf->isChecked(),
                                         CB_Read_Conf->isChecked()};
    setUpdaterWaiting(true);
    m_startProgram(UpdateCommand::program(m_context.appDir()),
                   UpdateCommand::parameters(addressText(), options, m_context.masterDir(), m_context.bankPath()), 0);
    setUpdaterWaiting(false);
}

void TFBootTCP::setUpdaterWaiting(bool waiting)
{
    // The wait processes events, so the ticker keeps the shown time running.
    if (waiting) {
        m_waitClock.start();
        showUpdaterWait();
        m_waitTicker->start();
    } else {
        m_waitTicker->stop();
    }
    L_Wait->setVisible(waiting);
    L_Options->setVisible(!waiting);
}

void TFBootTCP::showUpdaterWait()
{
    DialogLook::setLabelText(
        L_Wait, withValue(m_context.text(Str::WaitingForUpdater), minutesAndSeconds(m_waitClock.elapsed())));
}

void TFBootTCP::done(int result)
{
    // Closing the dialog ends a ping still running.
    m_pingTest.abandon();
    DialogFrame::done(result);
}
