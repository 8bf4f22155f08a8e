/*
 * Drives the options dialog and the main window with simulated clicks and checks what the user
 * sees, what is stored and whether the update timer runs. Tests of the dialog alone use
 * DialogFixture, which lets them add language files or change settings between construction and
 * show(). Tests of the effect on the main window and on Talvero.xml use MainWindowFixture, whose
 * folder must be filled before the fixture is built. Questions and opened links end in a
 * FakePrompter, and version checks go to a StandInUpdateServer on the loopback address.
 */
#include "common/LinkLabel.h"
#include "common/TextButton.h"
#include "context/AppContext.h"
#include "context/Settings.h"
#include "options/USoftOptions.h"
#include "options/VersionCheck.h"
#include "options/WebEndpoints.h"
#include "shell/UTalveroneFirmWare.h"
#include "support/FakePrompter.h"
#include "support/StandInUpdateServer.h"
#include "support/TestApp.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Deutsch.lng: a few texts of the options dialog and the main window, UTF-8 with
// a byte-order mark so the "¶" quoting keeps the blank after "Seite".
const QByteArray deutschFile = "\xEF\xBB\xBF"
                               "STR13 = Optionen\n"
                               "STR51 = Software-Optionen\n"
                               "STR53 = Sprache\n"
                               "STR56 = \xC2\xB6Seite \xC2\xB6\n";

// Finds a control by type and name; the default type is enough for clicks, visibility and tool
// tips. Callers use the result at once without a null check, so the name and type must match the
// real control.
template <typename T = QWidget> T *child(const QObject *parent, const char *name)
{
    return TestUi::control<T>(parent, QLatin1String(name));
}

// Returns its argument so that DialogFixture can call it within the initialiser of `dialog`: the
// folders and the default texts are then in place before the dialog's constructor runs.
AppContext &withDefaultTexts(AppContext &context)
{
    if (!context.createAppFolders())
        TestUi::fail(QStringLiteral("cannot create the application folders"));
    context.strings().Load_Default_Strings();
    return context;
}

// One solid colour in a lossless format lets flagPicture compare a single pixel exactly. A failing
// QVERIFY leaves only this helper, so the calling test runs on, already marked as failed.
void writeFlag(const TestAppDir &dir, const QString &fileName, const QColor &colour)
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(dir.filePath(QStringLiteral("LANGUAGE/") + fileName), "BMP"));
}

// Call this before building a MainWindowFixture on the same folder, because the tests expect the
// window to start with these values. The language is left at its default, which
// languageAppliedAtOnceAndCancelKeepsTheSetting expects to be English.
void writeSettings(const TestAppDir &dir, bool internet, bool update)
{
    Settings settings;
    settings.enableInternet = internet;
    settings.enableUpdate = update;
    settings.enableJumpFieldTables = true; // the two table flags, one of each
    settings.doubleClickAutoSize = false;
    dir.write(QStringLiteral("Talvero.xml"), SettingsFile::toXml(settings));
}

// The names the language page shows, slot by slot.
QStringList shownLanguages(const QWidget *dialog)
{
    // isVisible() is also false for a label whose dialog is hidden or whose tab is not in front,
    // so this gives a true picture only while the dialog is shown on its language page.
    QStringList names;
    for (int slot = 1; slot <= 6; ++slot) {
        const auto *label = child<TextButton>(dialog, qPrintable(QStringLiteral("L_L%1").arg(slot)));
        if (label->isVisible())
            names.append(label->text());
    }
    return names;
}

// Clicks the second tab as a user would. Controls on a page that is not in front count as
// invisible, so tests that look at the update result have to come here first.
void showConnectionPage(QWidget *dialog)
{
    QTabBar *bar = child<QTabWidget>(dialog, "PageControl")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
}

// Clicks only when the state differs, since a click toggles. The click goes near the left edge,
// onto the tick mark, because the centre of a wide check box can lie outside the area that reacts.
// A disabled box ignores the click, and the comparison then fails.
void setTicked(QCheckBox *box, bool ticked)
{
    if (box->isChecked() != ticked)
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    QCOMPARE(box->isChecked(), ticked);
}

// The port is known only at run time, so the address is put together from the running server.
VersionCheck::Server standIn(const StandInUpdateServer &server)
{
    return VersionCheck::Server{QStringLiteral("127.0.0.1"), server.port()};
}

// The options dialog on its own, with a fresh application folder.
struct DialogFixture
{
    // The first callback counts language changes and the second answers the version check; tests
    // that do not press the check button leave it empty. The dialog is built but not shown, which
    // gives a test time to write language files and set options before show().
    explicit DialogFixture(std::function<bool()> check = {})
        : dialog(withDefaultTexts(context), prompter, {[this] { ++languageChanges; }, std::move(check)})
    { }

    // The order of these members matters: they are constructed from top to bottom, so the folder,
    // context and prompter exist before the dialog that uses them, and the dialog is destroyed
    // before them.
    TestAppDir dir;
    AppContext context{dir.path()};
    FakePrompter prompter;
    int languageChanges = 0;
    TFSoftOptions dialog;
};

// The main window and the options dialog it opens, the version check aimed at
// `server` when there is one.
struct MainWindowFixture
{
    // The folder belongs to the test, which can fill it beforehand and read it afterwards; folder
    // and server must outlive the fixture. Without a server the check answers false and touches no
    // network.
    explicit MainWindowFixture(const TestAppDir &dir, const StandInUpdateServer *server = nullptr)
        : context(dir.path())
        , window(context, {prompter, [server] { return server && VersionCheck::Check_Version(standIn(*server)); }})
    {
        window.show();
    }

    // Lets tests read the timer's state and interval without waiting for it to fire.
    QTimer *timer() const { return child<QTimer>(&window, "Timer_Update"); }

    // Clicks Options and runs `action` on the dialog once it is open.
    void withOptions(const std::function<void(QDialog *)> &action)
    {
        // The action is registered before the click, because the click opens a modal dialog and
        // control comes back only after it has closed. The action therefore has to end by pressing
        // Btn_OK or Btn_Cancel.
        TestUi::onNextModal(action);
        TestUi::click(child(&window, "Btn_Opz"));
    }

    // Declared before the window, which receives references to the context and prompter during
    // construction and must be destroyed first.
    AppContext context;
    FakePrompter prompter;
    TFTalveroneFirmWare window;
};

} // namespace

class tst_SoftOptions : public TestCase
{
    Q_OBJECT

private slots:
    void thirteenLanguagesMakeThreePages();
    void noLanguageFiles();
    void flagPicture_data();
    void flagPicture();
    void answeringNoKeepsTheLanguage();
    void languageAppliedAtOnceAndCancelKeepsTheSetting();
    void okStoresTheSettingsAndSetsTheTimer_data();
    void okStoresTheSettingsAndSetsTheTimer();
    void checkBoxStates_data();
    void checkBoxStates();
    void checkButtonShowsTheAnswer_data();
    void checkButtonShowsTheAnswer();
    void timerTickAnsweredByTheServer();
};

void tst_SoftOptions::thirteenLanguagesMakeThreePages()
{
    DialogFixture f;
    QStringList all;
    for (int i = 1; i <= 13; ++i) {
        // The number is padded to two digits, Lang01 to Lang13, so that sorting by name keeps the
        // numeric order; without padding "Lang10" would come before "Lang2".
        all.append(QStringLiteral("Lang%1").arg(i, 2, 10, QLatin1Char('0')));
        f.dir.write(QStringLiteral("LANGUAGE/%1.lng").arg(all.last()), "STR0 = x\n");
    }
    f.dialog.show();
    auto *prev = child(&f.dialog, "Btn_Prev");
    auto *next = child(&f.dialog, "Btn_Next");
    auto *indicator = child<QLabel>(&f.dialog, "L_Page_Lang");

    // Thirteen files at six to a page need three pages: 6 + 6 + 1.
    QCOMPARE(indicator->text(), QStringLiteral("Page 1 / 3"));
    QCOMPARE(shownLanguages(&f.dialog), all.mid(0, 6));
    QVERIFY(!prev->isVisible());
    QVERIFY(next->isVisible());

    TestUi::click(next);
    QCOMPARE(indicator->text(), QStringLiteral("Page 2 / 3"));
    // mid(6, 6) takes Lang07 to Lang12, the second group of six.
    QCOMPARE(shownLanguages(&f.dialog), all.mid(6, 6));
    QVERIFY(prev->isVisible());
    QVERIFY(next->isVisible());

    TestUi::click(next);
    QCOMPARE(indicator->text(), QStringLiteral("Page 3 / 3"));
    QCOMPARE(shownLanguages(&f.dialog), QStringList{"Lang13"});
    QVERIFY(prev->isVisible());
    QVERIFY(!next->isVisible());
    for (int slot = 2; slot <= 6; ++slot)
        QVERIFY(!child(&f.dialog, qPrintable(QStringLiteral("I_L%1").arg(slot)))->isVisible());

    // Two steps back from page 3 reach page 1, where the button for going back must disappear
    // again.
    TestUi::click(prev);
    TestUi::click(prev);
    QCOMPARE(indicator->text(), QStringLiteral("Page 1 / 3"));
    QVERIFY(!prev->isVisible());
}

void tst_SoftOptions::noLanguageFiles()
{
    DialogFixture f;
    f.dialog.show();
    auto *next = child(&f.dialog, "Btn_Next");
    // The page number starts at 1 even when the page count is 0.
    QCOMPARE(child<QLabel>(&f.dialog, "L_Page_Lang")->text(), QStringLiteral("Page 1 / 0"));
    QVERIFY(shownLanguages(&f.dialog).isEmpty());
    QVERIFY(!child(&f.dialog, "Btn_Prev")->isVisible());
    QVERIFY(next->isVisible());

    // The button is expected to be visible here too, so the click must be harmless: the dialog
    // stays on page 1 and does not move on to a page 2 that does not exist.
    TestUi::click(next);
    QCOMPARE(f.dialog.shownPage(), 1);
    QCOMPARE(child<QLabel>(&f.dialog, "L_Page_Lang")->text(), QStringLiteral("Page 1 / 0"));
}

void tst_SoftOptions::flagPicture_data()
{
    QTest::addColumn<QString>("ownFlag"); // "picture", "none" or "broken"
    QTest::addColumn<bool>("defaultFlag");
    QTest::addColumn<QColor>("shown"); // invalid: no picture

    QTest::newRow("own flag") << "picture" << true << QColor(Qt::red);
    QTest::newRow("default flag") << "none" << true << QColor(Qt::blue);
    // A file that exists but cannot be read as a picture must lead to the default flag, just as a
    // missing file does.
    QTest::newRow("unreadable own flag") << "broken" << true << QColor(Qt::blue);
    // An invalid colour stands for a hidden picture; the language name beside it is still expected
    // to be visible.
    QTest::newRow("no flag at all") << "none" << false << QColor();
}

void tst_SoftOptions::flagPicture()
{
    QFETCH(QString, ownFlag);
    QFETCH(bool, defaultFlag);
    QFETCH(QColor, shown);

    DialogFixture f;
    // Files written now, after the dialog is constructed but before it is shown, must still be
    // picked up.
    f.dir.write(QStringLiteral("LANGUAGE/Deutsch.lng"), deutschFile);
    if (ownFlag == QLatin1String("picture"))
        writeFlag(f.dir, QStringLiteral("Deutsch.bmp"), Qt::red);
    else if (ownFlag == QLatin1String("broken"))
        f.dir.write(QStringLiteral("LANGUAGE/Deutsch.bmp"), "not a picture");
    if (defaultFlag)
        writeFlag(f.dir, QStringLiteral("DefaultFlag.bmp"), Qt::blue);
    f.dialog.show();

    // The flags have a single colour, so the centre pixel tells red, the language's own flag, from
    // blue, the default one.
    auto *picture = child<TextButton>(&f.dialog, "I_L1");
    QVERIFY(child(&f.dialog, "L_L1")->isVisible());
    QCOMPARE(picture->isVisible(), shown.isValid());
    if (shown.isValid())
        QCOMPARE(picture->pixmap().toImage().pixelColor(picture->pixmap().rect().center()), shown);
}

void tst_SoftOptions::answeringNoKeepsTheLanguage()
{
    DialogFixture f;
    f.dir.write(QStringLiteral("LANGUAGE/Deutsch.lng"), deutschFile);
    f.dialog.show();
    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled.
    f.prompter.questionAnswers = {false};
    TestUi::click(child(&f.dialog, "L_L1"));

    QCOMPARE(f.prompter.texts(), QStringList{"Do you want to change the Language from English to Deutsch?"});
    QCOMPARE(f.languageChanges, 0);
    QCOMPARE(f.dialog.languageInUse(), QStringLiteral("English"));
    // The German file sets text 53 to "Sprache"; finding "Language" shows that the file was not
    // loaded after the refusal.
    QCOMPARE(f.context.text(53), QStringLiteral("Language"));
}

void tst_SoftOptions::languageAppliedAtOnceAndCancelKeepsTheSetting()
{
    TestAppDir dir;
    // "Deutsch.lng" sorts before "English.lng", so the first slot, L_L1, is the German one.
    dir.write(QStringLiteral("LANGUAGE/Deutsch.lng"), deutschFile);
    dir.write(QStringLiteral("LANGUAGE/English.lng"), "STR0 = Begin\n");
    writeSettings(dir, false, false);
    // Taken before the window exists, so the comparison at the end also notices a rewrite of the
    // file during start-up.
    const QByteArray settingsBefore = dir.read(QStringLiteral("Talvero.xml"));
    MainWindowFixture f(dir);
    f.prompter.questionAnswers = {true};

    // The texts are collected inside the action and compared afterwards. A QCOMPARE failing inside
    // it would return before Btn_Cancel is pressed and leave the modal dialog open.
    QString caption, tab, indicator, selected, mainHint;
    f.withOptions([&](QDialog *dialog) {
        TestUi::click(child(dialog, "L_L1"));
        caption = dialog->windowTitle();
        tab = child<QTabWidget>(dialog, "PageControl")->tabText(0);
        indicator = child<QLabel>(dialog, "L_Page_Lang")->text();
        selected = child<QLabel>(dialog, "L_Sel_Lang")->text();
        mainHint = child(&f.window, "Btn_Opz")->toolTip();
        TestUi::click(child(dialog, "Btn_Cancel"));
    });

    QCOMPARE(f.prompter.texts(), QStringList{"Do you want to change the Language from English to Deutsch?"});
    QCOMPARE(caption, QStringLiteral("Software-Optionen"));
    QCOMPARE(tab, QStringLiteral("Sprache"));
    // Two files fit on one page. The blank after "Seite" comes from inside the "¶" quotes of
    // STR56.
    QCOMPARE(indicator, QStringLiteral("Seite 1 / 1"));
    // The German file has no entry for this label, so its default English wording stays and only
    // the language name in it changes.
    QCOMPARE(selected, QStringLiteral("Selected Language : Deutsch"));
    // The tip was read while the dialog was still open, which shows that the main window is
    // retranslated at once and not when the dialog closes.
    QCOMPARE(mainHint, QStringLiteral("Optionen"));
    // The interface stays in the new language; the setting does not change.
    QCOMPARE(child(&f.window, "Btn_Opz")->toolTip(), QStringLiteral("Optionen"));
    QCOMPARE(f.context.settings().language, QStringLiteral("English"));
    QCOMPARE(dir.read(QStringLiteral("Talvero.xml")), settingsBefore);
}

void tst_SoftOptions::okStoresTheSettingsAndSetsTheTimer_data()
{
    QTest::addColumn<bool>("startOn");
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");

    QTest::newRow("both turned on") << false << true << true;
    QTest::newRow("internet only") << false << true << false;
    // The update choice is stored although it cannot take effect: the timer needs both options,
    // and true with false leaves it stopped.
    QTest::newRow("update check without internet") << true << false << true;
    QTest::newRow("both turned off") << true << false << false;
    QTest::newRow("both kept on") << true << true << true;
}

void tst_SoftOptions::okStoresTheSettingsAndSetsTheTimer()
{
    QFETCH(bool, startOn);
    QFETCH(bool, internet);
    QFETCH(bool, update);

    TestAppDir dir;
    dir.write(QStringLiteral("LANGUAGE/Deutsch.lng"), deutschFile);
    // Both options start with the same value, so the timer is expected to run at the start exactly
    // when startOn is true.
    writeSettings(dir, startOn, startOn);
    MainWindowFixture f(dir);
    QCOMPARE(f.timer()->isActive(), startOn);
    f.prompter.questionAnswers = {true};

    bool closedWithOk = false;
    f.withOptions([&](QDialog *dialog) {
        TestUi::click(child(dialog, "L_L1"));
        showConnectionPage(dialog);
        // The update box can be changed only while internet access is ticked.
        setTicked(child<QCheckBox>(dialog, "CB_En_Con"), true);
        setTicked(child<QCheckBox>(dialog, "CB_Update"), update);
        // Internet access is set last because unticking it disables the update box. The tick in
        // that box stays, which is how the row "update check without internet" is reached.
        setTicked(child<QCheckBox>(dialog, "CB_En_Con"), internet);
        TestUi::click(child(dialog, "Btn_OK"));
        closedWithOk = dialog->result() == QDialog::Accepted;
    });
    QVERIFY(closedWithOk);

    // Read back from the file and not from the context, so this proves that OK saved the settings
    // to disk.
    const Settings stored = SettingsFile::read(dir.filePath(QStringLiteral("Talvero.xml")));
    QCOMPARE(stored.language, QStringLiteral("Deutsch"));
    QCOMPARE(stored.enableInternet, internet);
    QCOMPARE(stored.enableUpdate, update);
    // These two options are not touched in this test and must survive the save. One is true and
    // the other false, so resetting both to the same value would be noticed.
    QCOMPARE(stored.enableJumpFieldTables, true);
    QCOMPARE(stored.doubleClickAutoSize, false);
    QCOMPARE(f.timer()->isActive(), internet && update);
}

void tst_SoftOptions::checkBoxStates_data()
{
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("updateBoxEnabled");
    QTest::addColumn<bool>("checkButtonEnabled");

    QTest::newRow("both off") << false << false << false << false;
    // The update box shows its tick but is disabled, because it follows internet access; the check
    // button needs both options.
    QTest::newRow("update without internet") << false << true << false << false;
    QTest::newRow("internet only") << true << false << true << false;
    QTest::newRow("both on") << true << true << true << true;
}

void tst_SoftOptions::checkBoxStates()
{
    QFETCH(bool, internet);
    QFETCH(bool, update);
    QFETCH(bool, updateBoxEnabled);
    QFETCH(bool, checkButtonEnabled);

    DialogFixture f;
    // Set directly in the context, after the dialog is built; showing the dialog must bring its
    // boxes into line with these values.
    f.context.settings().enableInternet = internet;
    f.context.settings().enableUpdate = update;
    f.dialog.show();
    auto *updateBox = child<QCheckBox>(&f.dialog, "CB_Update");
    auto *checkButton = child(&f.dialog, "Btn_Check_Update");
    QCOMPARE(updateBox->isChecked(), update);
    QCOMPARE(updateBox->isEnabled(), updateBoxEnabled);
    QCOMPARE(checkButton->isEnabled(), checkButtonEnabled);

    // Taking internet access away disables everything beneath it.
    showConnectionPage(&f.dialog);
    // In the rows that start without internet access the box is already unticked, so no click is
    // made and the same expectations hold.
    setTicked(child<QCheckBox>(&f.dialog, "CB_En_Con"), false);
    QVERIFY(!updateBox->isEnabled());
    QVERIFY(!checkButton->isEnabled());
    // Disabling the box must not clear its tick, so the user's choice is still there when internet
    // access comes back.
    QCOMPARE(updateBox->isChecked(), update);
}

void tst_SoftOptions::checkButtonShowsTheAnswer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("newer");

    QTest::newRow("newer version") << 200 << QByteArray("Ver. 1.208") << true;
    QTest::newRow("same version") << 200 << QByteArray("VER. 1.207") << false;
    // The text announces a newer version, but the error status must win over it.
    QTest::newRow("error status") << 404 << QByteArray("Ver. 1.208") << false;
}

void tst_SoftOptions::checkButtonShowsTheAnswer()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(bool, newer);

    // Declared before the fixture because the check callback holds a reference to it and must not
    // outlive it.
    StandInUpdateServer server;
    server.setReply(status, reply);
    DialogFixture f([&server] { return VersionCheck::Check_Version(standIn(server)); });
    f.context.settings().enableInternet = true;
    f.context.settings().enableUpdate = true;
    f.dialog.show();
    auto *result = child<LinkLabel>(&f.dialog, "LL_Check_Update");
    showConnectionPage(&f.dialog);
    QVERIFY(!result->isVisible());

    TestUi::click(child(&f.dialog, "Btn_Check_Update"));
    QCOMPARE(server.requests.size(), 1);
    QVERIFY(result->isVisible());
    if (newer) {
        QCOMPARE(result->target(), WebEndpoints::downloadPage());
        QVERIFY(result->text().contains(QStringLiteral(">New Version Available. Click Here for more Details</a>")));
        // Aimed near the left edge, where the link text begins, since the label can be wider than
        // its text. The prompter records the address, so no browser is opened.
        QTest::mouseClick(result, Qt::LeftButton, Qt::NoModifier, QPoint(4, result->height() / 2));
        QCOMPARE(f.prompter.openedUrls, QList<QUrl>{WebEndpoints::downloadPage()});
    } else {
        // A negative answer must not be clickable: it has no target and is shown as plain text.
        QVERIFY(result->target().isEmpty());
        QCOMPARE(result->textFormat(), Qt::PlainText);
        QCOMPARE(result->text(), QStringLiteral("No Update Available"));
    }

    // The result is hidden again whenever the dialog opens.
    f.dialog.hide();
    f.dialog.show();
    // The label would count as invisible on a page that is not in front, so without this step the
    // last check could pass even if the old result were still showing.
    showConnectionPage(&f.dialog);
    QVERIFY(!result->isVisible());
}

void tst_SoftOptions::timerTickAnsweredByTheServer()
{
    StandInUpdateServer server;
    server.setReply(200, "VER. 1.208");
    TestAppDir dir;
    writeSettings(dir, true, true);
    MainWindowFixture f(dir, &server);
    auto *link = child<LinkLabel>(&f.window, "LL_Update");
    QVERIFY(f.timer()->isActive());
    QVERIFY(!link->isVisible());

    // The tick handler is called directly, so the test does not depend on the length of the
    // timer's interval.
    f.window.Timer_UpdateTimer();
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(server.requests.first().path, QStringLiteral("/home/download/GetversionSW.asp"));
    QVERIFY(link->isVisible());
    QCOMPARE(link->target(), WebEndpoints::downloadPage());
    // One successful check does not stop the timer; it goes on with the later interval.
    QVERIFY(f.timer()->isActive());
    QCOMPARE(f.timer()->interval(), TFTalveroneFirmWare::laterUpdateInterval);

    // The link from the first tick must disappear when the next check gives no newer version.
    server.setReply(404, "VER. 1.208");
    f.window.Timer_UpdateTimer();
    QCOMPARE(server.requests.size(), 2);
    QVERIFY(!link->isVisible());
}

// The widgets need a QApplication, which this macro creates.
QTEST_MAIN(tst_SoftOptions)
#include "tst_soft_options.moc"
