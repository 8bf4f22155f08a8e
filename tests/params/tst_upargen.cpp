/*
 * Drives the communication settings dialog TFParGen through its own widgets and checks what it
 * displays, which message boxes it asks for and what ends up in ParGen.xml. Tests build a Fixture,
 * which gives them a temporary application folder, a context with P1 active and a dialog that is
 * not yet shown. They write the file first if they need one, then open the dialog, change controls
 * and press OK or Cancel; a file written after opening would come too late to be loaded. Message
 * boxes go to a FakePrompter, whose record the tests count and compare. Slots ending in _data fill
 * the rows that the slot of the same name fetches by column name.
 */
#include "params/UParGen.h"

#include "common/ImageButton.h"
#include "common/XmlValues.h"
#include "context/AppContext.h"
#include "context/WriterLock.h"
#include "params/ParGenAssignment.h"
#include "params/StationNameEdit.h"
#include "shell/UTalveroneFirmWare.h"
#include "support/FakePrompter.h"
#include "support/FileSizeLimit.h"
#include "support/TestApp.h"
#include "support/UnreadableFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <memory>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Relative to the application folder, as dir.write, dir.read and dir.exists take it. storedText
// needs the full path, so its callers pass this through dir.filePath. It names P1, the
// configuration that Fixture activates.
const QString parGenFile = QStringLiteral("PROJECTS/P1/ParGen.xml");

// A fresh application folder with the active configuration P1 and a new dialog.
struct Fixture
{
    // The order of these members matters. The context is built from the folder's path, and the
    // dialog is given the context and the prompter. Members are destroyed in reverse, so the
    // dialog goes first, while both still exist, and the folder goes last.
    TestAppDir dir;
    AppContext context{dir.path()};
    FakePrompter prompter;
    std::unique_ptr<TFParGen> dialog;

    Fixture()
    {
        // The texts are loaded before the dialog is built, so the captions checked right after
        // creation are the default ones.
        context.strings().Load_Default_Strings();
        // Creating bin also creates P1 above it, but no ParGen.xml. A test that writes nothing
        // therefore opens the dialog in the "no file" case.
        dir.mkpath(QStringLiteral("PROJECTS/P1/bin"));
        context.activateConfiguration(QStringLiteral("P1"));
        dialog = std::make_unique<TFParGen>(context, prompter);
    }

    // Without a type argument this gives a plain QWidget, which is enough for clicking, geometry
    // and visibility. Callers name a type when they need its members.
    template <typename T = QWidget> T *child(const QString &name) const
    {
        return TestUi::control<T>(dialog.get(), name);
    }
    QLineEdit *edit(const QString &name) const { return child<QLineEdit>(name); }

    void writeParGen(const QByteArray &bytes) const { dir.write(parGenFile, bytes); }
    QByteArray parGen() const { return dir.read(parGenFile); }

    // Shows the dialog without waiting for it to become the active window. That is enough for
    // clicks and for values set from code; tests that depend on the keyboard focus use openActive.
    void open() const { dialog->show(); }
    void openActive() const
    {
        dialog->show();
        // Focus given to a child of an inactive window is only remembered, and
        // QApplication::focusWidget() does not report it yet. Activation may arrive later through
        // the event loop, hence the wait, and a failure here stops a focus test from giving a
        // misleading result.
        QApplication::setActiveWindow(dialog.get());
        if (!QTest::qWaitForWindowActive(dialog.get()))
            TestUi::fail(QStringLiteral("the dialog did not become active"));
    }
    void clickOk() const { TestUi::click(child(QStringLiteral("Btn_OK"))); }
    void clickCancel() const { TestUi::click(child(QStringLiteral("Btn_Cancel"))); }

    // "name=value;name=value": texts of edits, indexes of lists, "1" ticks a box.
    void enter(const QString &entries) const
    {
        // Entries are applied from left to right. Skipping empty parts makes an empty string a
        // valid "change nothing", which the "defaults" row of validation uses.
        for (const QString &entry : entries.split(u';', Qt::SkipEmptyParts)) {
            // The name is the text before the first "=", and the value is the rest, untrimmed.
            // "E_IP1= 7" gives E_IP1 and " 7" with its blank, and "E_IP4=" gives an empty value
            // that clears the field.
            const QString name = entry.section(u'=', 0, 0);
            const QString value = entry.section(u'=', 1);
            QWidget *control = child(name);
            // The control's class decides how the value is read. For a list it is an index, so
            // "CB_Baud_Modbus_Slave=-1" leaves nothing selected. What is neither an edit nor a
            // list is taken to be a check box.
            if (auto *lineEdit = qobject_cast<QLineEdit *>(control))
                lineEdit->setText(value);
            else if (auto *list = qobject_cast<QComboBox *>(control))
                list->setCurrentIndex(value.toInt());
            else
                qobject_cast<QCheckBox *>(control)->setChecked(value == QLatin1String("1"));
        }
    }
};

// What a person sees in a control.
QString shown(const QWidget *control)
{
    if (const auto *lineEdit = qobject_cast<const QLineEdit *>(control))
        return lineEdit->text();
    if (const auto *list = qobject_cast<const QComboBox *>(control))
        return list->currentText();
    // Has to come before the test for QAbstractButton, from which QCheckBox derives; otherwise the
    // state of the tick would be lost from the text.
    if (const auto *box = qobject_cast<const QCheckBox *>(control))
        return box->text() + (box->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]"));
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *group = qobject_cast<const QGroupBox *>(control))
        return group->title();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    // A control of a kind not handled above reads as empty text.
    return QString();
}

// Reads the file from disk again, so it sees what was really saved and not what the dialog holds.
// A file that is absent or cannot be parsed gives "<no file>", and an absent element gives
// "<missing>". An element that is present but empty gives "", so a test can tell an emptied field
// from one that was not written.
QString storedText(const QString &path, const QString &element)
{
    const Result<XmlFile> file = XmlValues::readFile(path);
    return file && file->exists ? file->values.text(element).value_or(QStringLiteral("<missing>"))
                                : QStringLiteral("<no file>");
}

// Valid values that differ from every default.
ParGenValues savedValues()
{
    ParGenValues v;
    v.ip1 = "10", v.ip2 = "11", v.ip3 = "12", v.ip4 = "13";
    v.subnetMask1 = "255", v.subnetMask2 = "254", v.subnetMask3 = "253", v.subnetMask4 = "252";
    v.gateway1 = "1", v.gateway2 = "2", v.gateway3 = "3", v.gateway4 = "4";
    // With the gateway switched on, OK checks the four gateway octets too, so they must stay
    // within 0 to 255 for tests that save these values.
    v.gatewayEnabled = true;
    v.stationName = "plc-a";
    v.bytesIn = "100", v.bytesOut = "200";
    // These are indexes into the lists, not the values shown: serial 1 is RS485, baud rate 3 is
    // 9600, parity 2 is EVEN and stop bits 0 is "1 Stop Bit". Stop bits must stay 0 here, because
    // OK refuses two stop bits together with ODD or EVEN.
    v.serial = 1, v.baudRate = 3, v.parity = 2, v.stopBits = 0;
    v.slaveId = "17";
    // Opening without a file ticks this box, so a cleared box shows that the value came from the
    // file.
    v.readInputRegisters = false;
    return v;
}

} // namespace

// QtTest finds the tests through the private slots and runs them in the order of their
// declaration, so a new test has to be declared here as well as defined. A slot with the suffix
// _data does not count as a test; it runs first to supply the rows of its namesake.
class tst_UParGen : public TestCase
{
    Q_OBJECT

private slots:
    void controlsAtCreation_data();
    void controlsAtCreation();
    void listsOfferFixedEntries();
    void languageChangeKeepsEntries();
    void layouts_data();
    void layouts();
    void dotKeyMovesAlongAddressFields_data();
    void dotKeyMovesAlongAddressFields();
    void fieldsTakeAnyCharacter();
    void stationNameTyping_data();
    void stationNameTyping();
    void pastedTextLosesWhatXmlCannotHold_data();
    void pastedTextLosesWhatXmlCannotHold();
    void showsEveryElementAndWritesItBack();
    void loadingDefaults_data();
    void loadingDefaults();
    void listIndexOutsideItsListSavedAsMinusOne();
    void validation_data();
    void validation();
    void cancel_data();
    void cancel();
    void keysNeverCloseNorSave();
    void wheelChangesOnlyTheFocusedList();
    void malformedFileAtFirstOpening();
    void unreadableFileOpensWithItsOwnDefaults_data();
    void unreadableFileOpensWithItsOwnDefaults();
    void failingWrite_data();
    void failingWrite();
    void anotherWriterKeepsTheFolder();
    void fieldsKeepTheValueLimit();
    void windowIsCentredAndNeverAboveTheScreen();
    void stepTwoOpensTheDialog();
};

// The rows describe the dialog as constructed, before an opening loads values. Positions are
// relative to the named parent, which is a group, the title panel or the dialog itself.
void tst_UParGen::controlsAtCreation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry"); // width and height 0: a label sized to its text
    QTest::addColumn<QString>("content");

    const QString profinet = QStringLiteral("GB_PROFINET");
    const QString modbus = QStringLiteral("GB_Modbus_Slave");
    const QString dialog = QStringLiteral("FParGen");
    // The control's name serves as the row's tag and as its first column, so a failure report
    // names the control directly.
    auto row = [](const char *name, const QString &parent, QRect geometry, const QString &content) {
        QTest::newRow(name) << QString::fromLatin1(name) << parent << geometry << content;
    };
    row("L_SW_Code", QStringLiteral("P_Title"), QRect(16, 8, 0, 0), "CX40215");
    row("L_SW_Desc", QStringLiteral("P_Title"), QRect(16, 42, 0, 0), "Set Communication Setting");
    row("GB_PROFINET", dialog, QRect(8, 70, 296, 346), " PROFINET ");
    row("L_PROFINET_IP_Add", profinet, QRect(16, 24, 0, 0), "IP ADDRESS");
    row("E_IP1", profinet, QRect(16, 43, 60, 21), "192");
    row("E_IP2", profinet, QRect(82, 43, 60, 21), "168");
    row("E_IP3", profinet, QRect(148, 43, 60, 21), "0");
    row("E_IP4", profinet, QRect(214, 43, 60, 21), "5");
    row("dot_IP1", profinet, QRect(77, 46, 0, 0), ".");
    row("dot_IP3", profinet, QRect(209, 46, 0, 0), ".");
    row("L_PROFINET_Subnet_Mask", profinet, QRect(16, 79, 0, 0), "SUBNET Mask");
    row("E_SM1", profinet, QRect(16, 98, 60, 21), "255");
    row("E_SM2", profinet, QRect(82, 98, 60, 21), "255");
    row("E_SM3", profinet, QRect(148, 98, 60, 21), "255");
    row("E_SM4", profinet, QRect(214, 98, 60, 21), "0");
    row("dot_SM2", profinet, QRect(143, 101, 0, 0), ".");
    row("CB_EN_GAT", profinet, QRect(16, 134, 97, 17), "GATEWAY [ ]");
    row("E_GAT1", profinet, QRect(16, 154, 60, 21), "192");
    row("E_GAT2", profinet, QRect(82, 154, 60, 21), "168");
    row("E_GAT3", profinet, QRect(148, 154, 60, 21), "0");
    row("E_GAT4", profinet, QRect(214, 154, 60, 21), "1");
    row("dot_GAT1", profinet, QRect(77, 157, 0, 0), ".");
    row("L_PROFINET_Port", profinet, QRect(16, 191, 0, 0), "Port");
    row("E_PORT", profinet, QRect(82, 188, 192, 21), "34964");
    row("L_PROFINET_Name_Station", profinet, QRect(16, 223, 0, 0), "PROFINET Name of Station");
    row("E_Profinet_Name_Station", profinet, QRect(16, 242, 258, 21), "devicename1");
    row("L_PROFINET_Byte_IN", profinet, QRect(16, 279, 0, 0), "Number Byte IN");
    // "0" is what the field holds before the first opening. Once opened without a stored value it
    // shows 512, as loadingDefaults checks.
    row("E_NB_IN_PROFINET", profinet, QRect(147, 276, 126, 21), "0");
    row("L_PROFINET_Byte_OUT", profinet, QRect(16, 313, 0, 0), "Number Byte Out");
    row("E_NB_OUT_PROFINET", profinet, QRect(147, 310, 126, 21), "0");
    // Only the collapse buttons are listed. Their counterparts for expanding are hidden while the
    // groups stand expanded, and the test requires the control of a row to be visible.
    row("Btn_PROFINET_Collapse", profinet, QRect(280, 10, 11, 11), "");
    row("GB_Modbus_Slave", dialog, QRect(8, 422, 296, 226), " Modbus Slave ");
    row("L_ModSlave_Serial", modbus, QRect(16, 24, 0, 0), "Serial");
    row("CB_Serial_Modbus_Slave", modbus, QRect(82, 21, 192, 22), "RS232");
    row("L_ModSlave_Baud", modbus, QRect(16, 58, 0, 0), "Baudrate");
    row("CB_Baud_Modbus_Slave", modbus, QRect(82, 55, 192, 22), "115200");
    row("L_ModSlave_Par", modbus, QRect(16, 92, 0, 0), "Parity");
    row("CB_Par_Modbus_Slave", modbus, QRect(82, 89, 192, 22), "NONE");
    row("L_ModSlave_StopBits", modbus, QRect(16, 126, 0, 0), "Stop Bits");
    row("CB_Stop_Modbus_Slave", modbus, QRect(82, 123, 192, 22), "1 Stop Bit");
    row("L_ModSlave_IDDev", modbus, QRect(16, 160, 0, 0), "ID Device");
    // As with the byte counts, this is the text before loading. OK would refuse 0 as a slave
    // address, and an opening without a stored value replaces it with 10.
    row("E_ID_Modbus_Slave", modbus, QRect(82, 157, 192, 21), "0");
    row("CB_Read_IR", modbus, QRect(16, 194, 261, 17), "Read with Input Register / Status Function [ ]");
    row("Btn_Modbus_Slave_Collapse", modbus, QRect(280, 10, 11, 11), "");
    row("Btn_OK", dialog, QRect(68, 661, 112, 28), "OK");
    row("Btn_Cancel", dialog, QRect(192, 661, 112, 28), "Cancel");
}

void tst_UParGen::controlsAtCreation()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, content);

    Fixture f;
    const QWidget *control = f.child(name);
    // The scroll area the groups stand in lays them out when the dialog shows.
    if (qobject_cast<const QGroupBox *>(control))
        f.open();
    // Where it stands in the group or the dialog, whatever lies between (the
    // groups stand in a scroll area).
    const QWidget *holder = parent == f.dialog->objectName() ? f.dialog.get() : f.child(parent);
    // Has to be checked before mapTo, which requires the holder to be an ancestor of the control.
    QVERIFY(holder->isAncestorOf(control));
    QCOMPARE(control->mapTo(holder, QPoint(0, 0)), geometry.topLeft());
    // A width of 0 in the row marks a label without a fixed size. Its width depends on the font,
    // so it is compared with its own size hint instead of with numbers.
    if (geometry.width() > 0)
        QCOMPARE(control->size(), geometry.size());
    else
        QCOMPARE(control->size(), control->sizeHint());
    QCOMPARE(shown(control), content);
    // isVisibleTo tells whether the control would be visible if the dialog were shown. isVisible
    // would be false here for the rows in which the dialog has not been opened.
    QVERIFY(control->isVisibleTo(f.dialog.get()));
}

void tst_UParGen::listsOfferFixedEntries()
{
    Fixture f;
    // The order of the entries is part of the file format, because ParGen.xml stores the index and
    // not the text. An entry inserted in the middle would change the meaning of files already
    // saved: baud rate index 3 must remain 9600.
    const QList<QPair<QString, QStringList>> lists = {
        {"CB_Serial_Modbus_Slave", {"RS232", "RS485"}},
        {"CB_Baud_Modbus_Slave",
         {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400", "460800"}},
        {"CB_Par_Modbus_Slave", {"NONE", "ODD", "EVEN"}},
        {"CB_Stop_Modbus_Slave", {"1 Stop Bit", "2 Stop Bits"}},
    };
    for (const auto &[name, entries] : lists) {
        const QComboBox *list = f.child<QComboBox>(name);
        QVERIFY(!list->isEditable());
        QStringList shownEntries;
        for (int i = 0; i < list->count(); ++i)
            shownEntries.append(list->itemText(i));
        QCOMPARE(shownEntries, entries);
    }
    // The port is displayed but cannot be edited; showsEveryElementAndWritesItBack covers what
    // happens when the file holds another number.
    QVERIFY(!f.edit("E_PORT")->isEnabled());
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Set Communication"));
    QCOMPARE(f.dialog->size(), QSize(312, 702));
    QCOMPARE(f.child("Btn_PROFINET_Collapse")->toolTip(), QStringLiteral("Collapse"));
    // The button is hidden at this point, yet it must already carry its hint for the moment its
    // group is collapsed.
    QCOMPARE(f.child("Btn_Modbus_Slave_Expande")->toolTip(), QStringLiteral("Expand"));
}

void tst_UParGen::languageChangeKeepsEntries()
{
    Fixture f;
    f.open();
    // An unsaved entry made before the switch, so that the end of the test can show whether it and
    // the changed state survive.
    f.edit("E_IP1")->setText("7");
    // Replaces four of the texts, one each for the window title, a label, a check box and a button
    // hint, to cover the different places in which Set_Lang puts a text.
    f.context.strings().applyLanguageText(QStringLiteral("STR86 = Kommunikation\nSTR121 = Seriell\n"
                                                         "STR968 = Eingangsregister\nSTR979 = Aufklappen\n"));
    // Called on the open dialog, because applying the language text changes the string table and
    // the captions follow when Set_Lang runs.
    f.dialog->Set_Lang();
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Kommunikation"));
    QCOMPARE(shown(f.child("L_ModSlave_Serial")), QStringLiteral("Seriell"));
    QCOMPARE(f.child<QCheckBox>("CB_Read_IR")->text(), QStringLiteral("Eingangsregister"));
    QCOMPARE(f.child("Btn_PROFINET_Expande")->toolTip(), QStringLiteral("Aufklappen"));
    // Set_Lang must not load the file again or write defaults into the fields: the 7 stays, and
    // the dialog still counts as changed.
    QCOMPARE(f.edit("E_IP1")->text(), QStringLiteral("7"));
    QVERIFY(f.dialog->isChanged());
}

void tst_UParGen::layouts_data()
{
    QTest::addColumn<bool>("profinetExpanded");
    QTest::addColumn<bool>("modbusExpanded");
    QTest::addColumn<int>("profinetHeight");
    QTest::addColumn<int>("modbusTop");
    QTest::addColumn<int>("modbusHeight");
    QTest::addColumn<int>("buttonsTop");
    QTest::addColumn<int>("clientHeight");
    // The numbers follow from one another. The first group starts at 70, the second 6 below its
    // end, the buttons 13 below that, and the window ends 41 below the top of the buttons:
    // 70+346+6=422, 422+226+13=661, 661+41=702. A collapsed group is 26 high, so with PROFINET
    // collapsed the sums are 70+26+6=102, 102+226+13=341 and 341+41=382.
    QTest::newRow("both expanded") << true << true << 346 << 422 << 226 << 661 << 702;
    QTest::newRow("PROFINET collapsed") << false << true << 26 << 102 << 226 << 341 << 382;
    QTest::newRow("Modbus collapsed") << true << false << 346 << 422 << 26 << 461 << 502;
    QTest::newRow("both collapsed") << false << false << 26 << 102 << 26 << 141 << 182;
}

void tst_UParGen::layouts()
{
    QFETCH(bool, profinetExpanded);
    QFETCH(bool, modbusExpanded);
    QFETCH(int, profinetHeight);
    QFETCH(int, modbusTop);
    QFETCH(int, modbusHeight);
    QFETCH(int, buttonsTop);
    QFETCH(int, clientHeight);

    // The calculation is checked by itself first. If this passes and the window check below fails,
    // the fault lies in applying the layout and not in its numbers.
    const TFParGen::Layout layout = TFParGen::layoutFor(profinetExpanded, modbusExpanded);
    QCOMPARE(layout.profinetHeight, profinetHeight);
    QCOMPARE(layout.modbusTop, modbusTop);
    QCOMPARE(layout.modbusHeight, modbusHeight);
    QCOMPARE(layout.buttonsTop, buttonsTop);
    QCOMPARE(layout.clientHeight, clientHeight);

    Fixture f;
    f.open();
    if (!profinetExpanded)
        TestUi::click(f.child("Btn_PROFINET_Collapse"));
    if (!modbusExpanded)
        TestUi::click(f.child("Btn_Modbus_Slave_Collapse"));

    // Used for the first opening and again after reopening. A QCOMPARE that fails inside the
    // lambda leaves only the lambda; the failure is still recorded for the row.
    auto checkWindow = [&] {
        // The groups stand in a scroll area; on a screen this large nothing scrolls.
        const auto inDialog = [&](const QWidget *group) {
            // The group's own geometry is relative to its parent inside the scroll area, so its
            // position is mapped to the dialog before it is compared with the layout.
            return QRect(group->mapTo(f.dialog.get(), QPoint(0, 0)), group->size());
        };
        QCOMPARE(inDialog(f.child("GB_PROFINET")), QRect(8, 70, 296, profinetHeight));
        QCOMPARE(inDialog(f.child("GB_Modbus_Slave")), QRect(8, modbusTop, 296, modbusHeight));
        QCOMPARE(f.child("Btn_OK")->geometry(), QRect(68, buttonsTop, 112, 28));
        QCOMPARE(f.child("Btn_Cancel")->geometry(), QRect(192, buttonsTop, 112, 28));
        QCOMPARE(f.dialog->size(), QSize(312, clientHeight));
        // Each group shows exactly one of its two buttons, and the controls inside it are hidden
        // while it is collapsed, not just cut off by the smaller height.
        QCOMPARE(f.child("Btn_PROFINET_Collapse")->isVisible(), profinetExpanded);
        QCOMPARE(f.child("Btn_PROFINET_Expande")->isVisible(), !profinetExpanded);
        QCOMPARE(f.child("L_PROFINET_IP_Add")->isVisible(), profinetExpanded);
        QCOMPARE(f.child("Btn_Modbus_Slave_Collapse")->isVisible(), modbusExpanded);
        QCOMPARE(f.child("Btn_Modbus_Slave_Expande")->isVisible(), !modbusExpanded);
        QCOMPARE(f.child("L_ModSlave_Serial")->isVisible(), modbusExpanded);
        QCOMPARE(f.child("CB_Serial_Modbus_Slave")->isVisible(), modbusExpanded);
    };
    checkWindow();
    // Collapsing changes the view and not the settings. If it counted as a change, the Cancel
    // below would ask a question, and the prompter's record would no longer be empty.
    QVERIFY(!f.dialog->isChanged());

    // The states outlive the opening.
    f.clickCancel();
    QVERIFY(!f.dialog->isVisible());
    QVERIFY(f.prompter.boxes.isEmpty());
    // The same dialog object is shown again, so this proves that loading the values at an opening
    // leaves the collapsed state alone.
    f.open();
    checkWindow();

    // Expanding both gives back the full dialog.
    if (!profinetExpanded)
        TestUi::click(f.child("Btn_PROFINET_Expande"));
    if (!modbusExpanded)
        TestUi::click(f.child("Btn_Modbus_Slave_Expande"));
    QCOMPARE(f.dialog->size(), QSize(312, 702));
    QVERIFY(f.child("L_PROFINET_IP_Add")->isVisible());
    QVERIFY(f.child("CB_Serial_Modbus_Slave")->isVisible());
}

void tst_UParGen::dotKeyMovesAlongAddressFields_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("IP1") << "E_IP1"
                         << "E_IP2";
    QTest::newRow("IP3") << "E_IP3"
                         << "E_IP4";
    // The three addresses form one chain: IP1 to IP4, then SM1 to SM4, then GAT1 to GAT4. This row
    // and the one for SM4 cover the steps from one address to the next.
    QTest::newRow("IP4 to mask") << "E_IP4"
                                 << "E_SM1";
    QTest::newRow("SM2") << "E_SM2"
                         << "E_SM3";
    QTest::newRow("SM4 to gateway") << "E_SM4"
                                    << "E_GAT1";
    QTest::newRow("GAT3") << "E_GAT3"
                          << "E_GAT4";
    // The chain does not wrap around: at its end the dot is swallowed and the focus stays.
    QTest::newRow("GAT4 stays") << "E_GAT4"
                                << "E_GAT4";
}

void tst_UParGen::dotKeyMovesAlongAddressFields()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    Fixture f;
    f.openActive();
    // The texts of all the edits are recorded, not just the two involved, so a dot that lands in
    // another field is noticed too.
    QStringList before;
    const QList<QLineEdit *> edits = f.dialog->findChildren<QLineEdit *>();
    for (const QLineEdit *edit : edits)
        before.append(edit->text());

    QLineEdit *start = f.edit(from);
    start->setFocus();
    // Puts the cursor at the end with nothing selected. A dot that got through would then be added
    // to the text and show up in the comparison.
    start->end(false);
    QTest::keyClick(start, Qt::Key_Period, Qt::NoModifier);
    // The gateway rows pass with the gateway box clear, so its fields must be able to take the
    // focus even then.
    QCOMPARE(QApplication::focusWidget(), f.edit(to));

    QStringList after;
    for (const QLineEdit *edit : edits)
        after.append(edit->text());
    QCOMPARE(after, before);
    QVERIFY(!f.dialog->isChanged());
}

void tst_UParGen::fieldsTakeAnyCharacter()
{
    Fixture f;
    f.openActive();
    for (const char *name : {"E_IP2", "E_NB_IN_PROFINET", "E_ID_Modbus_Slave"}) {
        QLineEdit *edit = f.edit(name);
        edit->setFocus();
        // With everything selected, the first key replaces the old text, so the field ends up
        // holding just the typed characters.
        edit->selectAll();
        QTest::keyClicks(edit, "x1 -$");
        // Typing is not filtered in these fields; wrong content is caught when OK is pressed.
        QCOMPARE(edit->text(), QStringLiteral("x1 -$"));
    }
    QVERIFY(f.dialog->isChanged());
    f.clickOk();
    // Three fields now hold the same invalid text, but a single message appears. Checking stops at
    // the first problem, and IP address 2 comes before the slave address and the byte counts.
    QCOMPARE(f.prompter.texts(), QStringList{"Error PROFINET!! IP Address 2 must be between 0 and 255"});
}

void tst_UParGen::stationNameTyping_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // Forty characters, more than the 31 that typing allows, with capitals among them. It shows
    // that neither the limit nor the lower-casing is applied to a name that comes from the file.
    const QString forty = QStringLiteral("AbcdefghijKlmnopqrstUvwxyz0123Z456789012");
    QTest::newRow("letters lower-cased") << ""
                                         << "Plc-A1"
                                         << "plc-a1";
    QTest::newRow("appended to the default") << "devicename1"
                                             << "X"
                                             << "devicename1x";
    QTest::newRow("stops at 31") << ""
                                 << "abcdefghijklmnopqrstuvwxyz0123456789"
                                 << "abcdefghijklmnopqrstuvwxyz01234";
    // Only the typed character is lower-cased: "DevName" followed by "X" gives "DevNamex".
    QTest::newRow("stored mixed case kept") << "DevName"
                                            << "X"
                                            << "DevNamex";
    QTest::newRow("stored 40 shown whole, no typing") << forty << "xyz" << forty;
}

void tst_UParGen::stationNameTyping()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Fixture f;
    // Just the name is stored, so the other settings take their defaults, which pass the checks
    // made by OK. With an empty name the element is present but empty, and the field must show it
    // empty instead of falling back to the default name.
    f.writeParGen(QStringLiteral("<Par_Gen><PROFINET_NAME_STA>%1</PROFINET_NAME_STA></Par_Gen>").arg(stored).toUtf8());
    f.openActive();
    QLineEdit *edit = f.edit("E_Profinet_Name_Station");
    QCOMPARE(edit->text(), stored);

    edit->setFocus();
    edit->end(false);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), expected);
    // Deleting must work even when the text is longer than typing allows: the stored name of 40
    // characters becomes 39.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), expected.chopped(1));

    // Saving keeps the name as it stands in the field, so the 39 characters and the stored
    // capitals reach the file unchanged.
    f.clickOk();
    QCOMPARE(storedText(f.dir.filePath(parGenFile), "PROFINET_NAME_STA"), expected.chopped(1));
}

void tst_UParGen::pastedTextLosesWhatXmlCannotHold_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursorAfter");
    // Seven characters are pasted. U+0001 and U+FFFE are dropped because XML 1.0 cannot hold them,
    // and the field for the name lower-cases the rest, which leaves "linea" with the cursor at 5.
    QTest::newRow("name of station: controls and U+FFFE") << "E_Profinet_Name_Station"
                                                          << "PROFINET_NAME_STA"
                                                          << "" << 0 << "Line\u0001A\uFFFE"
                                                          << "linea" << 5;
    // Pasted between "a" and "b": one character of three survives, so the cursor moves from 1 to
    // 2. Counting the dropped characters would put it too far to the right.
    QTest::newRow("name of station: pasted in the middle") << "E_Profinet_Name_Station"
                                                           << "PROFINET_NAME_STA"
                                                           << "ab" << 1 << "\u0002x\u001F"
                                                           << "axb" << 2;
    QTest::newRow("address octet: a control") << "E_IP1"
                                              << "PROFINET_IP1"
                                              << "" << 0 << "1\u0002"
                                              << "1" << 1;
    QTest::newRow("bytes in: unpaired surrogate") << "E_NB_IN_PROFINET"
                                                  << "MODBUS_SLAVE_NB_IN"
                                                  << "" << 0 << QString(QChar(0xD800)) + "12"
                                                  << "12" << 2;
    QTest::newRow("slave address: U+FFFF") << "E_ID_Modbus_Slave"
                                           << "MODBUS_SLAVE_IDDEVICE"
                                           << "1" << 1 << "\uFFFF7"
                                           << "17" << 2;
}

void tst_UParGen::pastedTextLosesWhatXmlCannotHold()
{
    QFETCH(QString, field);
    QFETCH(QString, element);
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    QFETCH(int, cursorAfter);
    Fixture f;
    // The remaining fields hold valid values, so OK can refuse only because of the field under
    // test.
    f.writeParGen(ParGenDocument::toXml(savedValues()));
    f.openActive();
    QLineEdit *edit = f.edit(field);
    edit->setText(before);
    edit->setFocus();
    // Comes after setText, which moves the cursor to the end. Setting the position also clears a
    // selection that the paste would otherwise replace.
    edit->setCursorPosition(cursor);
    QApplication::clipboard()->setText(pasted);

    edit->paste();

    QCOMPARE(edit->text(), after);
    QCOMPARE(edit->cursorPosition(), cursorAfter);
    f.clickOk();
    QVERIFY(f.prompter.boxes.isEmpty());
    // Reading the file back shows that the text in the field and the text in the XML agree after
    // the characters were dropped.
    QCOMPARE(storedText(f.dir.filePath(parGenFile), element), after);
}

void tst_UParGen::showsEveryElementAndWritesItBack()
{
    Fixture f;
    const QByteArray saved = ParGenDocument::toXml(savedValues());
    // Stores another port than the fixed one. The field must still show 34964, and the saved file
    // must hold it again, so the number in the file has no effect. The copy is needed because
    // replace changes the array in place and the original is compared at the end.
    f.writeParGen(QByteArray(saved).replace("<PROFINET_PORT>34964<", "<PROFINET_PORT>2000<"));
    f.open();

    const QList<QPair<QString, QString>> expected = {
        {"E_IP1", "10"},
        {"E_IP2", "11"},
        {"E_IP3", "12"},
        {"E_IP4", "13"},
        {"E_SM1", "255"},
        {"E_SM2", "254"},
        {"E_SM3", "253"},
        {"E_SM4", "252"},
        {"E_GAT1", "1"},
        {"E_GAT2", "2"},
        {"E_GAT3", "3"},
        {"E_GAT4", "4"},
        {"CB_EN_GAT", "GATEWAY [x]"},
        {"E_PORT", "34964"},
        {"E_Profinet_Name_Station", "plc-a"},
        {"E_NB_IN_PROFINET", "100"},
        {"E_NB_OUT_PROFINET", "200"},
        {"CB_Serial_Modbus_Slave", "RS485"},
        {"CB_Baud_Modbus_Slave", "9600"},
        {"CB_Par_Modbus_Slave", "EVEN"},
        {"CB_Stop_Modbus_Slave", "1 Stop Bit"},
        {"E_ID_Modbus_Slave", "17"},
        {"CB_Read_IR", "Read with Input Register / Status Function [ ]"},
    };
    for (const auto &[name, content] : expected)
        QCOMPARE(shown(f.child(name)), content);
    // Filling the controls from the file sends the same change signals as a person's edits, yet it
    // must not mark the dialog as changed.
    QVERIFY(!f.dialog->isChanged());

    f.clickOk();
    QVERIFY(f.prompter.boxes.isEmpty());
    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    // Compares the bytes of the whole file, so a lost element, a different order or different
    // formatting fails as well as a wrong value.
    QCOMPARE(f.parGen(), saved);
}

void tst_UParGen::loadingDefaults_data()
{
    QTest::addColumn<QByteArray>("document"); // null: no file
    QTest::addColumn<bool>("readInputRegisters");
    // A null array means that no file is written; an empty but non-null one would be written as an
    // empty file. Without a file the box for input registers starts ticked.
    QTest::newRow("no file") << QByteArray() << true;
    // The file exists but lacks the element, and then the box starts clear. This is the one
    // setting in which an absent file and an absent element lead to different results.
    QTest::newRow("elements missing") << QByteArray("<Par_Gen/>") << false;
    QTest::newRow("declaration and comment before the root")
        << QByteArray("<?xml version=\"1.0\"?>\n<!--x-->\n"
                      "<Par_Gen><MODBUS_SLAVE_READ_INPUT_REG>1</MODBUS_SLAVE_READ_INPUT_REG></Par_Gen>")
        << true;
}

void tst_UParGen::loadingDefaults()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, readInputRegisters);
    Fixture f;
    if (!document.isNull())
        f.writeParGen(document);
    f.open();
    // The defaults of the struct apply to the other settings in all three rows, so just this flag
    // is taken from the row.
    ParGenValues expected;
    expected.readInputRegisters = readInputRegisters;
    QVERIFY(f.dialog->values() == expected);
    QCOMPARE(f.edit("E_NB_IN_PROFINET")->text(), QStringLiteral("512"));
    QCOMPARE(f.edit("E_ID_Modbus_Slave")->text(), QStringLiteral("10"));
    QCOMPARE(f.child<QCheckBox>("CB_Read_IR")->isChecked(), readInputRegisters);
    QVERIFY(f.prompter.boxes.isEmpty());
    QVERIFY(!f.dialog->isChanged());
}

void tst_UParGen::listIndexOutsideItsListSavedAsMinusOne()
{
    Fixture f;
    // The list has ten entries, 0 to 9, so 12 selects nothing. The original number is not kept: OK
    // accepts the empty selection and writes -1.
    f.writeParGen("<Par_Gen><MODBUS_SLAVE_BAUDRATE>12</MODBUS_SLAVE_BAUDRATE></Par_Gen>");
    f.open();
    QCOMPARE(f.child<QComboBox>("CB_Baud_Modbus_Slave")->currentIndex(), -1);
    f.clickOk();
    QCOMPARE(storedText(f.dir.filePath(parGenFile), "MODBUS_SLAVE_BAUDRATE"), QStringLiteral("-1"));
}

void tst_UParGen::validation_data()
{
    QTest::addColumn<QString>("entries");
    QTest::addColumn<int>("message");    // 0: saved
    QTest::addColumn<QString>("stored"); // when saved: element=text in the file

    // The two lambdas keep the columns consistent: a refused row has a message number and no
    // stored text, and a saved row has message 0 and the one element to look up.
    auto refused = [](const char *name, const QString &entries, int message) {
        QTest::newRow(name) << entries << message << QString();
    };
    auto saved = [](const char *name, const QString &entries, const QString &stored) {
        QTest::newRow(name) << entries << 0 << stored;
    };
    // No file exists in this test, so this row also shows that the defaults of a first opening can
    // be saved unchanged.
    saved("defaults", "", "MODBUS_SLAVE_READ_INPUT_REG=1");
    // The message numbers run on with the fields: 152 to 155 for the IP address, 156 to 159 for
    // the mask and 160 to 163 for the gateway.
    refused("IP1 256", "E_IP1=256", 152);
    refused("IP1 -1", "E_IP1=-1", 152);
    saved("IP1 0", "E_IP1=0", "PROFINET_IP1=0");
    saved("IP1 255", "E_IP1=255", "PROFINET_IP1=255");
    // A leading blank or a plus sign still counts as a number and is stored as typed, not tidied
    // to "7". A trailing blank, hex notation and a decimal point are refused in the rows below.
    saved("IP1 leading blank kept", "E_IP1= 7", "PROFINET_IP1= 7");
    saved("IP1 sign kept", "E_IP1=+7", "PROFINET_IP1=+7");
    refused("IP2 letters", "E_IP2=abc", 153);
    refused("IP3 trailing blank", "E_IP3=10 ", 154);
    refused("IP4 empty", "E_IP4=", 155);
    refused("SM1 dollar hex", "E_SM1=$FF", 156);
    refused("SM2 0x hex", "E_SM2=0x10", 157);
    refused("SM3 decimal point", "E_SM3=1.0", 158);
    refused("SM4 256", "E_SM4=256", 159);
    // The gateway octets are checked only while the box is ticked. With the box clear even 999 is
    // saved, and the next row shows the same entry refused.
    saved("gateway 999 with the box clear", "E_GAT1=999", "PROFINET_GAT1=999");
    refused("GAT1 999 ticked", "CB_EN_GAT=1;E_GAT1=999", 160);
    refused("GAT2 ticked", "CB_EN_GAT=1;E_GAT2=256", 161);
    refused("GAT3 ticked", "CB_EN_GAT=1;E_GAT3=x", 162);
    refused("GAT4 ticked", "CB_EN_GAT=1;E_GAT4=-1", 163);
    saved("gateway ticked", "CB_EN_GAT=1", "PROFINET_EN_GAT=1");
    // Neither value is wrong by itself. Two stop bits are accepted only together with NONE, as the
    // four rows for stop bits show.
    refused("2 stop bits with EVEN", "CB_Stop_Modbus_Slave=1;CB_Par_Modbus_Slave=2", 1830);
    refused("2 stop bits with ODD", "CB_Stop_Modbus_Slave=1;CB_Par_Modbus_Slave=1", 1830);
    saved("2 stop bits with NONE", "CB_Stop_Modbus_Slave=1;CB_Par_Modbus_Slave=0", "MODBUS_SLAVE_STOPBITS=1");
    saved("1 stop bit with EVEN", "CB_Par_Modbus_Slave=2", "MODBUS_SLAVE_PARITY=2");
    saved("no baud selected", "CB_Baud_Modbus_Slave=-1", "MODBUS_SLAVE_BAUDRATE=-1");
    // The rows for the slave address lie on both sides of each limit: 0 and 248 are refused, 1 and
    // 247 are saved.
    refused("ID 0", "E_ID_Modbus_Slave=0", 177);
    saved("ID 1", "E_ID_Modbus_Slave=1", "MODBUS_SLAVE_IDDEVICE=1");
    saved("ID 247", "E_ID_Modbus_Slave=247", "MODBUS_SLAVE_IDDEVICE=247");
    refused("ID 248", "E_ID_Modbus_Slave=248", 177);
    // The range for both byte counts is 1 to 1439. The value 0 that the fields hold before the
    // first opening lies outside it.
    refused("bytes in 0", "E_NB_IN_PROFINET=0", 166);
    saved("bytes in 1", "E_NB_IN_PROFINET=1", "MODBUS_SLAVE_NB_IN=1");
    saved("bytes in 1439", "E_NB_IN_PROFINET=1439", "MODBUS_SLAVE_NB_IN=1439");
    refused("bytes in 1440", "E_NB_IN_PROFINET=1440", 166);
    refused("bytes out 0", "E_NB_OUT_PROFINET=0", 167);
    saved("bytes out 1439", "E_NB_OUT_PROFINET=1439", "MODBUS_SLAVE_NB_OUT=1439");
    refused("bytes out 1440", "E_NB_OUT_PROFINET=1440", 167);
    saved("station name not checked", "E_Profinet_Name_Station=", "PROFINET_NAME_STA=");
    // From here on the rows contain two or more mistakes, and the expected number tells which is
    // reported first. The order is IP address, mask, gateway, stop bits with parity, slave
    // address, bytes in, bytes out.
    refused("IP before slave address", "E_IP1=x;E_ID_Modbus_Slave=0", 152);
    refused("IP4 before mask", "E_IP4=x;E_SM1=x", 155);
    refused("mask before gateway", "E_SM4=x;CB_EN_GAT=1;E_GAT1=x", 159);
    refused("gateway before stop bits", "CB_EN_GAT=1;E_GAT4=x;CB_Stop_Modbus_Slave=1;CB_Par_Modbus_Slave=1", 163);
    refused("stop bits before slave address", "CB_Stop_Modbus_Slave=1;CB_Par_Modbus_Slave=1;E_ID_Modbus_Slave=0", 1830);
    refused("slave address before bytes in", "E_ID_Modbus_Slave=0;E_NB_IN_PROFINET=0", 177);
    refused("bytes in before bytes out", "E_NB_IN_PROFINET=0;E_NB_OUT_PROFINET=0", 166);
}

void tst_UParGen::validation()
{
    QFETCH(QString, entries);
    QFETCH(int, message);
    QFETCH(QString, stored);
    Fixture f;
    f.open();
    f.enter(entries);
    f.clickOk();

    // Message 0 stands for "saved", so the same column picks the branch and supplies the text to
    // look up.
    if (message) {
        QCOMPARE(f.prompter.boxes.size(), 1);
        QCOMPARE(f.prompter.lastKind(), FakePrompter::Kind::Error);
        QCOMPARE(f.prompter.lastText(), f.context.text(message));
        QVERIFY(f.dialog->isVisible());
        // No file was written beforehand, so its absence proves that a refused OK stops before
        // saving.
        QVERIFY(!f.dir.exists(parGenFile));
    } else {
        QVERIFY2(f.prompter.boxes.isEmpty(), qPrintable(f.prompter.texts().join('\n')));
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        // With "PROFINET_NAME_STA=" the expected text is empty, and storedText returns "" only if
        // the element is really in the file.
        QCOMPARE(storedText(f.dir.filePath(parGenFile), stored.section(u'=', 0, 0)), stored.section(u'=', 1));
    }
}

void tst_UParGen::cancel_data()
{
    QTest::addColumn<QString>("change"); // "", "edit", "list", "box"
    // The answers the prompter will give, in order; true means leave without saving. An empty list
    // also means that no question is expected.
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("closeBox"); // the window's close box (or Alt+F4) instead of Cancel
    QTest::newRow("no change") << "" << QList<bool>{} << true << false;
    QTest::newRow("typed, Yes") << "edit" << QList<bool>{true} << true << false;
    QTest::newRow("typed, No") << "edit" << QList<bool>{false} << false << false;
    QTest::newRow("list changed, Yes") << "list" << QList<bool>{true} << true << false;
    QTest::newRow("box ticked, No") << "box" << QList<bool>{false} << false << false;
    QTest::newRow("close box, no change") << "" << QList<bool>{} << true << true;
    QTest::newRow("close box, typed, Yes") << "edit" << QList<bool>{true} << true << true;
    QTest::newRow("close box, typed, No") << "edit" << QList<bool>{false} << false << true;
    QTest::newRow("close box, list changed, No") << "list" << QList<bool>{false} << false << true;
}

void tst_UParGen::cancel()
{
    QFETCH(QString, change);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, closes);
    QFETCH(bool, closeBox);
    Fixture f;
    const QByteArray saved = ParGenDocument::toXml(savedValues());
    f.writeParGen(saved);
    f.openActive();
    if (change == QLatin1String("edit")) {
        f.edit("E_IP1")->setFocus();
        QTest::keyClicks(f.edit("E_IP1"), "9");
    } else if (change == QLatin1String("list")) {
        f.child<QComboBox>("CB_Baud_Modbus_Slave")->setCurrentIndex(0);
    } else if (change == QLatin1String("box")) {
        f.child("CB_Read_IR")->setFocus();
        QTest::keyClick(f.child("CB_Read_IR"), Qt::Key_Space);
    }
    // Taken after the change and compared again after Cancel. Cancel must leave the fields alone
    // whether the dialog closes or stays, so someone who answers No finds the entries as they
    // were.
    const ParGenValues entries = f.dialog->values();
    // Must be set before Cancel, because the question is asked and answered within that call.
    f.prompter.questionAnswers.assign(answers.begin(), answers.end());

    // close() returns false when the dialog refuses the close event. The close box must therefore
    // ask the same question as Cancel and respect a No.
    if (closeBox)
        QCOMPARE(f.dialog->close(), closes);
    else
        f.clickCancel();
    if (answers.isEmpty()) {
        QVERIFY(f.prompter.boxes.isEmpty());
    } else {
        QCOMPARE(f.prompter.boxes.size(), 1);
        QCOMPARE(f.prompter.lastKind(), FakePrompter::Kind::Question);
        QCOMPARE(f.prompter.lastText(), QStringLiteral("Do you want to exit without saving changes?"));
    }
    QCOMPARE(f.dialog->isVisible(), !closes);
    // The result matters to a caller that ran the dialog: leaving through the close box must count
    // as rejected, just like Cancel.
    if (closes)
        QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
    QVERIFY(f.dialog->values() == entries);
    QCOMPARE(f.parGen(), saved);
    QCOMPARE(f.prompter.unexpected, 0);
}

void tst_UParGen::keysNeverCloseNorSave()
{
    Fixture f;
    f.openActive();
    QLineEdit *ip1 = f.edit("E_IP1");
    ip1->setFocus();
    // The dialog now has an unsaved change, so a key that led to Cancel would show up as a
    // question even if the window stayed open.
    QTest::keyClicks(ip1, "1");
    // In a plain QDialog, Return can press the default button and Escape rejects the dialog. Here
    // neither may happen.
    QTest::keyClick(ip1, Qt::Key_Return);
    QTest::keyClick(ip1, Qt::Key_Escape);
    // Sent to the dialog itself as well, because a field could swallow the key before the dialog
    // sees it.
    QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
    QVERIFY(f.dialog->isVisible());
    QVERIFY(f.prompter.boxes.isEmpty());
    QVERIFY(!f.dir.exists(parGenFile));
}

void tst_UParGen::wheelChangesOnlyTheFocusedList()
{
    Fixture f;
    f.openActive();
    auto *baud = f.child<QComboBox>("CB_Baud_Modbus_Slave");
    const int before = baud->currentIndex();
    auto turnWheel = [&] {
        const QPointF at(baud->width() / 2.0, baud->height() / 2.0);
        // An angle of -120 is one notch of an ordinary wheel turned towards the user, which moves
        // a focused list one entry down.
        QWheelEvent wheel(at, baud->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // The event goes straight to the list, as it does when the pointer rests on it, whatever
        // widget has the focus.
        QApplication::sendEvent(baud, &wheel);
    };
    // Passing over it on the way down the groups.
    turnWheel();
    QCOMPARE(baud->currentIndex(), before);
    QVERIFY(!f.dialog->isChanged());

    baud->setFocus(Qt::TabFocusReason);
    turnWheel();
    // One notch gives the next index. This needs a starting entry that is not the last in the
    // list, which would have nowhere to go.
    QCOMPARE(baud->currentIndex(), before + 1);
    QVERIFY(f.dialog->isChanged());
}

void tst_UParGen::malformedFileAtFirstOpening()
{
    Fixture f;
    // The element for the first octet is not closed. The 10 in it must not reach the field,
    // although a parser meets it before the error.
    const QByteArray malformed = "<Par_Gen><PROFINET_IP1>10</Par_Gen>";
    // Parses the same bytes directly to learn the parser's message, so the test does not depend on
    // its exact words.
    const Result<XmlValues> parsed = XmlValues::parse(malformed);
    QVERIFY(!parsed);
    const QString &parserText = parsed.error();
    f.writeParGen(malformed);
    f.open();

    QCOMPARE(f.prompter.boxes.size(), 1);
    QCOMPARE(f.prompter.lastKind(), FakePrompter::Kind::StandardError);
    // The file is named before the parser's text.
    QCOMPARE(f.prompter.lastText(),
             QDir::toNativeSeparators(f.dir.filePath(parGenFile)) + QStringLiteral(": ") + parserText);
    QVERIFY(f.dialog->isVisible());
    QVERIFY(f.dialog->values() == ParGenValues());
    QCOMPARE(f.edit("E_NB_IN_PROFINET")->text(), QStringLiteral("512"));
    QCOMPARE(f.edit("E_ID_Modbus_Slave")->text(), QStringLiteral("10"));
    // The box is clear, as for a file without the element. A damaged file does not count as an
    // absent one, which would tick the box.
    QVERIFY(!f.child<QCheckBox>("CB_Read_IR")->isChecked());
    // Opening only reads: the damaged file keeps its bytes, so a person can still repair it by
    // hand.
    QCOMPARE(f.parGen(), malformed);
}

void tst_UParGen::unreadableFileOpensWithItsOwnDefaults_data()
{
    QTest::addColumn<QString>("kind");
    // One row for each way of making a file unreadable that the helper offers, so a kind added
    // there is tested here without a change.
    for (const QString &kind : UnreadableFile::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

// The dialog last showed another configuration; OK must not carry its values
// into this one.
void tst_UParGen::unreadableFileOpensWithItsOwnDefaults()
{
    QFETCH(QString, kind);
    Fixture f;
    f.writeParGen(ParGenDocument::toXml(savedValues()));
    f.openActive();
    f.edit("E_IP1")->setFocus();
    f.edit("E_IP1")->selectAll();
    // An unsaved 20 on top of the stored values. Neither may be seen once the dialog opens for the
    // other configuration.
    QTest::keyClicks(f.edit("E_IP1"), "20");
    f.prompter.questionAnswers = {true};
    f.clickCancel();
    QVERIFY(!f.dialog->isVisible());

    f.dir.mkpath(QStringLiteral("PROJECTS/P2/bin"));
    f.context.activateConfiguration(QStringLiteral("P2"));
    const QString path = f.context.parGenPath();
    const QString reason = UnreadableFile::make(kind, path);
    // Removes the question about leaving from the record, so that the count below covers just the
    // second opening.
    f.prompter.clear();
    f.open();

    QCOMPARE(f.prompter.boxes.size(), 1);
    QCOMPARE(f.prompter.lastKind(), FakePrompter::Kind::StandardError);
    // Only the beginning is compared: the path, the separator and the reason given by the helper.
    QVERIFY2(f.prompter.lastText().startsWith(QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason),
             qPrintable(f.prompter.lastText()));
    // The whole set must equal the defaults. Comparing just the first octet would miss other
    // values left over from P1.
    QVERIFY(f.dialog->values() == ParGenValues());

    // Nothing was changed in this opening: Cancel asks nothing.
    f.clickCancel();
    // The entry made in the first opening must not count any more, or Cancel would ask about a
    // change that nobody made in this one.
    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.prompter.boxes.size(), 1);
}

void tst_UParGen::failingWrite_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("project folder gone") << "folder";
#ifdef Q_OS_UNIX
    QTest::newRow("file too large") << "size";
#endif
}

void tst_UParGen::failingWrite()
{
    QFETCH(QString, failure);
    Fixture f;
    const QByteArray previous = ParGenDocument::toXml(savedValues());
    f.writeParGen(previous);
    f.openActive();
    f.edit("E_IP1")->setText("20");

    QString systemText;
    if (failure == QLatin1String("folder")) {
        // The folder goes after the file was loaded, so the opening succeeds and the failure
        // occurs at OK.
        QVERIFY(QDir(f.dir.filePath("PROJECTS/P1")).removeRecursively());
#ifdef Q_OS_WIN
        systemText = qt_error_string(ERROR_PATH_NOT_FOUND);
#else
        systemText = QStringLiteral("No such file or directory");
#endif
        f.clickOk();
    } else {
#ifdef Q_OS_UNIX
        // Room for the lock file, not for the document.
        FileSizeLimit limit(previous.size() - 1);
        QVERIFY(limit.isActive());
        systemText = QStringLiteral("File too large");
        // Pressed inside this block because the limit object lives only until its end; the checks
        // below then run without it.
        f.clickOk();
#endif
    }

    QCOMPARE(f.prompter.boxes.size(), 1);
    QCOMPARE(f.prompter.lastKind(), FakePrompter::Kind::StandardError);
    QVERIFY2(f.prompter.lastText().contains(systemText), qPrintable(f.prompter.lastText()));
    QVERIFY(f.dialog->isVisible());
    // The entries survive the failure, the changed octet as well as an untouched one, so the
    // person can remove the cause and press OK again.
    QCOMPARE(f.edit("E_IP1")->text(), QStringLiteral("20"));
    QCOMPARE(f.edit("E_IP2")->text(), QStringLiteral("11"));
    if (failure == QLatin1String("size")) {
        QCOMPARE(f.parGen(), previous);
        // After a failed write the project folder holds the old file and nothing else. Hidden
        // files are listed too, so a leftover temporary or lock file would be found.
        QCOMPARE(QDir(f.dir.filePath("PROJECTS/P1")).entryList(QDir::Files | QDir::Hidden), QStringList{"ParGen.xml"});
    }
}

void tst_UParGen::anotherWriterKeepsTheFolder()
{
    Fixture f;
    const QByteArray previous = ParGenDocument::toXml(savedValues());
    f.writeParGen(previous);
    // Taken while the dialog is open: the dialog itself holds nothing until OK.
    f.openActive();
    // A waiting time of 0 takes the lock at once or fails. The result stays in scope to the end of
    // the test, so the folder is still held when OK is pressed.
    const Result<WriterLock> held = WriterLock::take(f.dir.path(), std::chrono::milliseconds(0));
    QVERIFY(held.ok());
    f.edit("E_IP1")->setText("20");

    f.clickOk();

    QCOMPARE(f.prompter.boxes.size(), 1);
    // Reported as Error, unlike the failed writes above, which arrive as StandardError.
    QCOMPARE(f.prompter.lastKind(), FakePrompter::Kind::Error);
    // The lock belongs to this test's own process, so its number is the one the message must name.
    QVERIFY2(f.prompter.lastText().contains(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())),
             qPrintable(f.prompter.lastText()));
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.edit("E_IP1")->text(), QStringLiteral("20"));
    QCOMPARE(f.parGen(), previous);
    QCOMPARE(QDir(f.dir.filePath("PROJECTS/P1")).entryList(QDir::Files | QDir::Hidden), QStringList{"ParGen.xml"});
}

void tst_UParGen::fieldsKeepTheValueLimit()
{
    Fixture f;
    f.openActive();
    // Sixty characters more than a field may hold, so a missing limit would show in the length.
    // Digits are used because neither the filter for pasted text nor the lower-casing alters them.
    QApplication::clipboard()->setText(QString(ParGenAssignment::maxValueLength + 60, u'7'));
    const QList<QLineEdit *> edits = f.dialog->findChildren<QLineEdit *>();
    // Twelve octets, the port, the name of station, the two byte counts and the slave address make
    // 17. A new field has to be counted here, which also brings it under the check below.
    QCOMPARE(edits.size(), 17);
    for (QLineEdit *edit : edits) {
        if (!edit->isEnabled())
            continue; // the fixed port
        // The name of station stops typing sooner.
        const int limit =
            qobject_cast<StationNameEdit *>(edit) ? int(StationNameEdit::typedLimit) : ParGenAssignment::maxValueLength;
        edit->setFocus();
        edit->selectAll();
        edit->paste();
        QVERIFY2(edit->text().size() == limit, qPrintable(edit->objectName()));
        // The paste leaves the cursor at the end with nothing selected, so these keys would
        // lengthen the text if typing ignored the limit.
        QTest::keyClicks(edit, QStringLiteral("12"));
        QVERIFY2(edit->text().size() == limit, qPrintable(edit->objectName()));
    }
}

void tst_UParGen::windowIsCentredAndNeverAboveTheScreen()
{
    Fixture f;
    f.open();
    // Collapsing both groups brings the window down to a height of 182. The position is chosen at
    // an opening, so the dialog is closed and opened again before it is measured.
    TestUi::click(f.child("Btn_PROFINET_Collapse"));
    TestUi::click(f.child("Btn_Modbus_Slave_Collapse"));
    f.clickCancel();

    // A small dialog stands in the middle of the screen.
    f.openActive();
    const QRect screen = f.dialog->screen()->geometry();
    // The centre of a rectangle is rounded to whole pixels, so a window and a screen of different
    // parity can differ by one.
    QVERIFY(qAbs(f.dialog->frameGeometry().center().y() - screen.center().y()) <= 1);
    QVERIFY(qAbs(f.dialog->frameGeometry().center().x() - screen.center().x()) <= 1);

    // Whenever it becomes active with its top above the screen, it moves down to 0.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    // The dialog must really lose its active state first. The correction is tied to becoming
    // active, and activating a window that is already active changes nothing.
    QVERIFY(QTest::qWaitForWindowActive(&other));
    f.dialog->move(f.dialog->x(), -40);
    // Shows that the move itself is not corrected and that the window system accepted it; without
    // this, the final check could pass for the wrong reason.
    QCOMPARE(f.dialog->y(), -40);
    QApplication::setActiveWindow(f.dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
    QCOMPARE(f.dialog->y(), 0);
}

void tst_UParGen::stepTwoOpensTheDialog()
{
    TestAppDir dir;
    dir.mkpath("PROJECTS/P1/bin");
    Settings settings;
    settings.projectName = "P1";
    // Written before the context is built, because this test does not call activateConfiguration:
    // the project name has to come from the settings file.
    QVERIFY(SettingsFile::write(dir.filePath("Talvero.xml"), settings).ok());
    dir.write(parGenFile, ParGenDocument::toXml(savedValues()));

    AppContext context(dir.path());
    FakePrompter prompter;
    TFTalveroneFirmWare window(context, {prompter, nullptr});
    QString opened;
    QString shownAddress;
    // Must be registered before the click. A modal dialog runs its own event loop, so the click
    // does not return until the dialog is closed.
    TestUi::onNextModal([&](QDialog *dialog) {
        opened = dialog->objectName();
        // If the field is not found, the address stays empty and the comparison below fails with a
        // clear message instead of a crash on a null pointer.
        if (auto *edit = dialog->findChild<QLineEdit *>("E_IP1"))
            shownAddress = edit->text();
    });
    TestUi::click(window.findChild<QWidget *>("Btn_Prm_Gen"));
    QCOMPARE(opened, QStringLiteral("FParGen"));
    // The 10 comes from the file of P1, so the window opened the dialog for the configured project
    // and not with defaults.
    QCOMPARE(shownAddress, QStringLiteral("10"));
    QVERIFY(prompter.boxes.isEmpty());
}

// Supplies main() with a QApplication, which the widgets need. The .moc file has to be included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_UParGen)
#include "tst_upargen.moc"
