/*
 * Checks the main window from outside: tests find its controls by name, click them or call its
 * handlers, then compare texts, geometry, files and message boxes. Each test builds a Fixture,
 * which owns a separate application folder and creates the context and the window on the first
 * call of window(). Files, stored settings and the optional services must therefore be in place
 * before that call. Message boxes and opened addresses are recorded by the fake prompter, and
 * dialogs are inspected by a callback registered before the click that opens them.
 */
#include "common/ImageButton.h"
#include "common/LinkLabel.h"
#include "common/ShownText.h"
#include "common/TextButton.h"
#include "context/AppContext.h"
#include "options/WebEndpoints.h"
#include "shell/UTalveroneFirmWare.h"
#include "support/FakePrompter.h"
#include "support/TestApp.h"
#include "update/FakeEchoClient.h"
#include "update/FakeLauncher.h"

#include <QDialog>
#include <QDirIterator>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// One main window on its own application folder, with a scripted version check.
struct Fixture
{
    // An empty array writes nothing, so the folder then starts without Talvero.xml. Writing here,
    // and not in window(), puts the file in place before the context and the window are
    // constructed.
    explicit Fixture(const QByteArray &settingsXml = QByteArray())
    {
        if (!settingsXml.isEmpty())
            dir.write(QStringLiteral("Talvero.xml"), settingsXml);
    }

    // Creates both objects on the first call and returns the same window afterwards. echoClient
    // and launcher are read at that moment, so setting them after a call of window(), context() or
    // child() has no effect on the window's services. newerVersion is different: the lambda reads
    // it at each check, so a test can change it between checks.
    TFTalveroneFirmWare &window()
    {
        if (!m_window) {
            m_context = std::make_unique<AppContext>(dir.path());
            m_window = std::make_unique<TFTalveroneFirmWare>(*m_context,
                                                             TFTalveroneFirmWare::Services{prompter,
                                                                                           [this] {
                                                                                               ++checks;
                                                                                               return newerVersion;
                                                                                           },
                                                                                           echoClient, launcher});
        }
        return *m_window;
    }
    // The comma operator runs window() first, which fills m_context; dereferencing the pointer
    // without that call would fail in a test that asks for the context before the window.
    AppContext &context() { return window(), *m_context; }

    // Goes through window() as well, so looking up a control is enough to construct the whole
    // fixture. T must be named when a test needs more than the QWidget interface.
    template <typename T = QWidget> T *child(const char *name)
    {
        return TestUi::control<T>(&window(), QLatin1String(name));
    }
    QString labelText(const char *name) { return child<QLabel>(name)->text(); }

    // Members are destroyed in reverse order, so the folder, the prompter and the values used by
    // the check lambda outlive the window and the context. Keep them declared above the two
    // pointers.
    TestAppDir dir;
    FakePrompter prompter;
    bool newerVersion = false;
    int checks = 0;
    // Both given, the Update Device dialog exists.
    EchoClient *echoClient = nullptr;
    ProgramLauncher *launcher = nullptr;

private:
    // Declared before the window so that it is destroyed after it: the window is constructed with
    // a reference to this context.
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<TFTalveroneFirmWare> m_window;
};

// Builds the start-up file with the program's own serializer, so the tests do not depend on the
// XML layout. Fields that are not set here keep the defaults of Settings.
QByteArray settingsXml(const QString &project, bool internet = false, bool update = false)
{
    Settings settings;
    settings.projectName = project;
    settings.enableInternet = internet;
    settings.enableUpdate = update;
    return SettingsFile::toXml(settings);
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data is not a test
// itself: it fills the table for the slot of the same name, which then runs once per row. No state
// passes between rows, because the fixture is a local variable.
class tst_MainWindow : public TestCase
{
    Q_OBJECT

private slots:
    void firstStartInAnEmptyFolder();
    void stepsTwoToFourNeedAConfiguration_data();
    void stepsTwoToFourNeedAConfiguration();
    void infoShowsTheAboutBox();
    void geometry_data();
    void geometry();
    void layoutClosedByTheLastStep();
    void rememberedConfiguration_data();
    void rememberedConfiguration();
    void closeBoxWritesTheSettings();
    void failedSettingsWriteIsShown();
    void updateTimer();
    void timerStoppedUnlessBothSettingsOn_data();
    void timerStoppedUnlessBothSettingsOn();
    void links();
    void languageChangeReappliesTexts();
    void languageChangeReachesQtTexts();
    void buttonColours();
    void opensCentredOnTheScreen_data();
    void opensCentredOnTheScreen();
};

// Start-up creates the three working folders but must not create the settings file, and the
// settings in memory must equal a default-constructed Settings. The inactive timer follows from
// those defaults.
void tst_MainWindow::firstStartInAnEmptyFolder()
{
    Fixture f;
    f.window();
    for (const char *folder : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY2(f.dir.exists(QLatin1String(folder)), folder);
    QVERIFY(!f.dir.exists(QStringLiteral("Talvero.xml")));
    QCOMPARE(f.labelText("L_Name_Conf"), QStringLiteral("None Configuration Opened "));
    QCOMPARE(f.labelText("L_Name_Conf_L2"), QStringLiteral("Use Step1 to open or create new configuration"));
    QCOMPARE(f.window().windowTitle(),
             WebEndpoints::shownAddress() + QStringLiteral(" - Talvero CX40215 - PROFINET / Modbus s "));
    QCOMPARE(f.labelText("L_SW_Code"), QStringLiteral("CX40215"));
    QCOMPARE(f.labelText("L_SW_Desc"), QStringLiteral("PROFINET / Modbus Slave - Converter"));
    QCOMPARE(f.child<ImageButton>("Btn_New")->text(), QStringLiteral("New Configuration"));
    QCOMPARE(f.child<ImageButton>("Btn_Opz")->toolTip(), QStringLiteral("Options"));
    QCOMPARE(f.labelText("L_Step_4"), QStringLiteral("Step 4"));
    QCOMPARE(f.context().settings(), Settings());
    QVERIFY(!f.child<QTimer>("Timer_Update")->isActive());
}

// The first three rows must be refused while no configuration is open. The last two name the class
// of the dialog that has to appear, which proves that the guard does not cover every button.
void tst_MainWindow::stepsTwoToFourNeedAConfiguration_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("opens"); // the window shown instead of the refusal; empty: refused
    QTest::newRow("Set Communication") << "Btn_Prm_Gen"
                                       << "";
    QTest::newRow("PROFINET XML") << "Btn_PROFINET_XML"
                                  << "";
    QTest::newRow("Update Device") << "Btn_CreateBin"
                                   << "";
    QTest::newRow("Info needs none") << "Btn_Info"
                                     << "TFAbout";
    QTest::newRow("Options need none") << "Btn_Opz"
                                       << "TFSoftOptions";
}

void tst_MainWindow::stepsTwoToFourNeedAConfiguration()
{
    QFETCH(QString, button);
    QFETCH(QString, opens);
    Fixture f;
    f.window().show();
    // Stays empty when no dialog is seen, so the comparison after the click serves both kinds of
    // row: an empty string for a refusal, a class name for an opened dialog.
    QString shown;
    if (!opens.isEmpty())
        TestUi::onNextModal([&](QDialog *dialog) { shown = QLatin1String(dialog->metaObject()->className()); });
    TestUi::click(f.child<ImageButton>(qPrintable(button)));
    QCOMPARE(shown, opens);
    if (!opens.isEmpty()) {
        QVERIFY(f.prompter.boxes.isEmpty());
        return;
    }
    // A refusal must show one error box and stop there. The checks that follow make sure that
    // nothing was written on disk before or after the box.
    QCOMPARE(f.prompter.boxes.size(), 1);
    QCOMPARE(f.prompter.lastKind(), FakePrompter::Kind::Error);
    QCOMPARE(f.prompter.lastText(), QStringLiteral("Error! Project not Valid"));
    QVERIFY(!f.dir.exists(QStringLiteral("PROJECTS/bin")));
    // No image path at all, so no image can go astray, whatever guards the steps.
    QCOMPARE(f.context().bankPath(), QString());
    // The search covers the whole application folder, so an image written directly in the root or
    // in PROJECTS would be found too.
    QDirIterator images(f.dir.path(), {QStringLiteral("bank.bin")}, QDir::Files, QDirIterator::Subdirectories);
    QVERIFY(!images.hasNext());
}

void tst_MainWindow::infoShowsTheAboutBox()
{
    Fixture f;
    f.window().show();
    QString shown;
    QSize size;
    QString version;
    // Registered before the click, since the values are compared right after the click returns.
    // They are copied out inside the callback because the dialog is only available there.
    TestUi::onNextModal([&](QDialog *dialog) {
        shown = dialog->windowTitle();
        size = dialog->size();
        version = dialog->findChild<QLabel *>(QStringLiteral("Label10"))->text();
        TestUi::click(dialog->findChild<QWidget *>(QStringLiteral("Label4")));
        TestUi::click(dialog->findChild<QWidget *>(QStringLiteral("LbButton1")));
    });
    TestUi::click(f.child<ImageButton>("Btn_Info"));
    QCOMPARE(shown, QStringLiteral("About..."));
    QCOMPARE(size, QSize(406, 148));
    QCOMPARE(version, QStringLiteral("1.207"));
    QVERIFY(f.prompter.boxes.isEmpty());
    // One address is expected, so the click on Label4 must open the home page once and the click
    // on LbButton1 must open nothing.
    QCOMPARE(f.prompter.openedUrls, QList<QUrl>{WebEndpoints::homePage()});
}

// The steps form a grid with a pitch of 44: the button tops are 112, 156, 200 and 244, and each
// step label lies 16 lower, for example 112 + 16 = 128. Horizontally the gap is 8, so Btn_Open
// starts at 80 + 170 + 8 = 258. Moving one step means moving its label and its button together.
void tst_MainWindow::geometry_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("rect"); // a zero size: only the position is fixed

    QTest::newRow("L_SW_Code") << "L_SW_Code" << QRect(16, 8, 0, 0);
    QTest::newRow("L_SW_Desc") << "L_SW_Desc" << QRect(16, 42, 0, 0);
    QTest::newRow("LL_Update") << "LL_Update" << QRect(208, 19, 294, 17);
    QTest::newRow("Btn_Info") << "Btn_Info" << QRect(516, 8, 50, 50);
    QTest::newRow("Btn_Opz") << "Btn_Opz" << QRect(574, 8, 50, 50);
    QTest::newRow("Btn_Close") << "Btn_Close" << QRect(632, 8, 50, 50);
    QTest::newRow("L_Begin") << "L_Begin" << QRect(16, 84, 0, 0);
    QTest::newRow("Shape2") << "Shape2" << QRect(80, 70, 348, 36);
    QTest::newRow("L_Name_Conf") << "L_Name_Conf" << QRect(87, 75, 0, 0);
    QTest::newRow("L_Name_Conf_L2") << "L_Name_Conf_L2" << QRect(87, 88, 0, 0);
    QTest::newRow("L_Step_1") << "L_Step_1" << QRect(16, 128, 0, 0);
    QTest::newRow("Btn_New") << "Btn_New" << QRect(80, 112, 170, 36);
    QTest::newRow("Btn_Open") << "Btn_Open" << QRect(258, 112, 170, 36);
    QTest::newRow("L_Step_2") << "L_Step_2" << QRect(16, 172, 0, 0);
    QTest::newRow("Btn_Prm_Gen") << "Btn_Prm_Gen" << QRect(80, 156, 170, 36);
    QTest::newRow("L_Step_3") << "L_Step_3" << QRect(16, 216, 0, 0);
    QTest::newRow("Btn_PROFINET_XML") << "Btn_PROFINET_XML" << QRect(80, 200, 170, 36);
    QTest::newRow("L_Step_4") << "L_Step_4" << QRect(16, 260, 0, 0);
    QTest::newRow("Btn_CreateBin") << "Btn_CreateBin" << QRect(80, 244, 170, 36);
    QTest::newRow("L_Norvane") << "L_Norvane" << QRect(565, 260, 0, 0);
    QTest::newRow("Shape1") << "Shape1" << QRect(10, 295, 674, 1);
}

// Positions are relative to the parent widget. The window has to be shown first, because a child
// does not count as visible while its parent is hidden.
void tst_MainWindow::geometry()
{
    QFETCH(QString, control);
    QFETCH(QRect, rect);
    Fixture f;
    f.window().show();
    const QWidget *widget = f.child(qPrintable(control));
    QCOMPARE(widget->pos(), rect.topLeft());
    // QSize::isNull() is true only when width and height are both 0, so Shape1 with its height of
    // 1 still gets its size checked. Labels use the zero size because their extent depends on the
    // text and the font.
    if (!rect.size().isNull())
        QCOMPARE(widget->size(), rect.size());
    // The update link is left out because it stays hidden until a check reports a newer version.
    if (control != QLatin1String("LL_Update"))
        QVERIFY(widget->isVisible());
}

// Equal minimum and maximum sizes mean that the user cannot resize the window. The height follows
// from the top of the last step's button: 244 + 152 = 396, and for 200 it gives 352. The separator
// lies 51 below that top: 244 + 51 = 295, and for 288 it gives 339.
void tst_MainWindow::layoutClosedByTheLastStep()
{
    Fixture f;
    f.window().show();
    QCOMPARE(f.window().size(), QSize(694, 396));
    QCOMPARE(f.window().minimumSize(), f.window().maximumSize());
    // The rule, for a window with one step less or more.
    QCOMPARE(TFTalveroneFirmWare::clientSizeFor(200), QSize(694, 352));
    QCOMPARE(TFTalveroneFirmWare::separatorGeometry(288), QRect(10, 339, 674, 1));
}

// Only a plain name of an existing folder directly in PROJECTS may become active. The rows with ..
// and Plant A/bin lead to folders that do exist, so a test for existence alone would accept them.
// An empty name would likewise lead to PROJECTS itself.
void tst_MainWindow::rememberedConfiguration_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<bool>("active");

    QTest::newRow("folder exists") << "Plant A" << true;
    QTest::newRow("folder deleted") << "Gone" << false;
    QTest::newRow("leaves PROJECTS") << ".." << false;
    QTest::newRow("path inside") << "Plant A/bin" << false;
    QTest::newRow("backslash") << "Plant A\\bin" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_MainWindow::rememberedConfiguration()
{
    QFETCH(QString, remembered);
    QFETCH(bool, active);
    Fixture f(settingsXml(remembered));
    // Made for every row, so a rejected row fails because of its name and not because PROJECTS is
    // empty.
    f.dir.mkpath(QStringLiteral("PROJECTS/Plant A/bin"));

    f.window();
    QCOMPARE(f.context().hasActiveConfiguration(), active);
    if (active) {
        QCOMPARE(f.labelText("L_Name_Conf"), QStringLiteral("Opened Configuration of the Converter : "));
        QCOMPARE(f.labelText("L_Name_Conf_L2"), remembered);
        QCOMPARE(f.context().parGenPath(),
                 f.dir.filePath(QStringLiteral("PROJECTS/") + remembered + QStringLiteral("/ParGen.xml")));
    } else {
        QCOMPARE(f.labelText("L_Name_Conf"), QStringLiteral("None Configuration Opened "));
        QCOMPARE(f.labelText("L_Name_Conf_L2"), QStringLiteral("Use Step1 to open or create new configuration"));
    }
    // The name is written back unchanged either way.
    f.window().close();
    // Read from disk, not from the context, to prove what the next start will find. A name that
    // could not be opened, such as Gone, must survive the session.
    QCOMPARE(SettingsFile::read(f.dir.filePath(QStringLiteral("Talvero.xml"))).projectName, remembered);
}

// Each pass needs a new fixture, since the first one ends with a closed window and a written file.
void tst_MainWindow::closeBoxWritesTheSettings()
{
    // The close box and the Close button both end in the same close event.
    for (const bool viaButton : {false, true}) {
        Fixture f;
        f.window().show();
        // Changed after start-up, so the value can reach the file only through the write on
        // closing. Comparing the whole Settings object then also catches other fields lost on the
        // way.
        f.context().settings().ipAddress = QStringLiteral("10.1.2.3");
        if (viaButton)
            TestUi::click(f.child<ImageButton>("Btn_Close"));
        else
            QVERIFY(f.window().close());
        QVERIFY(!f.window().isVisible());
        QCOMPARE(SettingsFile::read(f.dir.filePath(QStringLiteral("Talvero.xml"))), f.context().settings());
        QVERIFY(f.prompter.boxes.isEmpty());
    }
}

// The folder is made after the window exists, so start-up is undisturbed and only the write on
// closing fails. The failure must be shown once, name the file, and leave the changed language in
// memory.
void tst_MainWindow::failedSettingsWriteIsShown()
{
    Fixture f;
    f.window().show();
    f.dir.mkpath(QStringLiteral("Talvero.xml")); // a folder where the file should be
    f.context().settings().language = QStringLiteral("Deutsch");
    f.window().close();
    QCOMPARE(f.prompter.boxes.size(), 1);
    QCOMPARE(f.prompter.lastKind(), FakePrompter::Kind::StandardError);
    QVERIFY(f.prompter.lastText().contains(QStringLiteral("Talvero.xml")));
    QCOMPARE(f.context().settings().language, QStringLiteral("Deutsch"));
}

// Follows the timer through its two intervals: 60000 ms, one minute, until the first check, then
// 7200000 ms, two hours. The handler is called directly, so the test does not wait for either.
void tst_MainWindow::updateTimer()
{
    Fixture f(settingsXml(QString(), true, true));
    f.window().show();
    auto *timer = f.child<QTimer>("Timer_Update");
    auto *link = f.child<LinkLabel>("LL_Update");
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 60000);
    QVERIFY(!link->isVisible());

    f.newerVersion = true;
    f.window().Timer_UpdateTimer();
    // Exactly one check also proves that none ran at start-up, before the timer fired.
    QCOMPARE(f.checks, 1);
    QVERIFY(link->isVisible());
    QCOMPARE(link->target(), WebEndpoints::downloadPage());
    QVERIFY(link->text().contains(QStringLiteral("New Version Available. Click Here for more Details")));
    QCOMPARE(timer->interval(), 7200000);
    QVERIFY(timer->isActive());

    // Emitting the signal replaces a click on the link text, whose position depends on the font.
    emit link->linkActivated(link->target().toString());
    QCOMPARE(f.prompter.openedUrls, QList<QUrl>{WebEndpoints::downloadPage()});

    // A later check without a newer version must hide the link again, while the long interval
    // stays.
    f.newerVersion = false;
    f.window().Timer_UpdateTimer();
    QVERIFY(!link->isVisible());
    QCOMPARE(timer->interval(), 7200000);
}

// The fourth combination, both settings on, is covered by updateTimer(), where the timer has to be
// active.
void tst_MainWindow::timerStoppedUnlessBothSettingsOn_data()
{
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");
    QTest::newRow("internet only") << true << false;
    QTest::newRow("update only") << false << true;
    QTest::newRow("neither") << false << false;
}

void tst_MainWindow::timerStoppedUnlessBothSettingsOn()
{
    QFETCH(bool, internet);
    QFETCH(bool, update);
    Fixture f(settingsXml(QString(), internet, update));
    QVERIFY(!f.child<QTimer>("Timer_Update")->isActive());
}

// The host is passed in here, so these comparisons do not depend on the default host. They are
// exact, including upper and lower case in the paths.
void tst_MainWindow::links()
{
    QCOMPARE(WebEndpoints::versionCheck(QStringLiteral("example.test")).toString(),
             QStringLiteral("http://example.test/home/download/GetversionSW.asp?nomesw=CX40215"));
    QCOMPARE(WebEndpoints::downloadPage(QStringLiteral("example.test")).toString(),
             QStringLiteral("http://example.test/Home/download/download.asp#GX40215"));
    QCOMPARE(WebEndpoints::homePage(QStringLiteral("example.test")).toString(),
             QStringLiteral("http://example.test/HOME/default.asp?frompg=CX40215"));

    Fixture f;
    f.window().show();
    TestUi::click(f.child("L_Norvane"));
    // The expected value comes from the same function without an argument, so the click is checked
    // against the default host whatever it is.
    QCOMPARE(f.prompter.openedUrls, QList<QUrl>{WebEndpoints::homePage()});
    QCOMPARE(f.child<TextButton>("L_Norvane")->text(), WebEndpoints::shownAddress());
}

// Loading fills the string table, but the controls keep their old texts until Change_Language()
// runs, so the order of the two calls matters.
void tst_MainWindow::languageChangeReappliesTexts()
{
    Fixture f;
    f.dir.write(QStringLiteral("LANGUAGE/Deutsch.lng"),
                "STR0 = Anfang\r\nSTR9 = Keine Konfiguration\r\nSTR14 = Schliessen\r\nSTR17 = Neu\r\n");
    f.window().show();
    QString language = QStringLiteral("Deutsch");
    Load_Language(f.context().strings(), language, f.context().languageDir());
    f.window().Change_Language();
    QCOMPARE(f.labelText("L_Begin"), QStringLiteral("Anfang"));
    QCOMPARE(f.labelText("L_Name_Conf"), QStringLiteral("Keine Konfiguration"));
    QCOMPARE(f.child<ImageButton>("Btn_Close")->toolTip(), QStringLiteral("Schliessen"));
    QCOMPARE(f.child<ImageButton>("Btn_New")->text(), QStringLiteral("Neu"));
    // The language file has no entry for this button, so its English text must remain and not
    // become empty.
    QCOMPARE(f.child<ImageButton>("Btn_Open")->text(), QStringLiteral("Open Configuration"));
    // The label must be resized with its new text; with the old width, a longer translation would
    // be cut off.
    QCOMPARE(f.child<QLabel>("L_Name_Conf")->width(), f.child<QLabel>("L_Name_Conf")->sizeHint().width());
}

// The file supplies the code de and the word Fehler, but no text for Yes or No. Ja and Nein must
// therefore come from another source, chosen by the language.
void tst_MainWindow::languageChangeReachesQtTexts()
{
    Fixture f;
    f.dir.write(QStringLiteral("LANGUAGE/Deutsch.lng"), "STR2140 = de\r\nSTR2141 = Fehler\r\n");
    f.window().show();
    // The buttons of a question box, and the title of an error box.
    const auto boxTexts = [] {
        // A new box is built on each call, so its button texts reflect the language loaded last.
        // The ampersand marks a keyboard shortcut and is removed because its presence depends on
        // the platform.
        const QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
        return QStringList{box.button(QMessageBox::Yes)->text().remove(u'&'),
                           box.button(QMessageBox::No)->text().remove(u'&'), shownText("Error")};
    };
    QCOMPARE(boxTexts(), (QStringList{"Yes", "No", "Error"}));

    // German comes first, so the English pass proves that a change back removes the German texts.
    // The test writes no file for English.
    for (const auto &[language, expected] : {std::pair{"Deutsch", QStringList{"Ja", "Nein", "Fehler"}},
                                             std::pair{"English", QStringList{"Yes", "No", "Error"}}}) {
        QString setting = QLatin1String(language);
        Load_Language(f.context().strings(), setting, f.context().languageDir());
        f.window().Change_Language();
        QCOMPARE(boxTexts(), expected);
    }
}

// The colours fall into two hover groups with a common pressed colour. An invalid fill means that
// the button at rest paints no colour of its own.
void tst_MainWindow::buttonColours()
{
    Fixture f;
    f.window().show();
    const QColor yellow = ImageButton::yellow();
    const QColor sky = ImageButton::skyBlue();
    const QList<std::pair<const char *, QColor>> expected = {
        {"Btn_Info", yellow},         {"Btn_Opz", yellow}, {"Btn_Close", yellow}, {"Btn_Prm_Gen", yellow},
        {"Btn_PROFINET_XML", yellow}, {"Btn_New", sky},    {"Btn_Open", sky},     {"Btn_CreateBin", sky}};
    for (const auto &[name, colour] : expected) {
        auto *button = f.child<ImageButton>(name);
        QCOMPARE(button->hoverColor(), colour);
        QCOMPARE(button->pressedColor(), QColor(255, 128, 0));
        QVERIFY(!button->currentFill().isValid());
        // Pressed without a release, so no click is emitted: a full click would open dialogs or,
        // on Btn_Close, close the window. setDown(false) then lifts the button, again without a
        // click.
        QTest::mousePress(button, Qt::LeftButton);
        QCOMPARE(button->currentFill(), QColor(255, 128, 0));
        button->setDown(false);
    }
}

void tst_MainWindow::opensCentredOnTheScreen_data()
{
    QTest::addColumn<QString>("button"); // that opens the dialog; empty: the main window itself
    QTest::newRow("main window") << QString();
    QTest::newRow("New Configuration") << "Btn_New";
    QTest::newRow("Open Configuration") << "Btn_Open";
    QTest::newRow("About") << "Btn_Info";
    QTest::newRow("Set Communication") << "Btn_Prm_Gen";
    QTest::newRow("PROFINET file name") << "Btn_PROFINET_XML";
    QTest::newRow("Update Device") << "Btn_CreateBin";
}

void tst_MainWindow::opensCentredOnTheScreen()
{
    QFETCH(QString, button);
    // Steps 2 to 4 refuse to open without a configuration, so one is remembered and its folder is
    // created before the window.
    Fixture f(settingsXml(QStringLiteral("Plant A")));
    f.dir.mkpath(QStringLiteral("PROJECTS/Plant A/bin"));
    FakeEchoClient echo;
    FakeLauncher launcher;
    // Must be set before the first call of window(), which passes both pointers on; without them
    // there is no Update Device dialog to measure.
    f.echoClient = &echo;
    f.launcher = &launcher;
    f.window().show();
    const QPoint screenCentre = f.window().screen()->geometry().center();
    // Measures the frame, title bar included, and adds the horizontal and vertical distances. The
    // limit of 1 leaves room for the rounding when an odd size is halved, but only for one pixel
    // in one direction.
    const auto offCentre = [&](const QWidget *window) {
        return (window->frameGeometry().center() - screenCentre).manhattanLength();
    };
    if (button.isEmpty()) {
        QVERIFY2(offCentre(&f.window()) <= 1, qPrintable(QString::number(offCentre(&f.window()))));
        return;
    }
    // Moved by the user: a dialog centred over it would stand elsewhere.
    f.window().move(0, 0);
    // Stays negative if no dialog appears, so the final check fails in that case too and prints
    // -1.
    int distance = -1;
    TestUi::onNextModal([&](QDialog *dialog) { distance = offCentre(dialog); });
    TestUi::click(f.child<ImageButton>(qPrintable(button)));
    QVERIFY2(distance >= 0 && distance <= 1, qPrintable(QString::number(distance)));
}

// QTEST_MAIN supplies main() with the application object that widgets need. The moc include after
// it is required because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
