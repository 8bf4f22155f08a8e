/*
 * Shows the devices that answer on a chosen interface and sends a setting or a flash signal to the
 * selected one. Searching and setting each open a transport for that one run and work
 * synchronously through a Dcp::Client, whose keep-going callback processes window events
 * meanwhile. Slots can therefore be entered during a run: m_busy turns a second run away, and
 * m_abandoned tells the first that the window was closed. Row n of the list is always entry n of
 * m_devices, and a device's entry is replaced only after its action succeeded.
 */
#include "UDcp.h"

#include "DcpNetwork.h"
#include "DcpSettings.h"
#include "UDcpSetting.h"
#include "common/BusyCursor.h"
#include "common/ImageButton.h"
#include "common/Prompter.h"
#include "context/AppContext.h"
#include "lang/StringIds.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

namespace {

constexpr int clientWidth = 560;
constexpr int listTop = 106;
constexpr int listHeight = 170;
constexpr int actionTop = 284;
constexpr int statusTop = 320;
constexpr int clientHeight = 342 + DialogLook::buttonPanelHeight;

// Vendor 0x002A and device 0x0101 give "002a:0101", or "Valve block (002a:0101)" when the device
// also sent a type text. With only one of the two IDs, just the type text is shown.
QString deviceText(const Dcp::Device &device)
{
    QString text = device.typeOfStation;
    if (device.vendorId && device.deviceId) {
        const QString ids = QStringLiteral("%1:%2")
                                .arg(*device.vendorId, 4, 16, QLatin1Char('0'))
                                .arg(*device.deviceId, 4, 16, QLatin1Char('0'));
        text = text.isEmpty() ? ids : text + QLatin1String(" (") + ids + u')';
    }
    return text;
}

} // namespace

TFDcp::TFDcp(AppContext &context, Prompter &prompter, Dcp::Network &network, QWidget *parent, int listenMs)
    : DialogFrame(context, prompter, parent)
    , m_network(network)
    , m_listenMs(listenMs)
{
    FormCreate();
}

void TFDcp::FormCreate()
{
    setObjectName(QStringLiteral("FDcp"));
    openCentredOnScreen();
    setClientSize(clientWidth, clientHeight);

    L_Interface = DialogLook::addLabel(this, QStringLiteral("L_Interface"), 16, 80);
    CB_Interface = new QComboBox(this);
    CB_Interface->setObjectName(QStringLiteral("CB_Interface"));
    CB_Interface->setGeometry(134, 76, 292, 22);
    // addActionButton places its buttons in the row below the list, so this one is moved up beside
    // the interface box afterwards.
    Btn_Refresh = addActionButton(QStringLiteral("Btn_Refresh"), QStringLiteral("ping"), 434, 110);
    Btn_Refresh->move(434, 73);

    LV_Devices = new QTreeWidget(this);
    LV_Devices->setObjectName(QStringLiteral("LV_Devices"));
    LV_Devices->setGeometry(16, listTop, clientWidth - 32, listHeight);
    LV_Devices->setRootIsDecorated(false);
    LV_Devices->setColumnCount(4);
    LV_Devices->setSelectionMode(QAbstractItemView::SingleSelection);
    LV_Devices->header()->setStretchLastSection(true);
    for (int column = 0; column < 3; ++column)
        LV_Devices->setColumnWidth(column, 130);
    DialogLook::markFocusFrame(LV_Devices);
    connect(LV_Devices, &QTreeWidget::itemSelectionChanged, this, &TFDcp::updateButtons);
    // Activating a row, by double click for example, takes its address only while picking;
    // otherwise it does nothing.
    connect(LV_Devices, &QTreeWidget::itemActivated, this, [this] {
        if (m_picking)
            Btn_Use_AddressClick();
    });

    Btn_Flash = addActionButton(QStringLiteral("Btn_Flash"), QStringLiteral("info"), 16);
    Btn_Set_Name = addActionButton(QStringLiteral("Btn_Set_Name"), QStringLiteral("parameters"), 134);
    Btn_Set_IP = addActionButton(QStringLiteral("Btn_Set_IP"), QStringLiteral("parameters"), 252);
    Btn_Commission = addActionButton(QStringLiteral("Btn_Commission"), QStringLiteral("update"), 370, 174);
    L_Status = DialogLook::addLabel(this, QStringLiteral("L_Status"), 16, statusTop);

    Btn_Use_Address = addPanelButton(QStringLiteral("Btn_Use_Address"), 16, 170);
    Btn_Use_Address->setGlyph(QStringLiteral("ok"));
    // Stays hidden until setAddressPicking asks for it.
    Btn_Use_Address->hide();
    Btn_Close = addPanelButton(QStringLiteral("Btn_Close"), clientWidth - 126);
    Btn_Close->setGlyph(QStringLiteral("close"));

    connect(Btn_Refresh, &ImageButton::clicked, this, &TFDcp::Btn_RefreshClick);
    connect(Btn_Flash, &ImageButton::clicked, this, &TFDcp::Btn_FlashClick);
    connect(Btn_Set_Name, &ImageButton::clicked, this, &TFDcp::Btn_Set_NameClick);
    connect(Btn_Set_IP, &ImageButton::clicked, this, &TFDcp::Btn_Set_IPClick);
    connect(Btn_Commission, &ImageButton::clicked, this, &TFDcp::Btn_CommissionClick);
    connect(Btn_Use_Address, &ImageButton::clicked, this, &TFDcp::Btn_Use_AddressClick);
    // QDialog's reject ends in done, which also stops a running search.
    connect(Btn_Close, &ImageButton::clicked, this, &QDialog::reject);
    // Both calls reach into the widgets made above, so they have to come last.
    Set_Lang();
    updateButtons();
}

ImageButton *TFDcp::addActionButton(const QString &objectName, const QString &glyph, int left, int width)
{
    auto *button = new ImageButton(this);
    button->setObjectName(objectName);
    button->setGlyph(glyph);
    button->setGeometry(left, actionTop, width, 28);
    return button;
}

void TFDcp::Set_Lang()
{
    const AppContext &c = m_context;
    setWindowTitle(c.text(Str::FindDevicesTitle));
    DialogLook::setLabelText(L_SW_Desc, c.text(Str::FindDevicesTitle));
    DialogLook::setLabelText(L_Interface, c.text(Str::NetworkInterface));
    LV_Devices->setHeaderLabels({c.text(Str::ColumnStationName), c.text(Str::ColumnIpAddress),
                                 c.text(Str::ColumnMacAddress), c.text(Str::ColumnDevice)});
    Btn_Refresh->setText(c.text(Str::RefreshDevices));
    Btn_Flash->setText(c.text(Str::FlashLed));
    Btn_Set_Name->setText(c.text(Str::SetNameButton));
    Btn_Set_IP->setText(c.text(Str::SetIpButton));
    Btn_Commission->setText(c.text(Str::CommissionButton));
    Btn_Use_Address->setText(c.text(Str::UseThisAddress));
    Btn_Close->setText(c.text(Str::FindDevicesClose));
}

// Switches between plain use of the window and choosing an address for the caller, who finds the
// result in m_pickedAddress after acceptance.
void TFDcp::setAddressPicking(bool picking)
{
    m_picking = picking;
    Btn_Use_Address->setVisible(picking);
    updateButtons();
}

void TFDcp::showEvent(QShowEvent *event)
{
    // done left this flag raised when the window last closed; a run started now would otherwise be
    // given up at once. The old picked address goes too, so a cancelled window does not hand back
    // an earlier choice.
    m_abandoned = false;
    m_pickedAddress.clear();
    // Must precede the search started below, which reads its interface from this box and is
    // skipped when the box is empty.
    fillInterfaces();
    updateButtons();
    LV_Devices->setFocus(Qt::OtherFocusReason);
    DialogFrame::showEvent(event);
    // Opening the window is asking who is there.
    if (CB_Interface->count() > 0)
        QTimer::singleShot(0, this, &TFDcp::Btn_RefreshClick);
}

void TFDcp::fillInterfaces()
{
    // The name is kept as item data, apart from the visible line, so the choice survives a refill
    // even if the interface's addresses changed in between.
    const QString current = CB_Interface->currentData().toString();
    CB_Interface->clear();
    const Result<QList<Dcp::Interface>> found = m_network.interfaces();
    if (!found) {
        setStatus(m_context.text(Str::NoNetworkAccess) + found.error());
        return;
    }
    for (const Dcp::Interface &candidate : *found)
        CB_Interface->addItem(Dcp::interfaceLine(candidate), candidate.name);
    // An interface that has gone gives -1, and the box keeps the entry it selected by itself while
    // being filled.
    const int index = CB_Interface->findData(current);
    if (index >= 0)
        CB_Interface->setCurrentIndex(index);
    // With no candidates and no requested name chooseInterface can only fail, so error() is valid
    // here and supplies the same wording as elsewhere.
    if (found->isEmpty())
        setStatus(m_context.text(Str::NoNetworkAccess) + Dcp::chooseInterface(*found, QString()).error());
}

// Events are processed before the flag is read, so a close handled in this very call already ends
// the wait. Any slot may run inside processEvents, which is why the slots check m_busy.
Dcp::Client::KeepGoing TFDcp::whileOpen()
{
    return [this] {
        QCoreApplication::processEvents();
        return !m_abandoned;
    };
}

// Returns null after it has told the user why, so callers simply return. An empty box has no name
// to open and gets chooseInterface's message for an empty list instead.
std::unique_ptr<Dcp::Transport> TFDcp::openTransport()
{
    const QString name = CB_Interface->currentData().toString();
    Result<std::unique_ptr<Dcp::Transport>> opened = name.isEmpty()
        ? Result<std::unique_ptr<Dcp::Transport>>(
            Failure{Dcp::chooseInterface(QList<Dcp::Interface>(), QString()).error()})
        : m_network.open(name);
    if (!opened) {
        setStatus(m_context.text(Str::NoNetworkAccess) + opened.error());
        m_prompter.error(this, m_context.text(Str::NoNetworkAccess) + opened.error());
        return nullptr;
    }
    return std::move(opened).value();
}

void TFDcp::Btn_RefreshClick()
{
    // The timer from showEvent or a click can arrive while another run is processing events.
    if (m_busy)
        return;
    const std::unique_ptr<Dcp::Transport> transport = openTransport();
    if (!transport)
        return;
    // Raised before updateButtons, which reads it to disable the controls.
    m_busy = true;
    updateButtons();
    LV_Devices->clear();
    m_devices.clear();
    setStatus(m_context.text(Str::SearchingDevices));
    // The lambda limits the busy cursor and the client to the search itself; both are gone before
    // the result is shown.
    const Result<Dcp::Discovery> found = [&] {
        const BusyCursor busy;
        Dcp::Client client(*transport, whileOpen());
        return client.identifyAll(m_listenMs);
    }();
    // Lowered even when the window was closed, or the next opening could not search. The early
    // return leaves the buttons alone because showEvent updates them again.
    m_busy = false;
    if (m_abandoned)
        return;
    if (!found) {
        setStatus(m_context.text(Str::NoNetworkAccess) + found.error());
        updateButtons();
        return;
    }
    m_devices = found->devices;
    showDevices();
    QString status = m_context.text(Str::DevicesFound) + QString::number(m_devices.size());
    // Answers that could not be decoded are counted in the status, so a device missing from the
    // list leaves a trace.
    if (found->malformed > 0)
        status += QLatin1String("; ") + m_context.text(Str::MalformedAnswers) + QString::number(found->malformed);
    setStatus(status);
    updateButtons();
}

// Rebuilds the rows in the order of m_devices, which selectedDevice and runOnSelected use to get
// from a row to its device. The first row becomes current, so a caller that wants another one
// selects it afterwards.
void TFDcp::showDevices()
{
    LV_Devices->clear();
    for (const Dcp::Device &device : std::as_const(m_devices)) {
        const QString ip = device.ip ? Dcp::ipv4Text(device.ip->address) : QString();
        LV_Devices->addTopLevelItem(
            new QTreeWidgetItem({device.stationName, ip, Dcp::macText(device.mac), deviceText(device)}));
    }
    if (!m_devices.isEmpty())
        LV_Devices->setCurrentItem(LV_Devices->topLevelItem(0));
}

// Null when no row is current, since the index is then -1. The pointer leads into m_devices and
// must not be kept across a search or a change to that list.
const Dcp::Device *TFDcp::selectedDevice() const
{
    const int row = LV_Devices->indexOfTopLevelItem(LV_Devices->currentItem());
    return row >= 0 && row < m_devices.size() ? &m_devices[row] : nullptr;
}

void TFDcp::updateButtons()
{
    const Dcp::Device *device = selectedDevice();
    const bool idle = !m_busy;
    Btn_Refresh->setEnabled(idle);
    CB_Interface->setEnabled(idle);
    for (ImageButton *button : {Btn_Flash, Btn_Set_Name, Btn_Set_IP})
        button->setEnabled(idle && device);
    Btn_Commission->setEnabled(idle && device && m_context.hasActiveConfiguration());
    Btn_Use_Address->setEnabled(idle && device && device->ip && device->ip->address != 0);
}

void TFDcp::setStatus(const QString &text) { DialogLook::setLabelText(L_Status, text); }

// Common course of the actions on one device: open a transport, run the action, then store and
// show the device it returns. The action runs before this method returns, so callers may let their
// lambdas capture local variables by reference.
void TFDcp::runOnSelected(const Action &action, const QString &doneText)
{
    // The row is remembered because the list stays enabled during the run: the user may select
    // another device, but the outcome belongs to the one that was asked.
    const int row = LV_Devices->indexOfTopLevelItem(LV_Devices->currentItem());
    if (m_busy || row < 0 || row >= m_devices.size())
        return;
    const std::unique_ptr<Dcp::Transport> transport = openTransport();
    if (!transport)
        return;
    m_busy = true;
    updateButtons();
    setStatus(m_context.text(Str::AskingDevice));
    const Result<Dcp::Device> outcome = [&] {
        const BusyCursor busy;
        Dcp::Client client(*transport, whileOpen());
        return action(client, m_devices[row]);
    }();
    m_busy = false;
    // The window is closed, so neither a message nor a changed row is shown, even if the device
    // took the setting.
    if (m_abandoned)
        return;
    updateButtons();
    if (!outcome) {
        setStatus(QString());
        m_prompter.error(this, m_context.text(Str::DeviceNotSetUp) + outcome.error());
        return;
    }
    // Reached only on success; after a failure the list keeps the former values.
    m_devices[row] = *outcome;
    showDevices();
    // showDevices has just selected the first row, so the selection is put back on the device that
    // was set.
    LV_Devices->setCurrentItem(LV_Devices->topLevelItem(row));
    setStatus(doneText);
}

namespace {

// The device as it stands once `done` succeeded.
Result<Dcp::Device> deviceAfter(const Result<void> &done, const Dcp::Device &device)
{
    if (!done)
        return Failure{done.error()};
    // Callers may have put the new values into the device already; they count only because a
    // failure returns above.
    return device;
}

Dcp::Storage storageOf(const TFDcpSetting &dialog)
{
    return dialog.permanent() ? Dcp::Storage::Permanent : Dcp::Storage::Temporary;
}

} // namespace

// Unlike selectedDevice it also tells the user to select something, so it belongs at the start of
// a click handler.
bool TFDcp::hasSelection()
{
    if (selectedDevice())
        return true;
    m_prompter.error(this, m_context.text(Str::SelectDeviceFirst));
    return false;
}

void TFDcp::Btn_FlashClick()
{
    if (!hasSelection())
        return;
    // A signal changes no setting, so the device is returned as it was. The busy check is left to
    // runOnSelected.
    runOnSelected(
        [](Dcp::Client &client, const Dcp::Device &device) { return deviceAfter(client.signal(device.mac), device); },
        m_context.text(Str::LedFlashed));
}

void TFDcp::Btn_Set_NameClick()
{
    // Checked before the dialog opens, since runOnSelected would silently drop the entered text
    // during another run.
    if (m_busy || !hasSelection())
        return;
    TFDcpSetting dialog(m_context, m_prompter, Str::SetNameTitle,
                        {{Str::StationNameLabel, selectedDevice()->stationName}}, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.texts().constFirst();
    const Dcp::Storage storage = storageOf(dialog);
    // The lambda takes the device by value and edits its own copy; the entry in m_devices changes
    // only through the returned result.
    runOnSelected(
        [&](Dcp::Client &client, Dcp::Device device) {
            const Result<void> done = client.setName(device.mac, name, storage);
            device.stationName = name;
            return deviceAfter(done, device);
        },
        m_context.text(Str::DeviceTookSetting));
}

void TFDcp::Btn_Set_IPClick()
{
    if (m_busy || !hasSelection())
        return;
    // A part that is 0 appears as an empty field. For the gateway this matches ipSuiteOf, which
    // reads an empty text as 0, so a device without a gateway can be confirmed unchanged.
    const std::optional<Dcp::IpSuite> current = selectedDevice()->ip;
    const auto shown = [&](quint32 Dcp::IpSuite::*part) {
        return current && (*current).*part != 0 ? Dcp::ipv4Text((*current).*part) : QString();
    };
    TFDcpSetting dialog(m_context, m_prompter, Str::SetIpTitle,
                        {{Str::IpAddressLabel, shown(&Dcp::IpSuite::address)},
                         {Str::SubnetMaskLabel, shown(&Dcp::IpSuite::mask)},
                         {Str::GatewayLabel, shown(&Dcp::IpSuite::gateway)}},
                        this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList texts = dialog.texts();
    // The order of the texts is that of the labels given to the dialog. A refused suite ends here,
    // before a transport is opened.
    const Result<Dcp::IpSuite> suite = Dcp::ipSuiteOf(texts[0], texts[1], texts[2]);
    if (!suite) {
        m_prompter.error(this, m_context.text(Str::DeviceNotSetUp) + suite.error());
        return;
    }
    const Dcp::Storage storage = storageOf(dialog);
    runOnSelected(
        [&](Dcp::Client &client, Dcp::Device device) {
            const Result<void> done = client.setIpSuite(device.mac, *suite, storage);
            device.ip = *suite;
            return deviceAfter(done, device);
        },
        m_context.text(Str::DeviceTookSetting));
}

void TFDcp::Btn_CommissionClick()
{
    if (m_busy || !hasSelection() || !m_context.hasActiveConfiguration())
        return;
    if (!m_prompter.question(
            this, m_context.text(Str::CommissionQuestion) + m_context.configurationName() + QLatin1String("?")))
        return;
    // The configuration is read and checked only after the user agreed, and before any frame goes
    // out, so unusable parameters leave the device untouched.
    const Result<Dcp::Commission> settings = Dcp::commissionOfFile(m_context.parGenPath(), m_context.strings());
    if (!settings) {
        m_prompter.error(this, m_context.text(Str::DeviceNotSetUp) + settings.error());
        return;
    }
    // Always stored permanently, whereas the name and IP dialogs let the user decide. The row
    // takes over both name and suite, or neither if the commissioning fails.
    runOnSelected(
        [&](Dcp::Client &client, Dcp::Device device) {
            const Result<void> done = Dcp::commission(client, device.mac, *settings, Dcp::Storage::Permanent);
            device.stationName = settings->stationName;
            device.ip = settings->suite;
            return deviceAfter(done, device);
        },
        m_context.text(Str::DeviceTookSetting));
}

void TFDcp::Btn_Use_AddressClick()
{
    // The button's enabled state is not enough, because activating a row calls this directly; the
    // same conditions are tested again.
    const Dcp::Device *device = selectedDevice();
    if (m_busy || !m_picking || !device || !device->ip || device->ip->address == 0)
        return;
    // Set before accept, so the caller finds the address as soon as the dialog has returned.
    m_pickedAddress = Dcp::ipv4Text(device->ip->address);
    accept();
}

// accept, reject and the window's close button all pass through here in QDialog, so one place
// covers them; showEvent lowers the flag again.
void TFDcp::done(int result)
{
    // Closing the window ends a wait for answers at its next slice.
    m_abandoned = true;
    DialogFrame::done(result);
}
