#pragma once

#include "DcpClient.h"
#include "common/DialogLook.h"

#include <QList>
#include <functional>

class ImageButton;
class QComboBox;
class QTreeWidget;

namespace Dcp {
class Network;
class Transport;
} // namespace Dcp

// Find Devices: the devices that answer on a network interface, with their
// name of station, address, MAC and type; flashes one's LED and gives it a name
// or an IP suite. Opened from Update Device it also hands back an address.
class TFDcp : public DialogFrame
{
    Q_OBJECT

public:
    TFDcp(AppContext &context, Prompter &prompter, Dcp::Network &network, QWidget *parent = nullptr,
          int listenMs = Dcp::Client::defaultListenMs);

    void Set_Lang() override;
    // Offers "Use this address", which closes the window with the chosen device's address.
    void setAddressPicking(bool picking);
    QString pickedAddress() const { return m_pickedAddress; }

    void Btn_RefreshClick();
    void Btn_FlashClick();
    void Btn_Set_NameClick();
    void Btn_Set_IPClick();
    void Btn_CommissionClick();
    void Btn_Use_AddressClick();

    bool isBusy() const { return m_busy; }
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    using Action = std::function<Result<Dcp::Device>(Dcp::Client &client, Dcp::Device device)>;

    void FormCreate();
    ImageButton *addActionButton(const QString &objectName, const QString &glyph, int left, int width = 110);
    void fillInterfaces();
    void showDevices();
    void updateButtons();
    const Dcp::Device *selectedDevice() const;
    // Says so in an error box when no device is selected.
    bool hasSelection();
    // Opens the chosen interface; shows why not and gives nothing when it cannot.
    std::unique_ptr<Dcp::Transport> openTransport();
    // While a client waits the window keeps painting, and closing it ends the wait.
    Dcp::Client::KeepGoing whileOpen();
    // Runs `action` on the selected device, busy meanwhile; reports its outcome
    // and shows the device as the action left it.
    void runOnSelected(const Action &action, const QString &doneText);
    void setStatus(const QString &text);

    Dcp::Network &m_network;
    int m_listenMs;
    bool m_busy = false;
    bool m_abandoned = false;
    bool m_picking = false;
    QString m_pickedAddress;
    QList<Dcp::Device> m_devices;

    QLabel *L_Interface = nullptr;
    QComboBox *CB_Interface = nullptr;
    QTreeWidget *LV_Devices = nullptr;
    QLabel *L_Status = nullptr;
    ImageButton *Btn_Refresh = nullptr;
    ImageButton *Btn_Flash = nullptr;
    ImageButton *Btn_Set_Name = nullptr;
    ImageButton *Btn_Set_IP = nullptr;
    ImageButton *Btn_Commission = nullptr;
    ImageButton *Btn_Use_Address = nullptr;
    ImageButton *Btn_Close = nullptr;
};
