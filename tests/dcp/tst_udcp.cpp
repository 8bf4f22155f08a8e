#include "FakeDcpNetwork.h"
#include "support/FakePrompter.h"

#include "common/ImageButton.h"
#include "context/AppContext.h"
#include "dcp/UDcp.h"
#include "dcp/UDcpSetting.h"
#include "params/ParGenDocument.h"
#include "shell/UTalveroneFirmWare.h"
#include "support/TestApp.h"
#include "update/FakeEchoClient.h"
#include "update/FakeLauncher.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

namespace {

constexpr int listenMs = 120;

Dcp::Device device(quint8 last, const QString &name)
{
    Dcp::Device result;
    result.mac = fakeMac(last);
    result.stationName = name;
    result.typeOfStation = QStringLiteral("GX40215");
    result.ip = Dcp::IpSuite{0x0A010000u + last, 0xFFFF0000u, 0};
    result.vendorId = 0x0123;
    result.deviceId = 0x0400;
    return result;
}

// The window on a fresh application folder over a segment of two devices.
struct Fixture
{
    Fixture()
        : context(dir.path())
        , network(segment)
    {
        context.strings().Load_Default_Strings();
        segment.devices = {device(1, QStringLiteral("plc-1")), device(2, QStringLiteral("plc-2"))};
        window = std::make_unique<TFDcp>(context, prompter, network, nullptr, listenMs);
    }

    void openAndWaitForList()
    {
        window->show();
        QTRY_VERIFY(list()->topLevelItemCount() > 0 && !window->isBusy());
    }

    template <typename T> T *child(const char *name) const
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        Q_ASSERT(found);
        return found;
    }
    QTreeWidget *list() const { return child<QTreeWidget>("LV_Devices"); }
    QString status() const { return child<QLabel>("L_Status")->text(); }
    void click(const char *button) const { QTest::mouseClick(child<ImageButton>(button), Qt::LeftButton); }
    // The frames sent after the Identify of the opening.
    QList<QByteArray> setsSent() const { return segment.sent.mid(1); }

    QTemporaryDir dir;
    AppContext context;
    FakePrompter prompter;
    FakeSegment segment;
    FakeNetwork network;
    std::unique_ptr<TFDcp> window;
};

// Fills the setting dialog the next click opens, then presses OK, or Enter in
// its last field.
void answerSettingDialog(const QStringList &texts, bool permanent, bool byEnter = false)
{
    QTimer::singleShot(0, [texts, permanent, byEnter] {
        auto *dialog = qobject_cast<TFDcpSetting *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        for (int i = 0; i < texts.size(); ++i) {
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("E_Field%1").arg(i + 1));
            edit->selectAll();
            QTest::keyClicks(edit, texts[i]);
        }
        dialog->findChild<QCheckBox *>(QStringLiteral("CB_Permanent"))->setChecked(permanent);
        if (byEnter)
            QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("E_Field%1").arg(texts.size())),
                            Qt::Key_Return);
        else
            QTest::mouseClick(dialog->findChild<ImageButton *>(QStringLiteral("Btn_OK")), Qt::LeftButton);
    });
}

} // namespace

class TestUDcp : public TestCase
{
    Q_OBJECT

private slots:
    void opensWithTheDevicesFound();
    void staysResponsiveWhileListening();
    void flashesTheSelectedDevice();
    void setsNameAndShowsIt();
    void setsIpSuite();
    void reportsWhatStopsASetting_data();
    void reportsWhatStopsASetting();
    void commissionsFromTheConfiguration();
    void saysWhyTheNetworkCannotBeUsed();
    void handsBackTheChosenAddress();
    void reachedFromTheMainWindowAndUpdateDevice();
};

void TestUDcp::opensWithTheDevicesFound()
{
    Fixture f;
    f.openAndWaitForList();
    QCOMPARE(f.list()->topLevelItemCount(), 2);
    const QTreeWidgetItem *first = f.list()->topLevelItem(0);
    QCOMPARE(QStringList({first->text(0), first->text(1), first->text(2), first->text(3)}),
             QStringList({"plc-1", "10.1.0.1", "02:00:00:00:00:01", "GX40215 (0123:0400)"}));
    QCOMPARE(f.status(), QStringLiteral("Devices found: 2"));
    QCOMPARE(f.network.openedOn, QStringList{"veth0"});
    QVERIFY(!f.child<ImageButton>("Btn_Use_Address")->isVisible());
}

void TestUDcp::staysResponsiveWhileListening()
{
    Fixture f;
    f.segment.devices.clear();
    f.window->show();
    bool firedWhileBusy = false;
    QTimer::singleShot(
        20, [&] { firedWhileBusy = f.window->isBusy() && !f.child<ImageButton>("Btn_Refresh")->isEnabled(); });
    // The timer fires inside the listening, which processes events between its slices.
    QTRY_VERIFY(firedWhileBusy);
    QTRY_VERIFY(!f.window->isBusy());
    QCOMPARE(f.status(), QStringLiteral("Devices found: 0"));
    QVERIFY(!f.child<ImageButton>("Btn_Flash")->isEnabled());
}

void TestUDcp::flashesTheSelectedDevice()
{
    Fixture f;
    f.openAndWaitForList();
    f.list()->setCurrentItem(f.list()->topLevelItem(1));
    f.click("Btn_Flash");
    QCOMPARE(f.setsSent().size(), 1);
    const QByteArray sent = f.setsSent()[0];
    QCOMPARE(sent.left(6).toHex(), QByteArray("020000000002"));
    QCOMPARE(sent.mid(26, 8).toHex(), QByteArray("0503000400000100")); // Control/Signal, flash once
    QCOMPARE(f.status(), QStringLiteral("The LED of the device flashes."));
    QVERIFY(f.prompter.boxes.isEmpty());
}

void TestUDcp::setsNameAndShowsIt()
{
    Fixture f;
    f.openAndWaitForList();
    answerSettingDialog({"line-1"}, false);
    f.click("Btn_Set_Name");
    QCOMPARE(f.setsSent().size(), 1);
    const QByteArray sent = f.setsSent()[0];
    QCOMPARE(sent.mid(26, 6).toHex(), QByteArray("020200080000")); // name of station, length 8, temporary
    QCOMPARE(sent.mid(32, 6), QByteArray("line-1"));
    QCOMPARE(f.list()->topLevelItem(0)->text(0), QStringLiteral("line-1"));
    QCOMPARE(f.list()->currentItem(), f.list()->topLevelItem(0));
    QCOMPARE(f.status(), QStringLiteral("The device took the setting."));
}

void TestUDcp::setsIpSuite()
{
    Fixture f;
    f.openAndWaitForList();
    answerSettingDialog({"192.168.3.20", "255.255.255.0", "192.168.3.1"}, true, true);
    f.click("Btn_Set_IP");
    QCOMPARE(f.setsSent().size(), 1);
    QCOMPARE(f.setsSent()[0].mid(26, 18).toHex(), QByteArray("0102000e0001c0a80314ffffff00c0a80301"));
    QCOMPARE(f.list()->topLevelItem(0)->text(1), QStringLiteral("192.168.3.20"));
}

void TestUDcp::reportsWhatStopsASetting_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint8>("blockError");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused by the device")
        << "line-1" << quint8(6) << 1
        << "The device could not be set up: the device 02:00:00:00:00:01 refused to take the name of station "
           "\"line-1\": in operation, set not possible";
    QTest::newRow("no valid name")
        << "Line_1" << quint8(0) << 0
        << "The device could not be set up: not a valid PROFINET name of station: it holds \"L\"; labels take only "
           "a-z, 0-9 and \"-\"";
}

void TestUDcp::reportsWhatStopsASetting()
{
    QFETCH(QString, name);
    QFETCH(quint8, blockError);
    QFETCH(int, sent);
    QFETCH(QString, message);
    Fixture f;
    f.segment.blockErrors.insert(QStringLiteral("02:00:00:00:00:01"), blockError);
    f.openAndWaitForList();
    answerSettingDialog({name}, true);
    f.click("Btn_Set_Name");
    QCOMPARE(f.setsSent().size(), sent);
    QCOMPARE(f.prompter.texts(), QStringList{message});
    QCOMPARE(f.list()->topLevelItem(0)->text(0), QStringLiteral("plc-1"));
}

void TestUDcp::commissionsFromTheConfiguration()
{
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("PROJECTS/Line 1/bin")));
    f.context.activateConfiguration(QStringLiteral("Line 1"));
    ParGenValues values;
    values.stationName = QStringLiteral("gw-line1");
    values.ip4 = QStringLiteral("11");
    QVERIFY(ParGenDocument::save(f.context.parGenPath(), values));
    f.openAndWaitForList();
    f.list()->setCurrentItem(f.list()->topLevelItem(1));
    f.prompter.questionAnswers = {true};
    f.click("Btn_Commission");
    QCOMPARE(f.prompter.texts(),
             QStringList{"Give the selected device the name of station and IP address of the configuration Line 1?"});
    QCOMPARE(f.setsSent().size(), 2);
    QCOMPARE(f.setsSent()[0].mid(26, 14).toHex(), QByteArray("0202000a0001") + QByteArray("gw-line1").toHex());
    QCOMPARE(f.setsSent()[1].mid(26, 18).toHex(), QByteArray("0102000e0001c0a8000bffffff0000000000"));
    const QTreeWidgetItem *row = f.list()->topLevelItem(1);
    QCOMPARE(QStringList({row->text(0), row->text(1)}), QStringList({"gw-line1", "192.168.0.11"}));
}

void TestUDcp::saysWhyTheNetworkCannotBeUsed()
{
    Fixture f;
    f.segment.refuseOpen = true;
    f.window->show();
    QTRY_COMPARE(f.prompter.texts(), QStringList{"The network cannot be used: no permission for veth0"});
    QCOMPARE(f.status(), QStringLiteral("The network cannot be used: no permission for veth0"));
    QCOMPARE(f.list()->topLevelItemCount(), 0);
}

void TestUDcp::handsBackTheChosenAddress()
{
    Fixture f;
    f.window->setAddressPicking(true);
    f.openAndWaitForList();
    QVERIFY(f.child<ImageButton>("Btn_Use_Address")->isVisible());
    f.list()->setCurrentItem(f.list()->topLevelItem(1));
    f.click("Btn_Use_Address");
    QCOMPARE(f.window->result(), int(QDialog::Accepted));
    QCOMPARE(f.window->pickedAddress(), QStringLiteral("10.1.0.2"));
}

void TestUDcp::reachedFromTheMainWindowAndUpdateDevice()
{
    Fixture f;
    FakeEchoClient echo;
    FakeLauncher launcher;
    TFTalveroneFirmWare window(f.context, {f.prompter, [] { return false; }, &echo, &launcher, &f.network});
    QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("PROJECTS/Plant1/bin")));
    f.context.activateConfiguration(QStringLiteral("Plant1"));

    QString opened;
    TestUi::onNextModal([&opened](QDialog *dialog) { opened = dialog->objectName(); });
    TestUi::click(window.findChild<ImageButton *>(QStringLiteral("Btn_Find_Devices")));
    QCOMPARE(opened, QStringLiteral("FDcp"));

    // Update Device's Find… opens the same window, which hands back the chosen address.
    TestUi::onNextModal([](QDialog *updateDevice) {
        TestUi::onNextModal([](QDialog *finder) {
            auto *list = finder->findChild<QTreeWidget *>(QStringLiteral("LV_Devices"));
            QTRY_COMPARE(list->topLevelItemCount(), 2);
            list->setCurrentItem(list->topLevelItem(1));
            TestUi::click(finder->findChild<ImageButton *>(QStringLiteral("Btn_Use_Address")));
        });
        TestUi::click(updateDevice->findChild<ImageButton *>(QStringLiteral("Btn_Find")));
        QStringList octets;
        for (int i = 1; i <= 4; ++i)
            octets << updateDevice->findChild<QLineEdit *>(QStringLiteral("E_IP%1").arg(i))->text();
        QCOMPARE(octets, QStringList({"10", "1", "0", "2"}));
        updateDevice->reject();
    });
    TestUi::click(window.findChild<ImageButton *>(QStringLiteral("Btn_CreateBin")));
}

QTEST_MAIN(TestUDcp)
#include "tst_udcp.moc"
