// Keyboard, focus and feedback across the real windows: what a user meets who
// works by keyboard, or who waits.
#include "common/DialogLook.h"
#include "common/ImageButton.h"
#include "common/LinkLabel.h"
#include "common/Prompter.h"
#include "common/TextButton.h"
#include "context/AppContext.h"
#include "options/WebEndpoints.h"
#include "shell/UTalveroneFirmWare.h"
#include "support/FakePrompter.h"
#include "support/TestApp.h"
#include "update/FakeEchoClient.h"
#include "update/ProgramLauncher.h"
#include "update/UBootTCP.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <memory>

namespace {

// The cursor shape the application shows over its windows now; -1 for its own.
int overrideShape()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? int(cursor->shape()) : -1;
}

// The scripted echo client, noting the cursor at every request and look.
class CursorNotingEcho final : public EchoClient
{
public:
    // The shape is noted before the call is passed on, so it is the one in force at the moment the
    // dialog asks. The answer comes from the scripted client unchanged.
    Result<void> send(quint32 address, const QByteArray &data) override
    {
        shapes << overrideShape();
        return fake.send(address, data);
    }
    // Noted here as well: a cursor set for the request alone and dropped while waiting for the
    // reply would show up in these entries.
    EchoState poll() override
    {
        shapes << overrideShape();
        return fake.poll();
    }

    // Open to the tests, which choose through afterScript how the device answers.
    FakeEchoClient fake;
    QList<int> shapes;
};

// Starts nothing; notes the cursor while "waiting" for the updater.
class CursorNotingLauncher final : public ProgramLauncher
{
public:
    // Returns at once with a normal end. The caller's wait cursor is therefore seen only if it was
    // set before the call, and the test can check straight afterwards that it is gone.
    Outcome run(const QString &, const ProgramParameters &, Window) override
    {
        shapes << overrideShape();
        return {LaunchResult::Ended, QString()};
    }
    QList<int> shapes;
};

// The main window with its dialogs on a fresh application folder; the given
// configuration is active, and three language files lie in LANGUAGE.
struct Fixture
{
    // Writes all files and makes no window yet. A non-empty second argument replaces the content
    // of Italiano.lng, which is how tests bring their own table texts in.
    explicit Fixture(const QString &configuration = QStringLiteral("Plant A"), const QByteArray &italian = QByteArray())
    {
        Settings settings;
        settings.projectName = configuration;
        settings.enableInternet = settings.enableUpdate = true;
        dir.write(QStringLiteral("Talvero.xml"), SettingsFile::toXml(settings));
        // With an empty name the path would become PROJECTS//bin, which makes a folder called bin
        // directly in PROJECTS, where a list would take it for a configuration.
        if (!configuration.isEmpty())
            dir.mkpath(QStringLiteral("PROJECTS/%1/bin").arg(configuration));
        // A second configuration, so that the list has something to move to besides the active
        // one.
        dir.mkpath(QStringLiteral("PROJECTS/Other/bin"));
        dir.write(QStringLiteral("LANGUAGE/Deutsch.lng"), "STR55 = Sprache:\r\n");
        dir.write(QStringLiteral("LANGUAGE/English.lng"), "; English\r\n");
        dir.write(QStringLiteral("LANGUAGE/Italiano.lng"), italian.isEmpty() ? "STR55 = Lingua:\r\n" : italian);
        // A ping finds the device unless a test says otherwise; reachOptions depends on this.
        echo.fake.afterScript = FakeEchoClient::Answer::Reply;
    }

    // Built at the first call and kept. A test can therefore still rewrite Talvero.xml or a
    // language file after constructing the fixture, as long as it does so before anything asks for
    // the window, a dialog or the context.
    TFTalveroneFirmWare &window()
    {
        if (!m_window) {
            m_context = std::make_unique<AppContext>(dir.path());
            m_window = std::make_unique<TFTalveroneFirmWare>(
                *m_context, TFTalveroneFirmWare::Services{prompter, [] { return true; }, &echo, &launcher});
        }
        return *m_window;
    }
    // The comma operator calls window() first, which creates the context; dereferencing m_context
    // without that would use a null pointer.
    AppContext &context() { return window(), *m_context; }

    QDialog *dialog(const QString &objectName)
    {
        for (QDialog *dialog : window().dialogs()) {
            if (dialog->objectName() == objectName)
                return dialog;
        }
        // Records the failure and hands back an empty dialog that lives until the test ends, so
        // callers can go on without a null check.
        TestUi::fail(QStringLiteral("no dialog ") + objectName);
        return static_cast<QDialog *>(TestUi::keepUntilTestEnd(std::make_unique<QDialog>()));
    }

    TestAppDir dir;
    FakePrompter prompter;
    CursorNotingEcho echo;
    CursorNotingLauncher launcher;

private:
    // Members are destroyed in reverse order: the window goes first, then the context it refers
    // to, then the fakes and the folder declared above them. Moving these two up would leave the
    // window with dangling references.
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<TFTalveroneFirmWare> m_window;
};

template <typename T = QWidget> T *child(const QWidget *window, const QString &name)
{
    return TestUi::control<T>(window, name);
}

// Shows a window as an opening does and waits until it has the keyboard.
void open(QWidget *window)
{
    // Without an active window there is no focus widget, and each key press here goes to the focus
    // widget. Activation is only a request to the window system and is granted later, hence the
    // wait.
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        TestUi::fail(window->objectName() + QStringLiteral(" did not become active"));
}

QString nameOf(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("<none>");
    // The tab bar is an inner widget that QTabWidget makes and names itself. Its parent's name is
    // used, so the tables can say "PageControl".
    if (qobject_cast<const QTabBar *>(widget))
        return widget->parentWidget()->objectName();
    return widget->objectName();
}

// Presses a key where the focus is.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The key goes to whatever has the focus and not to a widget the test picks, so a focus in the
    // wrong place makes the following checks fail.
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return TestUi::fail(QStringLiteral("nothing has the focus"));
    QTest::keyClick(focus, key, modifiers);
}

// The controls Tab visits, from the one with the focus until it comes back. A
// label with a link keeps the focus for one more Tab, which moves to the link.
QStringList tabRound()
{
    QWidget *start = QApplication::focusWidget();
    QStringList names{nameOf(start)};
    QWidget *last = start;
    // The limit ends a round that never comes back to its start. The longest round expected here
    // has 26 stops, well below 80.
    for (int presses = 0; presses < 80; ++presses) {
        press(Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        // This test stands before the one for the start. If the round begins on a label that keeps
        // the focus for one Tab, the first press would otherwise look like the end of the round.
        if (now == last)
            continue;
        if (now == start || !now)
            break;
        names << nameOf(now);
        last = now;
    }
    return names;
}

// Moves the Update Device dialog to its options page after a ping that found
// the device.
void reachOptions(QWidget *bootTcp)
{
    // The order matters: Next leaves the address page only after a ping that found the device, and
    // shows an error box otherwise.
    TestUi::click(child(bootTcp, QStringLiteral("Btn_Ping")));
    TestUi::click(child(bootTcp, QStringLiteral("Btn_Next")));
    if (!child(bootTcp, QStringLiteral("CB_Firmware"))->isVisible())
        TestUi::fail(QStringLiteral("the options page did not open"));
}

// Opens a window of the application by the name of a table row: a dialog's
// object name, "main", or one of them with a state reached first.
QWidget *openWindow(Fixture &f, const QString &which)
{
    // The main window is not among its own dialogs, so its rows are handled before the lookup by
    // name.
    if (which.startsWith(QLatin1String("main"))) {
        // Calls the timer's handler directly instead of waiting for the timer, and before the
        // window is shown, so the link is already there when the opening places the focus.
        if (which == QLatin1String("main+link"))
            f.window().Timer_UpdateTimer(); // the check finds a newer version
        open(&f.window());
        return &f.window();
    }
    // "FBootTCP+options" splits into the dialog "FBootTCP" and the state "options". A row without
    // a plus sign gives an empty state, which matches none of the branches below.
    const QString name = which.section(u'+', 0, 0);
    const QString state = which.section(u'+', 1);
    QDialog *dialog = f.dialog(name);
    if (state == QLatin1String("collapsed")) {
        // Collapsed at an earlier opening: the state outlives it.
        open(dialog);
        // Collapse, close, and open again below: the tests get the dialog as a user finds it at a
        // later opening, with the group already collapsed.
        TestUi::click(child(dialog, QStringLiteral("Btn_PROFINET_Collapse")));
        dialog->reject();
    }
    open(dialog);
    // Comes after the opening, because the page is reached by clicking buttons that have to be on
    // the screen.
    if (state == QLatin1String("options"))
        reachOptions(dialog);
    if (state == QLatin1String("connection")) {
        // Switching the page by index does not move the focus, so the bar is given it explicitly
        // and the Tab round starts at "PageControl".
        QTabBar *bar = child<QTabWidget>(dialog, QStringLiteral("PageControl"))->tabBar();
        bar->setCurrentIndex(1);
        bar->setFocus(Qt::TabFocusReason);
    }
    return dialog;
}

// What a tool tip shows, markup read as markup.
QString shownToolTip(const QString &toolTip)
{
    QTextDocument document;
    if (Qt::mightBeRichText(toolTip))
        document.setHtml(toolTip);
    else
        document.setPlainText(toolTip);
    return document.toPlainText();
}

// Adds each comparison as 0 or 1. The colour has to match exactly, so blended pixels along a
// smooth edge do not count.
int pixelsOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    }
    return count;
}

} // namespace

// A body that shows the application builds its own Fixture, so a collapsed group, a chosen
// language or an opened configuration does not carry over into the next row.
class tst_KeyboardFocus : public TestCase
{
    Q_OBJECT

private slots:
    void tabOrder_data();
    void tabOrder();
    void keysOnButtons_data();
    void keysOnButtons();
    void collapseAndExpandByKeyboard();
    void languageChosenByKeyboard_data();
    void languageChosenByKeyboard();
    void focusAfterReopening_data();
    void focusAfterReopening();
    void focusReturnsToTheOpener_data();
    void focusReturnsToTheOpener();
    void enterInTheListOpensTheConfiguration();
    void openingFocusIsMarked_data();
    void openingFocusIsMarked();
    void pingRunsWithoutNextAndPing();
    void pastedAddressFillsTheFields_data();
    void pastedAddressFillsTheFields();
    void focusMarkIsPlain_data();
    void focusMarkIsPlain();
    void hoverEndsWhenHidden_data();
    void hoverEndsWhenHidden();
    void busyCursorDuringPing_data();
    void busyCursorDuringPing();
    void busyCursorWhileTheUpdaterRuns();
    void namesAndTableTextsArePlain_data();
    void namesAndTableTextsArePlain();
    void updateLinkStaysALink();
    void messageBoxesArePlain();
    void longNamesAreCut_data();
    void longNamesAreCut();
};

void tst_KeyboardFocus::tabOrder_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("round"); // from where the opening puts the focus

    // Shared by two rows: the update link, when shown, comes in front and changes nothing in the
    // rest of the round.
    const QStringList mainButtons{"Btn_Info",    "Btn_Opz",          "Btn_Close",     "Btn_New",  "Btn_Open",
                                  "Btn_Prm_Gen", "Btn_PROFINET_XML", "Btn_CreateBin", "L_Norvane"};
    QTest::newRow("main window") << "main" << mainButtons;
    QTest::newRow("main window, update link shown") << "main+link" << QStringList{"LL_Update"} + mainButtons;
    QTest::newRow("New Configuration") << "FNew_Project" << QStringList{"E_New_Proj", "Btn_OK", "Btn_Cancel"};
    QTest::newRow("Open Configuration") << "FOpenConf" << QStringList{"ListBox1", "Btn_OK", "Btn_Cancel"};
    QTest::newRow("About") << "FAbout" << QStringList{"LbButton1", "Label4"};
    // The opening starts at E_IP1, so the collapse button in front of it in the order is reached
    // last, after Btn_Cancel. This also gives the way back for Shift+Tab.
    QTest::newRow("Set Communication") << "FParGen"
                                       << QStringList{"E_IP1",
                                                      "E_IP2",
                                                      "E_IP3",
                                                      "E_IP4",
                                                      "E_SM1",
                                                      "E_SM2",
                                                      "E_SM3",
                                                      "E_SM4",
                                                      "CB_EN_GAT",
                                                      "E_GAT1",
                                                      "E_GAT2",
                                                      "E_GAT3",
                                                      "E_GAT4",
                                                      "E_Profinet_Name_Station",
                                                      "E_NB_IN_PROFINET",
                                                      "E_NB_OUT_PROFINET",
                                                      "Btn_Modbus_Slave_Collapse",
                                                      "CB_Serial_Modbus_Slave",
                                                      "CB_Baud_Modbus_Slave",
                                                      "CB_Par_Modbus_Slave",
                                                      "CB_Stop_Modbus_Slave",
                                                      "E_ID_Modbus_Slave",
                                                      "CB_Read_IR",
                                                      "Btn_OK",
                                                      "Btn_Cancel",
                                                      "Btn_PROFINET_Collapse"};
    // None of the address or station fields may appear: they belong to the collapsed group. The
    // expand button now stands where the collapse button stood, and the round starts at the first
    // field of the other group.
    QTest::newRow("Set Communication, PROFINET collapsed") << "FParGen+collapsed"
                                                           << QStringList{"CB_Serial_Modbus_Slave",
                                                                          "CB_Baud_Modbus_Slave",
                                                                          "CB_Par_Modbus_Slave",
                                                                          "CB_Stop_Modbus_Slave",
                                                                          "E_ID_Modbus_Slave",
                                                                          "CB_Read_IR",
                                                                          "Btn_OK",
                                                                          "Btn_Cancel",
                                                                          "Btn_PROFINET_Expande",
                                                                          "Btn_Modbus_Slave_Collapse"};
    QTest::newRow("Update Device, address")
        << "FBootTCP" << QStringList{"E_IP1", "E_IP2", "E_IP3", "E_IP4", "Btn_Ping", "Btn_Cancel", "Btn_Next"};
    QTest::newRow("Update Device, options")
        << "FBootTCP+options" << QStringList{"CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf", "Btn_Update"};
    QTest::newRow("PROFINET file name") << "FProfinetFileName" << QStringList{"E_XML_User", "Btn_OK", "Btn_Cancel"};
    // Three language files give three stops. Slots without a language exist in the dialog but must
    // not take the focus.
    QTest::newRow("Software Options, languages")
        << "FSoftOptions" << QStringList{"L_L1", "L_L2", "L_L3", "Btn_OK", "Btn_Cancel", "PageControl"};
    // Starts at the tab bar because openWindow puts the focus there after changing the page.
    QTest::newRow("Software Options, connection")
        << "FSoftOptions+connection"
        << QStringList{"PageControl", "CB_En_Con", "CB_Update", "Btn_Check_Update", "Btn_OK", "Btn_Cancel"};
}

void tst_KeyboardFocus::tabOrder()
{
    QFETCH(QString, window);
    QFETCH(QStringList, round);
    Fixture f;
    openWindow(f, window);
    QCOMPARE(tabRound(), round);
}

void tst_KeyboardFocus::keysOnButtons_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("clicks");    // of the control
    QTest::addColumn<QString>("after"); // "open", "accepted" or "rejected"
    QTest::addColumn<QString>("seen");  // boxes, web pages, dialogs opened, ping result

    // Held as int to suit the columns. The keypad key is a key of its own in Qt and is sent
    // together with the keypad modifier, as a keyboard does.
    const int enter = Qt::Key_Return;
    const int keypad = Qt::Key_Enter;
    const int none = Qt::NoModifier;
    const int pad = Qt::KeypadModifier;
    // Main window: each kind of control.
    QTest::newRow("Info, Enter") << "main"
                                 << "Btn_Info" << enter << none << 1 << "open"
                                 << "FAbout";
    QTest::newRow("New, keypad Enter") << "main"
                                       << "Btn_New" << keypad << pad << 1 << "open"
                                       << "FNew_Project";
    QTest::newRow("Set Communication, Enter") << "main"
                                              << "Btn_Prm_Gen" << enter << none << 1 << "open"
                                              << "FParGen";
    QTest::newRow("maker's label, Enter") << "main"
                                          << "L_Norvane" << enter << none << 1 << "open"
                                          << "home page";
    QTest::newRow("maker's label, Space") << "main"
                                          << "L_Norvane" << int(Qt::Key_Space) << none << 1 << "open"
                                          << "home page";
    // Dialogs.
    QTest::newRow("About OK") << "FAbout"
                              << "LbButton1" << enter << none << 1 << "accepted"
                              << "";
    QTest::newRow("About address") << "FAbout"
                                   << "Label4" << keypad << pad << 1 << "open"
                                   << "home page";
    QTest::newRow("New Configuration OK, no name") << "FNew_Project"
                                                   << "Btn_OK" << enter << none << 1 << "open"
                                                   << "Error! Name Project is not valid";
    QTest::newRow("New Configuration Cancel") << "FNew_Project"
                                              << "Btn_Cancel" << keypad << pad << 1 << "rejected"
                                              << "";
    QTest::newRow("Open Configuration OK") << "FOpenConf"
                                           << "Btn_OK" << enter << none << 1 << "accepted"
                                           << "";
    // No clicks are expected since the list has no clicked() without arguments; what counts is
    // that the dialog is accepted.
    QTest::newRow("Open Configuration, Enter in the list") << "FOpenConf"
                                                           << "ListBox1" << enter << none << 0 << "accepted"
                                                           << "";
    QTest::newRow("Open Configuration, keypad Enter in the list") << "FOpenConf"
                                                                  << "ListBox1" << keypad << pad << 0 << "accepted"
                                                                  << "";
    QTest::newRow("Open Configuration Cancel") << "FOpenConf"
                                               << "Btn_Cancel" << enter << none << 1 << "rejected"
                                               << "";
    QTest::newRow("Software Options OK") << "FSoftOptions"
                                         << "Btn_OK" << enter << none << 1 << "accepted"
                                         << "";
    QTest::newRow("Software Options Cancel") << "FSoftOptions"
                                             << "Btn_Cancel" << keypad << pad << 1 << "rejected"
                                             << "";
    QTest::newRow("Software Options check") << "FSoftOptions+connection"
                                            << "Btn_Check_Update" << enter << none << 1 << "open"
                                            << "";
    QTest::newRow("file name OK") << "FProfinetFileName"
                                  << "Btn_OK" << enter << none << 1 << "accepted"
                                  << "";
    QTest::newRow("file name Cancel") << "FProfinetFileName"
                                      << "Btn_Cancel" << enter << none << 1 << "rejected"
                                      << "";
    QTest::newRow("Update Device Ping") << "FBootTCP"
                                        << "Btn_Ping" << enter << none << 1 << "open"
                                        << "ping Device Found!";
    // The dialog stays open with a message, because no ping has found the device yet.
    QTest::newRow("Update Device Next, no ping") << "FBootTCP"
                                                 << "Btn_Next" << keypad << pad << 1 << "open"
                                                 << "Device not found in network";
    QTest::newRow("Update Device Cancel") << "FBootTCP"
                                          << "Btn_Cancel" << enter << none << 1 << "rejected"
                                          << "";
    // Expects no ping text although a ping ran on the way to this page: its label is no longer
    // visible by then.
    QTest::newRow("Update Device Execute") << "FBootTCP+options"
                                           << "Btn_Update" << enter << none << 1 << "open"
                                           << "updater";
    QTest::newRow("Set Communication OK") << "FParGen"
                                          << "Btn_OK" << enter << none << 1 << "accepted"
                                          << "";
    QTest::newRow("Set Communication Cancel") << "FParGen"
                                              << "Btn_Cancel" << keypad << pad << 1 << "rejected"
                                              << "";
    // Space as before; Escape as before, except in Set Communication.
    QTest::newRow("Space on OK") << "FOpenConf"
                                 << "Btn_OK" << int(Qt::Key_Space) << none << 1 << "accepted"
                                 << "";
    QTest::newRow("Escape, New Configuration") << "FNew_Project"
                                               << "E_New_Proj" << int(Qt::Key_Escape) << none << 0 << "rejected"
                                               << "";
    // In this dialog Escape must not throw away what was typed, so it stays open and asks nothing.
    // The row below shows the same from a button, which might handle the key differently.
    QTest::newRow("Escape, Set Communication") << "FParGen"
                                               << "E_IP1" << int(Qt::Key_Escape) << none << 0 << "open"
                                               << "";
    QTest::newRow("Escape on its OK button") << "FParGen"
                                             << "Btn_OK" << int(Qt::Key_Escape) << none << 0 << "open"
                                             << "";
}

void tst_KeyboardFocus::keysOnButtons()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, clicks);
    QFETCH(QString, after);
    QFETCH(QString, seen);

    Fixture f;
    QWidget *shown = openWindow(f, window);
    QWidget *target = child(shown, control);
    // The focus is set and confirmed first: a control that cannot take it would still react to a
    // key sent to it directly, and the test would prove nothing about the keyboard.
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    // Buttons and clickable labels alike announce a press as clicked().
    std::unique_ptr<QSignalSpy> spy;
    // The control's type is known only at run time, so the signal is looked up by name and
    // connected through its string form. Without such a signal the spy stays null and the count
    // below is 0.
    if (target->metaObject()->indexOfSignal("clicked()") >= 0)
        spy = std::make_unique<QSignalSpy>(target, SIGNAL(clicked()));
    // The launcher keeps one entry for each start. Only those added by the key press are to count.
    const int startsBefore = f.launcher.shapes.size();

    QString opened;
    // A capital F at the start of the expected text marks a dialog name, as in "FAbout". The
    // catcher has to be in place before the key, because a modal dialog does not return to this
    // code until it closes.
    if (seen.startsWith(u'F'))
        TestUi::onNextModal([&opened](QDialog *dialog) { opened = dialog->objectName(); });
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A dialog may open only once events run, so this waits for it. In rows without a dialog the
    // condition holds at once.
    QTRY_COMPARE(opened.isEmpty(), !seen.startsWith(u'F'));

    QCOMPARE(spy ? int(spy->count()) : 0, clicks);
    // Everything that happened is joined into one text, so a surplus effect fails the row as well:
    // a box and a web page together would read "box text|home page".
    QStringList effects;
    if (!opened.isEmpty())
        effects << opened;
    effects << f.prompter.texts();
    // The list has to be equal, so a page opened twice is not taken for the expected single
    // opening.
    if (f.prompter.openedUrls == QList<QUrl>{WebEndpoints::homePage()})
        effects << QStringLiteral("home page");
    if (f.launcher.shapes.size() > startsBefore)
        effects << QStringLiteral("updater");
    // The result label exists in one dialog only, and an empty or hidden one says nothing. A found
    // device gives "ping Device Found!".
    if (const auto *ping = shown->findChild<QLabel *>(QStringLiteral("LPing"));
        ping && ping->isVisible() && !ping->text().isEmpty())
        effects << QStringLiteral("ping ") + ping->text();
    QCOMPARE(effects.join(u'|'), seen);

    const auto *dialog = qobject_cast<QDialog *>(shown);
    // The result code is read only once the window is hidden; while it is open the code tells
    // nothing about how it will close.
    const QString state = !shown->isVisible()
        ? (dialog && dialog->result() == QDialog::Accepted ? QStringLiteral("accepted") : QStringLiteral("rejected"))
        : QStringLiteral("open");
    QCOMPARE(state, after);
}

void tst_KeyboardFocus::collapseAndExpandByKeyboard()
{
    Fixture f;
    QWidget *dialog = openWindow(f, QStringLiteral("FParGen"));
    auto *group = child<QGroupBox>(dialog, QStringLiteral("GB_PROFINET"));
    // Two steps back from E_IP2 lead over E_IP1 to the collapse button, so the button is reached
    // by keys and not by setting the focus on it.
    child(dialog, QStringLiteral("E_IP2"))->setFocus();
    press(Qt::Key_Tab, Qt::ShiftModifier);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(nameOf(QApplication::focusWidget()), QStringLiteral("Btn_PROFINET_Collapse"));

    press(Qt::Key_Return);
    // 26 is the collapsed height and 346, further down, the full one. Comparing both shows that
    // expanding restores the exact size.
    QCOMPARE(group->height(), 26);
    // The expand button takes the focus in its place: Enter again undoes it.
    QCOMPARE(nameOf(QApplication::focusWidget()), QStringLiteral("Btn_PROFINET_Expande"));
    // Nothing cut off by the collapsed group takes the focus.
    press(Qt::Key_Tab, Qt::ShiftModifier);
    // One step back from the expand button is Btn_Cancel, as in the collapsed row of
    // tabOrder_data. The step forward then returns to the expand button for the Space.
    QCOMPARE(nameOf(QApplication::focusWidget()), QStringLiteral("Btn_Cancel"));
    press(Qt::Key_Tab);
    press(Qt::Key_Space);
    QCOMPARE(group->height(), 346);
    QCOMPARE(nameOf(QApplication::focusWidget()), QStringLiteral("Btn_PROFINET_Collapse"));
    press(Qt::Key_Tab);
    QCOMPARE(nameOf(QApplication::focusWidget()), QStringLiteral("E_IP1"));
    // The last field of the group is visible again; a frame restored to its height with its fields
    // still hidden would otherwise go unnoticed.
    QVERIFY(child(dialog, QStringLiteral("E_NB_OUT_PROFINET"))->isVisible());
}

void tst_KeyboardFocus::languageChosenByKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("chosenLine"); // the dialog's line of the language in use

    // "Lingua:" is the text that Italiano.lng gives for this line, and the language name follows
    // directly. After No the built-in English text has to stay.
    QTest::newRow("Enter, Yes") << int(Qt::Key_Return) << int(Qt::NoModifier) << true << "Lingua:Italiano";
    QTest::newRow("keypad Enter, Yes") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << "Lingua:Italiano";
    QTest::newRow("Space, Yes") << int(Qt::Key_Space) << int(Qt::NoModifier) << true << "Lingua:Italiano";
    QTest::newRow("Enter, No") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << "Selected Language : English";
}

void tst_KeyboardFocus::languageChosenByKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, answer);
    QFETCH(QString, chosenLine);

    Fixture f;
    // The line expected after No is a built-in text, so the built-in table is loaded before the
    // dialog is opened and fills its labels.
    f.context().strings().Load_Default_Strings();
    QWidget *dialog = openWindow(f, QStringLiteral("FSoftOptions"));
    // By keyboard alone: the opening starts at the first language.
    QCOMPARE(nameOf(QApplication::focusWidget()), QStringLiteral("L_L1"));
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    QCOMPARE(child<TextButton>(dialog, QStringLiteral("L_L3"))->text(), QStringLiteral("Italiano"));
    QCOMPARE(nameOf(QApplication::focusWidget()), QStringLiteral("L_L3"));

    // Queued before the key press, because the question is asked and answered within that press.
    f.prompter.questionAnswers.push_back(answer);
    press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.prompter.boxes.size(), 1);
    QCOMPARE(f.prompter.lastKind(), FakePrompter::Kind::Question);
    // Both names have to be in the question: the language in use and the one chosen.
    QVERIFY2(f.prompter.lastText().contains(QStringLiteral("English"))
                 && f.prompter.lastText().contains(QStringLiteral("Italiano")),
             qPrintable(f.prompter.lastText()));
    // The dialog changes its own texts right after the answer, before OK.
    QCOMPARE(child<QLabel>(dialog, QStringLiteral("L_Sel_Lang"))->text(), chosenLine);
    // Changing the texts must not move the focus, or a keyboard user would lose the place in the
    // list.
    QCOMPARE(nameOf(QApplication::focusWidget()), QStringLiteral("L_L3"));

    // OK by keyboard keeps it.
    child(dialog, QStringLiteral("Btn_OK"))->setFocus();
    press(Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
    // Read only after OK has closed the dialog, so it is the confirmed choice that is compared and
    // not one merely shown.
    QCOMPARE(f.context().settings().language, QLatin1String(answer ? "Italiano" : "English"));
}

void tst_KeyboardFocus::focusAfterReopening_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("elsewhere"); // where the focus was when it closed
    QTest::addColumn<QString>("start");

    // In each row the place left behind differs from the expected start, so a focus that was just
    // kept from the last time fails the row.
    QTest::newRow("Set Communication") << "FParGen"
                                       << "E_NB_OUT_PROFINET"
                                       << "E_IP1";
    QTest::newRow("Set Communication from a button") << "FParGen"
                                                     << "Btn_Cancel"
                                                     << "E_IP1";
    // The collapsed state outlives the closing, so the start is the first field that can still be
    // reached and not E_IP1.
    QTest::newRow("Set Communication, PROFINET collapsed") << "FParGen+collapsed"
                                                           << "CB_Read_IR"
                                                           << "CB_Serial_Modbus_Slave";
    QTest::newRow("Open Configuration") << "FOpenConf"
                                        << "Btn_Cancel"
                                        << "ListBox1";
    QTest::newRow("Update Device") << "FBootTCP"
                                   << "Btn_Next"
                                   << "E_IP1";
    // Closed on the options page, the dialog has to open on the address page again, since the
    // start is an address field.
    QTest::newRow("Update Device from the options") << "FBootTCP+options"
                                                    << "CB_Read_Conf"
                                                    << "E_IP1";
    QTest::newRow("New Configuration") << "FNew_Project"
                                       << "Btn_Cancel"
                                       << "E_New_Proj";
    QTest::newRow("PROFINET file name") << "FProfinetFileName"
                                        << "Btn_Cancel"
                                        << "E_XML_User";
    QTest::newRow("Software Options") << "FSoftOptions"
                                      << "Btn_Cancel"
                                      << "L_L1";
    QTest::newRow("About") << "FAbout"
                           << "Label4"
                           << "LbButton1";
}

void tst_KeyboardFocus::focusAfterReopening()
{
    QFETCH(QString, window);
    QFETCH(QString, elsewhere);
    QFETCH(QString, start);

    Fixture f;
    auto *dialog = qobject_cast<QDialog *>(openWindow(f, window));
    child(dialog, elsewhere)->setFocus();
    QCOMPARE(nameOf(QApplication::focusWidget()), elsewhere);
    dialog->reject();
    // The main window takes the activation in between, as it does for a user, so that the dialog
    // really gains it anew.
    open(&f.window());
    open(dialog);
    QCOMPARE(nameOf(QApplication::focusWidget()), start);
    // Only Open Configuration starts in a list. There the focus alone is not enough: an entry has
    // to be current and selected for the keys to work from.
    if (auto *list = qobject_cast<QListWidget *>(QApplication::focusWidget())) {
        // With its preselected entry: the active configuration.
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Plant A"));
        QVERIFY(list->currentItem()->isSelected());
        // End and Home move the current row to both ends, which shows that the list itself
        // receives the keys.
        press(Qt::Key_End);
        QCOMPARE(list->currentRow(), list->count() - 1);
        press(Qt::Key_Home);
        QCOMPARE(list->currentRow(), 0);
    }
}

void tst_KeyboardFocus::focusReturnsToTheOpener_data()
{
    QTest::addColumn<QString>("opener"); // pressed by Enter in the main window
    QTest::addColumn<QString>("edited"); // typed into before closing, or ""
    QTest::addColumn<QString>("closer"); // pressed by Enter in the dialog
    QTest::addColumn<QString>("next");   // where Tab goes afterwards

    // Typing into a field first makes Cancel ask whether to leave without saving, so the focus has
    // to find its way back after a second box as well.
    QTest::newRow("Set Communication, Cancel, Yes") << "Btn_Prm_Gen"
                                                    << "E_IP1"
                                                    << "Btn_Cancel"
                                                    << "Btn_PROFINET_XML";
    QTest::newRow("Set Communication, Cancel") << "Btn_Prm_Gen"
                                               << ""
                                               << "Btn_Cancel"
                                               << "Btn_PROFINET_XML";
    QTest::newRow("Set Communication, OK") << "Btn_Prm_Gen"
                                           << "E_IP4"
                                           << "Btn_OK"
                                           << "Btn_PROFINET_XML";
    QTest::newRow("Open Configuration, Cancel") << "Btn_Open"
                                                << ""
                                                << "Btn_Cancel"
                                                << "Btn_Prm_Gen";
    QTest::newRow("About, OK") << "Btn_Info"
                               << ""
                               << "LbButton1"
                               << "Btn_Opz";
}

void tst_KeyboardFocus::focusReturnsToTheOpener()
{
    QFETCH(QString, opener);
    QFETCH(QString, edited);
    QFETCH(QString, closer);
    QFETCH(QString, next);

    Fixture f;
    open(&f.window());
    child(&f.window(), opener)->setFocus(Qt::TabFocusReason);
    bool closed = false;
    // Set up before the Enter that opens the dialog: that key press returns only after the dialog
    // has closed, so all the work in it happens inside this callback.
    TestUi::onNextModal([&](QDialog *dialog) {
        open(dialog);
        if (!edited.isEmpty()) {
            child(dialog, edited)->setFocus();
            // One digit is enough to count as a change. The answer is queued before Cancel is
            // pressed, because the question comes up during that press.
            press(Qt::Key_1);
            f.prompter.questionAnswers.push_back(true); // exit without saving: Yes
        }
        child(dialog, closer)->setFocus();
        press(Qt::Key_Return);
        // Stays false if the callback never ran or the dialog remained open, so the check below
        // covers both cases.
        closed = !dialog->isVisible();
    });
    press(Qt::Key_Return);
    QVERIFY(closed);
    // The window system gives the activation back with some delay after the dialog closes, hence
    // the waiting comparison.
    QTRY_COMPARE(QApplication::activeWindow(), &f.window());
    QCOMPARE(nameOf(QApplication::focusWidget()), opener);
    // The keyboard goes on working.
    press(Qt::Key_Tab);
    // Shows that the focus is more than a name: Tab goes on from the opener to its neighbour and
    // does not start over.
    QCOMPARE(nameOf(QApplication::focusWidget()), next);
}

void tst_KeyboardFocus::enterInTheListOpensTheConfiguration()
{
    Fixture f;
    open(&f.window());
    child(&f.window(), QStringLiteral("Btn_Open"))->setFocus(Qt::TabFocusReason);
    TestUi::onNextModal([](QDialog *dialog) {
        open(dialog);
        QCOMPARE(nameOf(QApplication::focusWidget()), QStringLiteral("ListBox1"));
        // To the other configuration by keys, then Enter.
        auto *list = child<QListWidget>(dialog, QStringLiteral("ListBox1"));
        // No order of the two entries is assumed. From the top, one step down is enough if "Other"
        // is not there already.
        press(Qt::Key_Home);
        if (list->currentItem()->text() != QLatin1String("Other"))
            press(Qt::Key_Down);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Other"));
        press(Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    });
    press(Qt::Key_Return);
    // Checks both what the context now holds and what the main window shows, since either could be
    // left behind.
    QCOMPARE(f.context().configurationName(), QStringLiteral("Other"));
    QCOMPARE(child<QLabel>(&f.window(), QStringLiteral("L_Name_Conf_L2"))->text(), QStringLiteral("Other"));
}

void tst_KeyboardFocus::openingFocusIsMarked_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control"); // where the opening puts the focus

    // In both rows the program places the focus and no Tab key was pressed on the way, which is
    // when a style may leave out its focus mark.
    QTest::newRow("Set Communication, PROFINET collapsed") << "FParGen+collapsed"
                                                           << "CB_Serial_Modbus_Slave";
    QTest::newRow("Update Device, options") << "FBootTCP+options"
                                            << "CB_Firmware";
}

void tst_KeyboardFocus::openingFocusIsMarked()
{
    QFETCH(QString, window);
    QFETCH(QString, control);

    Fixture f;
    QWidget *shown = openWindow(f, window);
    QWidget *target = child(shown, control);
    QCOMPARE(QApplication::focusWidget(), target);
    // Pictures with and without the focus are compared instead of searching for a colour, because
    // these controls are drawn by the style.
    const QImage marked = target->grab().toImage();
    target->clearFocus();
    const QImage unmarked = target->grab().toImage();
    QVERIFY2(marked != unmarked, "the focus shows no mark");

    // A key lands where the mark shows it.
    target->setFocus(Qt::OtherFocusReason);
    // The same picture for another focus reason: the mark may not depend on how the focus came.
    QCOMPARE(target->grab().toImage(), marked);
    if (auto *list = qobject_cast<QComboBox *>(target)) {
        // The key moves one entry on, so the control needs at least one entry after the current
        // one at this point.
        const int before = list->currentIndex();
        press(Qt::Key_Down);
        QCOMPARE(list->currentIndex(), before + 1);
    }
}

void tst_KeyboardFocus::pingRunsWithoutNextAndPing()
{
    Fixture f;
    // The dialog wants something to start the updater with. This test never leaves the address
    // page, so it can be empty.
    const auto startNothing = [](const QString &, const ProgramParameters &, int) {};
    TFBootTCP dialog(f.context(), f.prompter, f.echo, startNothing, nullptr, PingLimits{300, 40, 10});
    open(&dialog);
    // Set directly, so that the address in the text shown during the ping is known.
    const QStringList octets{"127", "0", "0", "1"};
    for (int i = 0; i < 4; ++i)
        child<QLineEdit>(&dialog, QStringLiteral("E_IP%1").arg(i + 1))->setText(octets[i]);
    auto *ping = child<ImageButton>(&dialog, QStringLiteral("Btn_Ping"));
    auto *next = child<ImageButton>(&dialog, QStringLiteral("Btn_Next"));
    const auto *result = child<QLabel>(&dialog, QStringLiteral("LPing"));

    // The first ping fails on purpose. It leaves an old result behind, which the next ping has to
    // clear, and it lets a press of Next show an error box if that press got through.
    f.echo.fake.afterScript = FakeEchoClient::Answer::Silence;
    ping->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    QCOMPARE(result->text(), QStringLiteral("Device Not Found!"));

    // While the next one runs: what happens shows, the last result is gone, and
    // neither Next nor Ping can be pressed.
    QString shownWhilePinging;
    // Start as true, so a timer that never fired fails the checks below and does not pass for
    // disabled buttons.
    bool pingEnabled = true;
    bool nextEnabled = true;
    QString focusWhilePinging;
    // Fires while the ping lets events run, that is inside the key press below. It reads the state
    // of that moment, which is gone by the time the press returns.
    QTimer::singleShot(0, &dialog, [&] {
        shownWhilePinging = result->text();
        pingEnabled = ping->isEnabled();
        nextEnabled = next->isEnabled();
        focusWhilePinging = nameOf(QApplication::focusWidget());
        // Next is disabled now, so this click must do nothing. If it counted, a box would be
        // recorded and the check on the boxes would fail.
        TestUi::click(next);
    });
    f.echo.fake.afterScript = FakeEchoClient::Answer::Reply;
    press(Qt::Key_Return);
    QCOMPARE(shownWhilePinging, QStringLiteral("Pinging 127.0.0.1…"));
    QVERIFY(!pingEnabled);
    QVERIFY(!nextEnabled);
    // A disabled button loses the focus, and Qt may hand it on. On Btn_Cancel a second Enter by an
    // impatient user would close the dialog.
    QVERIFY(focusWhilePinging != QLatin1String("Btn_Cancel"));
    QVERIFY2(f.prompter.boxes.isEmpty(), qPrintable(f.prompter.texts().join(u'|')));
    QCOMPARE(result->text(), QStringLiteral("Device Found!"));
    QVERIFY(ping->isEnabled());
    QVERIFY(next->isEnabled());
    // Afterwards the focus is back on Ping, so Enter repeats the ping.
    QCOMPARE(QApplication::focusWidget(), ping);
}

void tst_KeyboardFocus::pastedAddressFillsTheFields_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("focus");

    QTest::newRow("whole address") << "127.0.0.1" << QStringList{"127", "0", "0", "1"} << "E_IP4";
    QTest::newRow("blanks around it") << " 127.0.0.2 " << QStringList{"127", "0", "0", "2"} << "E_IP4";
    // The other three fields keep 168, 2 and 205: anything but four parts from 0 to 255 stays in
    // the field where it was pasted.
    QTest::newRow("part of an address") << "127.0" << QStringList{"127.0", "168", "2", "205"} << "E_IP1";
    QTest::newRow("part out of range") << "127.0.0.256" << QStringList{"127.0.0.256", "168", "2", "205"} << "E_IP1";
    QTest::newRow("five parts") << "127.0.0.1.1" << QStringList{"127.0.0.1.1", "168", "2", "205"} << "E_IP1";
}

void tst_KeyboardFocus::pastedAddressFillsTheFields()
{
    QFETCH(QString, pasted);
    QFETCH(QStringList, fields);
    QFETCH(QString, focus);

    Fixture f;
    QWidget *dialog = openWindow(f, QStringLiteral("FBootTCP"));
    QCOMPARE(nameOf(QApplication::focusWidget()), QStringLiteral("E_IP1"));
    QApplication::clipboard()->setText(pasted);
    // Nothing is selected by the test before pasting. Since the first field ends up as exactly the
    // pasted text in the refused rows, the paste has to replace what the opening left there.
    press(Qt::Key_V, Qt::ControlModifier);
    QStringList shown;
    for (int i = 1; i <= 4; ++i)
        shown << child<QLineEdit>(dialog, QStringLiteral("E_IP%1").arg(i))->text();
    QCOMPARE(shown, fields);
    QCOMPARE(nameOf(QApplication::focusWidget()), focus);
}

void tst_KeyboardFocus::focusMarkIsPlain_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("least"); // pixels of the focus colour with the focus

    // Most of a frame two pixels wide around the control: 4 (w + h) pixels, less
    // the rounded corners; under a text, a bar two pixels high.
    auto frame = [](int width, int height) { return 3 * (width + height); };
    // Two pixels high over the width of the text: a text of 100 pixels asks for 200. For the frame
    // above, a button of 170 by 36 asks for 3 * 206 = 618 of at most 824.
    auto underline = [](int textWidth) { return 2 * textWidth; };
    QTest::newRow("step button") << "main"
                                 << "Btn_New" << frame(170, 36);
    QTest::newRow("glyph button") << "main"
                                  << "Btn_Info" << frame(50, 50);
    QTest::newRow("maker's label") << "main"
                                   << "L_Norvane" << underline(100);
    QTest::newRow("panel button") << "FNew_Project"
                                  << "Btn_OK" << frame(110, 28);
    // Halved from 66 to 33, because the rounded corners take a large share of a frame around 11 by
    // 11 pixels.
    QTest::newRow("collapse button") << "FParGen"
                                     << "Btn_Modbus_Slave_Collapse" << frame(11, 11) / 2;
    QTest::newRow("language slot") << "FSoftOptions"
                                   << "L_L2" << underline(40);
    QTest::newRow("configuration list") << "FOpenConf"
                                        << "ListBox1" << frame(345, 211);
}

void tst_KeyboardFocus::focusMarkIsPlain()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(int, least);

    Fixture f;
    QWidget *shown = openWindow(f, window);
    QWidget *target = child(shown, control);
    // The opening may have put the focus on this very control, as it does for the list, and then
    // there would be no unmarked picture to begin with.
    target->clearFocus();
    QVERIFY(!target->hasFocus());
    const QColor mark = DialogLook::focusColor();
    // Nothing else in the control may use the colour; otherwise the count with the focus would say
    // little about the mark.
    QCOMPARE(pixelsOf(target->grab().toImage(), mark), 0);
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    const int marked = pixelsOf(target->grab().toImage(), mark);
    QVERIFY2(marked >= least, qPrintable(QStringLiteral("%1 pixels of the mark").arg(marked)));
}

void tst_KeyboardFocus::hoverEndsWhenHidden_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");    // pointed at, then pressed by the pointer
    QTest::addColumn<QString>("reopen");    // shown again by this, or "" to open the window again
    QTest::addColumn<QString>("neighbour"); // pointed at next: the only one highlighted

    QTest::newRow("Cancel closes New Configuration") << "FNew_Project"
                                                     << "Btn_Cancel"
                                                     << ""
                                                     << "Btn_OK";
    QTest::newRow("OK closes Open Configuration") << "FOpenConf"
                                                  << "Btn_OK"
                                                  << ""
                                                  << "Btn_Cancel";
    // This dialog is tested with a single button, so the one left and the one pointed at next are
    // the same.
    QTest::newRow("OK closes About") << "FAbout"
                                     << "LbButton1"
                                     << ""
                                     << "LbButton1";
    QTest::newRow("OK closes Software Options") << "FSoftOptions"
                                                << "Btn_OK"
                                                << ""
                                                << "Btn_Cancel";
    QTest::newRow("Next hidden by the options page") << "FBootTCP"
                                                     << "Btn_Next"
                                                     << ""
                                                     << "Btn_Cancel";
    // Here the window stays open. The button hides itself and comes back when its counterpart is
    // pressed.
    QTest::newRow("collapse button hidden by itself") << "FParGen"
                                                      << "Btn_PROFINET_Collapse"
                                                      << "Btn_PROFINET_Expande"
                                                      << "Btn_OK";
}

void tst_KeyboardFocus::hoverEndsWhenHidden()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(QString, reopen);
    QFETCH(QString, neighbour);

    Fixture f;
    QWidget *shown = openWindow(f, window);
    if (window == QLatin1String("FBootTCP"))
        child<ImageButton>(shown, QStringLiteral("Btn_Ping"))->click(); // so that Next moves on
    auto *pointed = child<ImageButton>(shown, button);
    // Sends the enter event straight to the button and leaves the real pointer where it is, so no
    // other button gets an enter or leave event that would tidy up the highlight.
    auto pointAt = [](ImageButton *target) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(target, &enter);
    };
    pointAt(pointed);
    QVERIFY(pointed->isHovered());
    QCOMPARE(pointed->currentFill(), pointed->hoverColor());
    // Pressed without moving the test's pointer, which would hover what shows
    // up under it.
    pointed->click();
    QVERIFY(!pointed->isVisible());

    // Without a button to bring it back, the window is opened again. The update dialog is still
    // open on its options page at this point and has to be closed first; in the other rows the
    // press has closed the dialog.
    if (reopen.isEmpty()) {
        if (window == QLatin1String("FBootTCP"))
            qobject_cast<QDialog *>(shown)->reject();
        open(&f.window());
        open(shown);
    } else {
        child<ImageButton>(shown, reopen)->click();
    }
    // The three checks belong together: the button is on the screen again, does not think the
    // pointer is over it, and has no fill colour. An invalid colour stands for no highlight.
    QVERIFY(pointed->isVisible());
    QVERIFY(!pointed->isHovered());
    QVERIFY(!pointed->currentFill().isValid());

    auto *next = child<ImageButton>(shown, neighbour);
    pointAt(next);
    const QList<ImageButton *> buttons = shown->findChildren<ImageButton *>();
    // Counts the visible buttons with a fill. A highlight left on the first button would make it
    // 2, and one that never came would make it 0.
    int highlighted = 0;
    for (const ImageButton *candidate : buttons)
        highlighted += candidate->isVisible() && candidate->currentFill().isValid();
    QCOMPARE(highlighted, 1);
    QVERIFY(next->isHovered());
}

void tst_KeyboardFocus::busyCursorDuringPing_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closeWhilePinging");
    QTest::addColumn<QString>("result");

    // The answers travel as int and are cast back in the test, which spares the enumeration a
    // registration with Qt's meta types.
    QTest::newRow("device answers") << int(FakeEchoClient::Answer::Reply) << false << "Device Found!";
    QTest::newRow("silent address") << int(FakeEchoClient::Answer::Silence) << false << "Device Not Found!";
    QTest::newRow("socket fails") << int(FakeEchoClient::Answer::PollError) << false << "Error!!! Check the Ip Address";
    // Closing ends the ping without a verdict, so the label must stay empty and not report a
    // missing device.
    QTest::newRow("dialog closed while pinging") << int(FakeEchoClient::Answer::Silence) << true << "";
}

void tst_KeyboardFocus::busyCursorDuringPing()
{
    QFETCH(int, answer);
    QFETCH(bool, closeWhilePinging);
    QFETCH(QString, result);

    Fixture f;
    f.echo.fake.afterScript = FakeEchoClient::Answer(answer);
    // The main window's own dialog waits the full ping limits; this one a moment.
    const auto startNothing = [](const QString &, const ProgramParameters &, int) {};
    TFBootTCP dialog(f.context(), f.prompter, f.echo, startNothing, nullptr, PingLimits{300, 40, 10});
    open(&dialog);
    QCOMPARE(overrideShape(), -1);

    // Starts as "no override", so a timer that never ran fails the comparison with the wait
    // cursor.
    int shapeSeenByTimer = -1;
    // Runs inside the ping, when the dialog lets events through. Closing the dialog from here is
    // the hard case, because the cursor has to be restored on that way out too.
    QTimer::singleShot(0, &dialog, [&] {
        shapeSeenByTimer = overrideShape();
        if (closeWhilePinging)
            dialog.reject();
    });
    child(&dialog, QStringLiteral("Btn_Ping"))->setFocus();
    press(Qt::Key_Return);

    // Needed before the next comparison: with no request at all, two empty lists would be equal
    // and the test would pass.
    QVERIFY(!f.echo.shapes.isEmpty());
    QCOMPARE(f.echo.shapes, QList<int>(f.echo.shapes.size(), int(Qt::WaitCursor)));
    QCOMPARE(shapeSeenByTimer, int(Qt::WaitCursor)); // the windows too, while events run
    // Override cursors are kept on a stack, so one that was set and not removed would still show
    // here.
    QCOMPARE(overrideShape(), -1);
    QCOMPARE(child<QLabel>(&dialog, QStringLiteral("LPing"))->text(), result);
}

void tst_KeyboardFocus::busyCursorWhileTheUpdaterRuns()
{
    Fixture f;
    QWidget *dialog = openWindow(f, QStringLiteral("FBootTCP+options"));
    QCOMPARE(overrideShape(), -1);
    child(dialog, QStringLiteral("Btn_Update"))->setFocus();
    press(Qt::Key_Return);
    // The second press goes to the focus again, so it also shows that the button has it back after
    // the first run. Two runs that each left an override behind would show in the last cursor
    // check.
    press(Qt::Key_Return);
    QCOMPARE(f.launcher.shapes, (QList<int>{int(Qt::WaitCursor), int(Qt::WaitCursor)}));
    QCOMPARE(overrideShape(), -1);
    QVERIFY(dialog->isVisible());
}

void tst_KeyboardFocus::namesAndTableTextsArePlain_data()
{
    // The expected text is the table text with its tags as characters. "P" is only a short
    // configuration name for rows in which the name does not matter.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QByteArray>("languageFile"); // the lines of Italiano.lng, the language in use
    QTest::addColumn<QString>("shown");

#ifdef Q_OS_UNIX
    // Windows refuses < and > in a folder name.
    QTest::newRow("configuration name") << "main"
                                        << "L_Name_Conf_L2"
                                        << "<i>Line 7" << QByteArray() << "<i>Line 7";
#endif
    QTest::newRow("main window, table text") << "main"
                                             << "L_Begin"
                                             << "P" << QByteArray("STR0 = <b>x</b>\r\n") << "<b>x</b>";
    QTest::newRow("configuration box, table text") << "main"
                                                   << "L_Name_Conf"
                                                   << "P" << QByteArray("STR11 = <u>Open:</u>\r\n") << "<u>Open:</u>";
    QTest::newRow("dialog subtitle") << "FNew_Project"
                                     << "L_SW_Desc"
                                     << "P" << QByteArray("STR39 = <i>New</i>\r\n") << "<i>New</i>";
    QTest::newRow("New Configuration") << "FNew_Project"
                                       << "Label1"
                                       << "P" << QByteArray("STR40 = <b>Name</b>\r\n") << "<b>Name</b>";
    QTest::newRow("Open Configuration") << "FOpenConf"
                                        << "Label1"
                                        << "P" << QByteArray("STR48 = <h1>Pick</h1>\r\n") << "<h1>Pick</h1>";
    // An attribute in the tag, which a check for simple tags alone would miss.
    QTest::newRow("Set Communication") << "FParGen"
                                       << "L_PROFINET_IP_Add"
                                       << "P" << QByteArray("STR89 = <font color=red>IP</font>\r\n")
                                       << "<font color=red>IP</font>";
    QTest::newRow("Update Device") << "FBootTCP"
                                   << "L_IP_Address"
                                   << "P" << QByteArray("STR71 = <b>Address</b>:\r\n") << "<b>Address</b>:GX40215";
    QTest::newRow("file name dialog") << "FProfinetFileName"
                                      << "L_Select_Name"
                                      << "P" << QByteArray("STR190 = <s>Name</s>\r\n") << "<s>Name</s>";
    QTest::newRow("Software Options, language in use")
        << "FSoftOptions"
        << "L_Sel_Lang"
        << "P" << QByteArray("STR55 = <b>In use:</b>\r\n") << "<b>In use:</b>Italiano";
    // The tag opens in one table text and closes in another, so it becomes complete markup only
    // when the label joins them. Looking at each text by itself would not be enough.
    QTest::newRow("Software Options, page")
        << "FSoftOptions"
        << "L_Page_Lang"
        << "P" << QByteArray("STR56 = <b>Page\r\nSTR57 = of</b>\r\n") << "<b>Page1of</b>1";
}

void tst_KeyboardFocus::namesAndTableTextsArePlain()
{
    QFETCH(QString, window);
    QFETCH(QString, label);
    QFETCH(QString, configuration);
    QFETCH(QByteArray, languageFile);
    QFETCH(QString, shown);

    Fixture f(configuration, languageFile);
    if (!languageFile.isEmpty()) {
        // Read back and written again, so the other settings of the fixture stay as they are. This
        // has to happen before the window is opened, because the context is created then.
        Settings settings = SettingsFile::read(f.dir.filePath(QStringLiteral("Talvero.xml")));
        settings.language = QStringLiteral("Italiano");
        f.dir.write(QStringLiteral("Talvero.xml"), SettingsFile::toXml(settings));
    }
    QWidget *opened = openWindow(f, window);
    const auto *text = child<QLabel>(opened, label);
    QCOMPARE(text->text(), shown);
    // text() returns the same characters in either format, so the comparison above cannot tell
    // whether the tags are drawn or obeyed.
    QCOMPARE(text->textFormat(), Qt::PlainText);
}

void tst_KeyboardFocus::updateLinkStaysALink()
{
    Fixture f(QStringLiteral("P"), "STR16 = <b>New</b> version\r\n");
    Settings settings = SettingsFile::read(f.dir.filePath(QStringLiteral("Talvero.xml")));
    settings.language = QStringLiteral("Italiano");
    f.dir.write(QStringLiteral("Talvero.xml"), SettingsFile::toXml(settings));
    // Runs the check before the window opens, so the link carries the text from the language file
    // chosen above.
    f.window().Timer_UpdateTimer();
    open(&f.window());
    auto *link = child<LinkLabel>(&f.window(), QStringLiteral("LL_Update"));
    // The one label that has to stay rich text, or it could not hold a link. The table text inside
    // it therefore has to be escaped.
    QCOMPARE(link->textFormat(), Qt::RichText);
    QTextDocument document;
    document.setHtml(link->text());
    // Reading the markup gives the tags back as characters: "<b>" from the table must be part of
    // what is shown and not switch to bold.
    QCOMPARE(document.toPlainText(), QStringLiteral("<b>New</b> version"));
    QCOMPARE(link->target(), WebEndpoints::downloadPage());
}

void tst_KeyboardFocus::messageBoxesArePlain()
{
    // The boxes the application shows, not the test's stand-in.
    QWidget owner;
    open(&owner);
    QtPrompter prompter;
    const QString name = QStringLiteral("<b>Fett</b>");
    QList<Qt::TextFormat> formats;
    QStringList texts;
    // Runs while the box is open and only reads it. The values are kept in lists, because the box
    // may be gone when the call returns.
    auto read = [&](QDialog *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        QVERIFY(box);
        formats << box->textFormat();
        texts << box->text();
    };
    // Serves for one box only, so it is set again before each of the three calls.
    TestUi::onNextModal(read);
    prompter.error(&owner, name);
    TestUi::onNextModal(read);
    QVERIFY(!prompter.question(&owner, name));
    TestUi::onNextModal(read);
    prompter.standardError(&owner, name);
    // Three entries are expected, so a box that never appeared is noticed as well as one that
    // reads markup.
    QCOMPARE(formats, (QList<Qt::TextFormat>{Qt::PlainText, Qt::PlainText, Qt::PlainText}));
    QCOMPARE(texts, (QStringList{name, name, name}));
}

void tst_KeyboardFocus::longNamesAreCut_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cut");

    // Far too long for either place, so the cut does not depend on the font in use.
    const QString longName = QStringLiteral("Line 7 hall B north extension packaging and palletising cell 12 spare");
    QTest::newRow("short configuration name") << "main"
                                              << "L_Name_Conf_L2"
                                              << "Line 7" << false;
    QTest::newRow("long configuration name") << "main"
                                             << "L_Name_Conf_L2" << longName << true;
#ifdef Q_OS_UNIX
    // Windows refuses < and > in a folder name.
    QTest::newRow("long name that looks like markup") << "main"
                                                      << "L_Name_Conf_L2"
                                                      << "<b>" + longName << true;
#endif
    // The fixture brings three languages, and a name with L sorts behind Deutsch, English and
    // Italiano, which puts this one into the fourth slot.
    QTest::newRow("long language name") << "FSoftOptions"
                                        << "L_L4" << longName << true;
}

void tst_KeyboardFocus::longNamesAreCut()
{
    QFETCH(QString, window);
    QFETCH(QString, label);
    QFETCH(QString, name);
    QFETCH(bool, cut);

    // For the main window the long name is the configuration itself. Otherwise it becomes a
    // language file, written before the window is first asked for so that the dialog finds it.
    Fixture f(window == QLatin1String("main") ? name : QStringLiteral("P"));
    if (window != QLatin1String("main"))
        f.dir.write(QStringLiteral("LANGUAGE/%1.lng").arg(name), "; a language\r\n");
    QWidget *opened = openWindow(f, window);
    const QWidget *text = child(opened, label);
    // A plain label, or a language name that is also a button.
    const auto *asLabel = qobject_cast<const QLabel *>(text);
    // Both kinds have a text(), but no common base class that offers it, hence the two casts.
    const QString shown = asLabel ? asLabel->text() : qobject_cast<const QAbstractButton *>(text)->text();

    // What a person sees: inside the box, with the whole name a hover away.
    const QWidget *box = window == QLatin1String("main") ? child(opened, QStringLiteral("Shape2")) : text;
    // Measured with the font of the control and not by counting characters. In the main window the
    // limit is the right edge of the frame Shape2, for a language the edge of the slot itself.
    QVERIFY2(text->x() + text->fontMetrics().horizontalAdvance(shown) <= box->geometry().right(), qPrintable(shown));
    // Text and name are equal exactly when nothing was to be cut, so a short name that lost a
    // character fails too.
    QCOMPARE(shown == name, !cut);
    if (cut) {
        // The ellipsis is one character. Taking it off with chopped(1) leaves the part kept, which
        // has to be the beginning of the name without any change.
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(name.startsWith(shown.chopped(1)));
        // Compared as a person would read it, so a name that begins with "<b>" has to be escaped
        // for the tool tip to show it whole.
        QCOMPARE(shownToolTip(text->toolTip()), name);
    } else {
        // A name shown in full has no need of a tool tip, and an empty one keeps Qt from opening
        // any.
        QVERIFY(text->toolTip().isEmpty());
    }
}

// Creates a full widget application, which windows, focus and cursors need; a GUI-less main as in
// the folder tests could not show them.
QTEST_MAIN(tst_KeyboardFocus)
#include "tst_keyboard_focus.moc"
