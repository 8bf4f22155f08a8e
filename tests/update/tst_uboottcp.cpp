/*
 * Tests the firmware update dialog and the main window's part in it. Most tests use a Fixture: the
 * dialog on a temporary application folder, with scripted echo replies, recorded starts and
 * recorded message boxes. The dialog has an address page, left through Next after a successful
 * ping, and an options page, where Execute hands a command line to the start function. Later tests
 * go through the main window, which writes the image, opens the dialog and reports an updater that
 * could not be started. Some replace the fake launcher with a real one and read what the started
 * program recorded.
 */
#include "FakeEchoClient.h"
#include "FakeLauncher.h"
#include "support/FakePrompter.h"
#include "support/TestApp.h"
#include "support/WineStandIn.h"

#include "common/ImageButton.h"
#include "context/AppContext.h"
#include "shell/UTalveroneFirmWare.h"
#include "update/UBootTCP.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <memory>

#ifndef Q_OS_WIN
#include "update/PosixProgramLauncher.h"
#endif

using Answer = FakeEchoClient::Answer;
using Answers = QList<Answer>;
// Makes the enum usable as a column type in the table of ping().
Q_DECLARE_METATYPE(Answer)

namespace {

// The colours the ping result is expected in: green for a device found, red for every other
// result.
const QColor green(0, 128, 0);
const QColor red(255, 0, 0);

// Short enough that a silent address ends a test within a fraction of a second.
constexpr PingLimits shortLimits{300, 40, 10};

// One dialog on a fresh application folder (or a folder `appFolder` in it) with
// the active configuration Plant1. Its starts go to `realLauncher` when given.
struct Fixture
{
    explicit Fixture(ProgramLauncher *realLauncher = nullptr, const QString &configuration = QStringLiteral("Plant1"),
                     PingLimits limits = shortLimits, const QString &appFolder = QString())
        : appDir(appFolder.isEmpty() ? dir.path() : dir.filePath(appFolder))
        , context(appDir)
    {
        // The default texts, the project folder and the active configuration are set up before the
        // dialog is made, so the tests find it complete without further calls.
        context.strings().Load_Default_Strings();
        QDir().mkpath(QStringLiteral("%1/PROJECTS/%2/bin").arg(appDir, configuration));
        context.activateConfiguration(configuration);
        ProgramLauncher &used = realLauncher ? *realLauncher : launcher;
        // Takes the place of the main window's Start_Program and maps its number the same way: 0
        // gives a normal window, anything else a hidden one. It refers to the launcher without
        // owning it, so one passed in must outlive the fixture.
        const auto start = [&used](const QString &program, const ProgramParameters &parameters, int tipo) {
            used.run(program, parameters,
                     tipo == 0 ? ProgramLauncher::Window::Normal : ProgramLauncher::Window::Hidden);
        };
        dialog = std::make_unique<TFBootTCP>(context, prompter, echo, start, nullptr, limits);
        dialog->show();
    }

    template <typename T> T *child(const char *name) const
    {
        return TestUi::control<T>(dialog.get(), QLatin1String(name));
    }
    // The number runs from 1 to 4, as in the object names.
    QLineEdit *field(int number) const { return child<QLineEdit>(QStringLiteral("E_IP%1").arg(number).toLatin1()); }
    QLabel *result() const { return child<QLabel>("LPing"); }
    QColor resultColor() const { return result()->palette().color(QPalette::WindowText); }
    // One control stands for each page. Both are asked, so a dialog showing both pages or neither
    // counts as being on no page.
    bool onFirstPage() const { return field(1)->isVisible() && !child<QLabel>("L_Options")->isVisible(); }
    bool onSecondPage() const { return !field(1)->isVisible() && child<QLabel>("L_Options")->isVisible(); }

    void setFields(const QStringList &texts) const
    {
        // value() gives an empty text past the end of the list, so a short list clears the
        // remaining fields.
        for (int i = 0; i < 4; ++i)
            field(i + 1)->setText(texts.value(i));
    }
    void ping() const { TestUi::click(child<ImageButton>("Btn_Ping")); }
    void next() const { TestUi::click(child<ImageButton>("Btn_Next")); }
    void execute() const { TestUi::click(child<ImageButton>("Btn_Update")); }
    // Pings a device that answers and moves on to the options.
    void reachOptions(const QStringList &octets)
    {
        setFields(octets);
        // The script stays empty, so every request gets this answer and the ping succeeds; without
        // that, Next would stay on the first page.
        echo.afterScript = Answer::Reply;
        ping();
        next();
    }

    // The order of the members matters: the folder's path feeds appDir, which feeds the context.
    // The dialog comes last, so it is destroyed first, while the objects it was given still exist.
    TestAppDir dir;
    QString appDir;
    AppContext context;
    FakePrompter prompter;
    FakeEchoClient echo;
    FakeLauncher launcher;
    std::unique_ptr<TFBootTCP> dialog;
};

#ifndef Q_OS_WIN
// A stand-in updater that writes each argument on a line beside itself, then
// the size of the image its last argument names.
QString writeRecordingUpdater(const QString &appDir)
{
    // The updater has the Windows name but starts with a shell line, so the system can run it
    // directly. An empty loop over the arguments leaves the last one in a variable, and wc then
    // opens that path, which proves that it names a readable file.
    QString path = appDir + QStringLiteral("/TCP_40215_Update.exe");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || !file.write("#!/bin/sh\n"
                       "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \"${0%/*}/arguments.txt\"\n"
                       "for last in \"$@\"; do :; done\n"
                       "printf 'image of %s bytes\\n' $(wc -c < \"$last\") >> \"${0%/*}/arguments.txt\"\n"))
        return QString();
    // Closing writes out what is still buffered and gives up the write handle before the file is
    // started as a program.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}
#endif

} // namespace

class tst_BootTcp : public TestCase
{
    Q_OBJECT

private slots:
    void creation();
    void languageChange();
    void showFillsFieldsFromLastAddress_data();
    void showFillsFieldsFromLastAddress();
    void everyOpeningStartsAfresh();
    void dotKey();
    void ping_data();
    void ping();
    void nonNumericAddressIsNotPinged_data();
    void nonNumericAddressIsNotPinged();
    void nextStoresFieldsAsTyped();
    void findFillsTheAddress_data();
    void findFillsTheAddress();
    void commandLine_data();
    void commandLine();
    void cancelEndsRunningPing();
    void realUpdaterReceivesArguments_data();
    void realUpdaterReceivesArguments();
    void mainWindowOpensDialogAndDelegatesStarts();
    void executeStartsThroughTheMainWindow();
    void executeStartsAWindowsUpdaterThroughWine();
    void updaterNotStartedIsReported_data();
    void updaterNotStartedIsReported();
    void updateStepWritesTheImageFirst_data();
    void updateStepWritesTheImageFirst();
    void updaterWaitIsShown();
};

void tst_BootTcp::findFillsTheAddress_data()
{
    QTest::addColumn<QString>("found"); // empty: the search was closed without a choice
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("a device chosen") << "10.1.0.2" << QStringList{"10", "1", "0", "2"};
    QTest::newRow("none chosen") << "" << QStringList{"192", "168", "0", "9"};
}

void tst_BootTcp::findFillsTheAddress()
{
    QFETCH(QString, found);
    QFETCH(QStringList, fields);
    Fixture f;
    // The search button is offered only once a search function has been set.
    QVERIFY(!f.child<ImageButton>("Btn_Find")->isVisible());
    int asked = 0;
    f.dialog->setFindAddress([&] {
        ++asked;
        return found;
    });
    QVERIFY(f.child<ImageButton>("Btn_Find")->isVisible());
    // The ping is done before the search, so the test can tell whether its result survives a
    // choice or a closed search.
    f.setFields({"192", "168", "0", "9"});
    f.echo.afterScript = Answer::Reply;
    f.ping();
    TestUi::click(f.child<ImageButton>("Btn_Find"));
    QCOMPARE(asked, 1);
    QCOMPARE(QStringList({f.field(1)->text(), f.field(2)->text(), f.field(3)->text(), f.field(4)->text()}), fields);
    // A new address is pinged before the updater may use it; the old one's result stays.
    f.next();
    QCOMPARE(f.onSecondPage(), found.isEmpty());
}

void tst_BootTcp::creation()
{
    Fixture f;
    QCOMPARE(f.dialog->size(), QSize(350, 233));
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Update Firmware from Etherner (UDP)"));
    QCOMPARE(f.child<QLabel>("L_SW_Desc")->text(), QStringLiteral("Update Firmware from Etherner (UDP)"));
    QCOMPARE(f.child<QLabel>("L_SW_Code")->text(), QStringLiteral("CX40215"));
    QCOMPARE(f.child<QLabel>("L_IP_Address")->text(), QStringLiteral("Insert the IP Address of GX40215"));
    QCOMPARE(f.child<QLabel>("L_Ping")->text(), QStringLiteral("Check the Connection the device"));
    QCOMPARE(f.child<ImageButton>("Btn_Ping")->text(), QStringLiteral("Ping"));
    QCOMPARE(f.child<ImageButton>("Btn_Cancel")->text(), QStringLiteral("Cancel"));
    QCOMPARE(f.child<ImageButton>("Btn_Next")->text(), QStringLiteral("Next"));
    QCOMPARE(f.child<QLabel>("L_Options")->text(), QStringLiteral("Update Device Options"));
    QCOMPARE(f.child<ImageButton>("Btn_Update")->text(), QStringLiteral("Execute update firmware"));
    const QList<std::pair<const char *, QString>> options{{"CB_Firmware", "Firmware"},
                                                          {"CB_Read_Firm", "Read Firmware when finish"},
                                                          {"CB_Conf", "Project"},
                                                          {"CB_Read_Conf", "Read Project when finish"}};
    for (const auto &[name, text] : options) {
        QCOMPARE(f.child<QCheckBox>(name)->text(), text);
        // The second argument names the box when the check fails, since the loop hides which one
        // it was.
        QVERIFY2(f.child<QCheckBox>(name)->isChecked(), name);
    }

    // Showing it filled the fields from the default last address.
    QCOMPARE(f.dialog->addressText(), QStringLiteral("192.168.2.205"));
    // The fields stand 56 pixels apart: the first starts at x = 35 and the fourth at 35 + 3 * 56 =
    // 203.
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(f.field(i)->geometry(), QRect(35 + (i - 1) * 56, 97, 41, 21));
    QCOMPARE(f.child<ImageButton>("Btn_Ping")->geometry(), QRect(35, 155, 110, 28));
    QCOMPARE(f.child<ImageButton>("Btn_Next")->geometry(), QRect(134, 6, 110, 28));
    // Overlaps the place of Next, which works because the two buttons belong to different pages.
    QCOMPARE(f.child<ImageButton>("Btn_Update")->geometry(), QRect(16, 6, 228, 28));
    QCOMPARE(f.child<QCheckBox>("CB_Read_Firm")->pos(), QPoint(56, 119));
    QVERIFY(f.onFirstPage());
    QVERIFY(!f.child<ImageButton>("Btn_Update")->isVisible());
    QVERIFY(f.result()->text().isEmpty());
}

void tst_BootTcp::languageChange()
{
    Fixture f;
    // Three entries are replaced. STR70 serves both the window title and the heading, so both must
    // change.
    f.context.strings().applyLanguageText(QStringLiteral("STR70 = Aktualisieren\nSTR73 = Pingen\nSTR79 = Projekt\n"));
    // The dialog already shows its texts, so they are put in again from the changed table.
    f.dialog->Set_Lang();
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Aktualisieren"));
    QCOMPARE(f.child<QLabel>("L_SW_Desc")->text(), QStringLiteral("Aktualisieren"));
    QCOMPARE(f.child<ImageButton>("Btn_Ping")->text(), QStringLiteral("Pingen"));
    QCOMPARE(f.child<QCheckBox>("CB_Conf")->text(), QStringLiteral("Projekt"));
}

void tst_BootTcp::showFillsFieldsFromLastAddress_data()
{
    QTest::addColumn<QString>("lastAddress");
    QTest::addColumn<QStringList>("fields");

    // Fields filled beforehand show whether an unusable address leaves them alone or clears them.
    const QStringList previous{"1", "2", "3", "4"};
    QTest::newRow("address") << "10.0.0.7" << QStringList{"10", "0", "0", "7"};
    QTest::newRow("blanks around parts") << " 10 . 0 . 0 . 7 " << QStringList{"10", "0", "0", "7"};
    QTest::newRow("three parts") << "10.0.0" << previous;
    QTest::newRow("octet too big") << "10.0.0.256" << previous;
    // The lenient reading puts "7.1" into the fourth part and then refuses the address, so none of
    // the parts may reach the fields.
    QTest::newRow("fourth part with dots") << "10.0.0.7.1" << previous;
    QTest::newRow("empty") << "" << previous;
}

void tst_BootTcp::showFillsFieldsFromLastAddress()
{
    QFETCH(QString, lastAddress);
    QFETCH(QStringList, fields);

    Fixture f;
    // The address is read when the dialog is shown, so it is hidden first, and the fields and the
    // setting are changed before it opens again.
    f.dialog->hide();
    f.setFields({"1", "2", "3", "4"});
    f.context.settings().ipAddress = lastAddress;
    f.dialog->show();
    QCOMPARE(f.dialog->addressText(), fields.join(u'.'));
}

void tst_BootTcp::everyOpeningStartsAfresh()
{
    Fixture f;
    f.reachOptions({"10", "0", "0", "7"});
    QVERIFY(f.onSecondPage());
    // Two of the four boxes are cleared, so that both a changed and an unchanged choice can be
    // followed across the next opening.
    f.child<QCheckBox>("CB_Firmware")->setChecked(false);
    f.child<QCheckBox>("CB_Read_Conf")->setChecked(false);

    // Hidden while on the second page, so the return to the first page is the work of the next
    // opening.
    f.dialog->hide();
    f.context.settings().ipAddress = QStringLiteral("10.0.0.8");
    f.dialog->show();

    QVERIFY(f.onFirstPage());
    QVERIFY(f.result()->text().isEmpty());
    QCOMPARE(f.dialog->addressText(), QStringLiteral("10.0.0.8"));
    // The options keep what the user chose; only creation ticks them.
    QVERIFY(!f.child<QCheckBox>("CB_Firmware")->isChecked());
    QVERIFY(f.child<QCheckBox>("CB_Read_Firm")->isChecked());
    QVERIFY(!f.child<QCheckBox>("CB_Read_Conf")->isChecked());
    // The earlier ping does not count for this opening.
    f.next();
    QCOMPARE(f.prompter.texts(), QStringList{"Device not found in network"});
    QVERIFY(f.onFirstPage());
}

void tst_BootTcp::dotKey()
{
    Fixture f;
    f.setFields({"192", "168", "0", "1"});
    QTest::keyClick(f.field(1), Qt::Key_Period, Qt::NoModifier);
    QCOMPARE(f.field(1)->text(), QStringLiteral("192"));
    // Asks the dialog for its focus widget instead of asking the field for the focus, since the
    // latter needs an active window, which a test run may not have.
    QCOMPARE(f.dialog->focusWidget(), f.field(2));
    // The next field is selected as a whole, so typing replaces its old number.
    QCOMPARE(f.field(2)->selectedText(), QStringLiteral("168"));

    QTest::keyClick(f.field(3), Qt::Key_Period, Qt::NoModifier);
    QCOMPARE(f.field(3)->text(), QStringLiteral("0"));
    QCOMPARE(f.dialog->focusWidget(), f.field(4));

    f.field(4)->setFocus();
    // Drops any selection and puts the cursor behind the text; otherwise the dot would replace the
    // selected "1" instead of following it.
    f.field(4)->end(false);
    QTest::keyClick(f.field(4), Qt::Key_Period, Qt::NoModifier);
    // There is no field after the fourth, so the dot is typed like any other character. The
    // address check refuses such a text later.
    QCOMPARE(f.field(4)->text(), QStringLiteral("1."));

    // An ordinary key is not caught by the dot handling, and a fourth digit is accepted: the field
    // itself does not limit the number.
    f.field(1)->end(false);
    QTest::keyClick(f.field(1), Qt::Key_5, Qt::NoModifier);
    QCOMPARE(f.field(1)->text(), QStringLiteral("1925"));
}

void tst_BootTcp::ping_data()
{
    QTest::addColumn<Answers>("script");
    QTest::addColumn<Answer>("afterScript");
    QTest::addColumn<int>("stringIndex");
    QTest::addColumn<int>("requests"); // 0: as many as the time allows, more than two

    // Two replies settle the matter, so exactly two requests go out although time remains.
    QTest::newRow("two replies") << Answers{Answer::Reply, Answer::Reply} << Answer::Silence << 82 << 2;
    // The replies need not follow each other: silence, reply, silence, reply succeeds at the
    // fourth request.
    QTest::newRow("silence, then two replies")
        << Answers{Answer::Silence, Answer::Reply, Answer::Silence, Answer::Reply} << Answer::Silence << 82 << 4;
    QTest::newRow("no reply") << Answers{} << Answer::Silence << 83 << 0;
    // One reply is not enough. After it the script is used up and each further request meets
    // silence until the time is over.
    QTest::newRow("last reply decides") << Answers{Answer::Reply} << Answer::Silence << 83 << 0;
    // Answers that carry no bytes count as no reply, however many arrive.
    QTest::newRow("replies without bytes") << Answers{} << Answer::EmptyReply << 83 << 0;
    // An error ends the ping at once: later requests would be answered, but the count of 1 shows
    // that none was sent.
    QTest::newRow("request cannot be sent") << Answers{Answer::SendError} << Answer::Reply << 84 << 1;
    QTest::newRow("socket fails after a reply")
        << Answers{Answer::Reply, Answer::PollError} << Answer::Reply << 84 << 2;
    QTest::newRow("no echo socket allowed") << Answers{Answer::NoSocket} << Answer::Reply << 84 << 1;
}

void tst_BootTcp::ping()
{
    QFETCH(Answers, script);
    QFETCH(Answer, afterScript);
    QFETCH(int, stringIndex);
    QFETCH(int, requests);

    Fixture f;
    // The answers are used up from the front, one for each request; those after them take
    // afterScript.
    f.echo.script.assign(script.cbegin(), script.cend());
    f.echo.afterScript = afterScript;
    f.setFields({"10", "0", "0", "7"});
    f.ping();

    QCOMPARE(f.result()->text(), f.context.text(stringIndex));
    // The system's refusal is told with its remedy; nothing else adds a box.
    if (script == Answers{Answer::NoSocket}) {
        QCOMPARE(f.prompter.boxes.size(), 1);
        QVERIFY(f.prompter.lastKind() == FakePrompter::Kind::Error);
        QVERIFY(f.prompter.lastText().startsWith("The echo socket could not be opened: "));
        QVERIFY(f.prompter.lastText().contains("net.ipv4.ping_group_range"));
        QVERIFY(f.prompter.lastText().endsWith("setcap cap_net_raw+ep "
                                               + QDir::toNativeSeparators(QCoreApplication::applicationFilePath())));
        // Clears the expected box, so that the checks below hold for every row alike.
        f.prompter.clear();
    }
    QVERIFY(f.prompter.boxes.isEmpty());
    QCOMPARE(f.resultColor(), stringIndex == 82 ? green : red);
    // The number of requests in a row that runs out of time depends on the machine, so just a
    // lower bound is checked there.
    if (requests > 0)
        QCOMPARE(f.echo.addresses.size(), requests);
    else
        QVERIFY(f.echo.addresses.size() > 2);
    for (int i = 0; i < f.echo.addresses.size(); ++i) {
        QCOMPARE(f.echo.addresses[i], 0x0a000007u);
        QCOMPARE(f.echo.data[i], QByteArray("10.0.0.7"));
    }

    f.next();
    if (stringIndex == 82) {
        QVERIFY(f.prompter.boxes.isEmpty());
        QVERIFY(f.onSecondPage());
        // The address becomes the last one used when Next succeeds. A failed ping leaves the
        // default in the settings, as the other branch checks.
        QCOMPARE(f.context.settings().ipAddress, QStringLiteral("10.0.0.7"));
    } else {
        QCOMPARE(f.prompter.texts(), QStringList{"Device not found in network"});
        QVERIFY(f.prompter.lastKind() == FakePrompter::Kind::Error);
        QVERIFY(f.onFirstPage());
        QCOMPARE(f.context.settings().ipAddress, QStringLiteral("192.168.2.205"));
    }
}

void tst_BootTcp::nonNumericAddressIsNotPinged_data()
{
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("letters") << QStringList{"10", "0", "0", "x"};
    // A name is refused without a lookup, since joining the fields gives "localhost..." and no
    // number.
    QTest::newRow("host name") << QStringList{"localhost", "", "", ""};
    QTest::newRow("leading blank") << QStringList{" 10", "0", "0", "7"};
    QTest::newRow("dot in the fourth field") << QStringList{"10", "0", "0", "7.1"};
    QTest::newRow("octet too big") << QStringList{"10", "0", "0", "256"};
    QTest::newRow("empty fields") << QStringList{"", "", "", ""};
}

void tst_BootTcp::nonNumericAddressIsNotPinged()
{
    QFETCH(QStringList, fields);

    Fixture f;
    // The fake would answer any request, so a ping sent by mistake would show both in the result
    // text and in the list of addresses.
    f.echo.afterScript = Answer::Reply;
    f.setFields(fields);
    f.ping();
    QCOMPARE(f.result()->text(), QStringLiteral("Error!!! Check the Ip Address"));
    QCOMPARE(f.resultColor(), red);
    QVERIFY(f.echo.addresses.isEmpty());
    f.next();
    QCOMPARE(f.prompter.texts(), QStringList{"Device not found in network"});
}

void tst_BootTcp::nextStoresFieldsAsTyped()
{
    // Stored as typed; the ping and the updater, which may read "010" as octal,
    // get the decimal form.
    Fixture f;
    // Read as decimal, "010" is 10 and "011" is 11, giving 0x0a00000b; octal reading would give 8
    // and 9.
    f.reachOptions({"010", "0", "0", "011"});
    QCOMPARE(f.echo.addresses.constFirst(), 0x0a00000bu);
    QCOMPARE(f.echo.data.constFirst(), QByteArray("10.0.0.11"));
    QCOMPARE(f.context.settings().ipAddress, QStringLiteral("010.0.0.011"));
    f.execute();
    QCOMPARE(f.launcher.starts.size(), 1);
    // The address is checked in both forms of the parameters, the list of arguments and the single
    // command line.
    QCOMPARE(f.launcher.starts.constFirst().parameters.arguments().constFirst(), QStringLiteral("10.0.0.11"));
    QVERIFY(f.launcher.starts.constFirst().parameters.text().startsWith(QStringLiteral("10.0.0.11 2007 ")));
}

void tst_BootTcp::commandLine_data()
{
    QTest::addColumn<QList<bool>>("ticked");
    // Ends with a blank, because the expected command line goes on directly with the quote of the
    // first path.
    QTest::addColumn<QString>("tokens");

    QTest::newRow("every option") << QList<bool>{true, true, true, true} << "FW FR PW PR ";
    // A cleared option is sent as NO and not left out, so each option keeps its place in the
    // command line.
    QTest::newRow("no option") << QList<bool>{false, false, false, false} << "NO NO NO NO ";
    QTest::newRow("some") << QList<bool>{true, false, false, true} << "FW NO NO PR ";
}

void tst_BootTcp::commandLine()
{
    QFETCH(QList<bool>, ticked);
    QFETCH(QString, tokens);

    Fixture f;
    f.reachOptions({"192", "168", "0", "10"});
    // The order matches the bits of the ticked column and the order of the tokens: FW, FR, PW, PR.
    const char *names[] = {"CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf"};
    for (int i = 0; i < 4; ++i)
        f.child<QCheckBox>(names[i])->setChecked(ticked[i]);
    f.execute();

    QCOMPARE(f.launcher.starts.size(), 1);
    const FakeLauncher::Start &start = f.launcher.starts.constFirst();
    // The dialog passes paths with the system's own separators, so the expected ones are converted
    // too.
    const auto shown = [&f](const char *path) { return QDir::toNativeSeparators(f.dir.filePath(QLatin1String(path))); };
    QCOMPARE(start.program, shown("TCP_40215_Update.exe"));
    QCOMPARE(start.parameters.text(),
             QStringLiteral("192.168.0.10 2007 ") + tokens + u'"' + shown("MASTER/sim40215.sim")
                 + QStringLiteral("\" \"") + shown("PROJECTS/Plant1/bin/bank.bin") + u'"');
    // The same parts as a list, without quotes. Skipping empty pieces removes the one behind the
    // trailing blank of the tokens.
    const QStringList arguments = QStringList{"192.168.0.10", "2007"} + tokens.split(u' ', Qt::SkipEmptyParts)
        + QStringList{shown("MASTER/sim40215.sim"), shown("PROJECTS/Plant1/bin/bank.bin")};
    QCOMPARE(start.parameters.arguments(), arguments);
    QVERIFY(start.window == ProgramLauncher::Window::Normal);
    // Starting the updater neither closes the dialog nor leaves the options page, so it can be
    // started again.
    QVERIFY(f.onSecondPage());
    QVERIFY(f.dialog->isVisible());
}

void tst_BootTcp::cancelEndsRunningPing()
{
    // Uses the default limits in place of the short ones. The fake stays silent by default, so no
    // reply ends the ping before Cancel is pressed.
    Fixture f(nullptr, QStringLiteral("Plant1"), PingLimits());
    f.setFields({"10", "0", "0", "7"});
    // Set up before the ping, because ping() returns only when the ping is over; the timer fires
    // while it is waiting.
    QTimer::singleShot(50, f.dialog.get(), [&f] { TestUi::click(f.child<ImageButton>("Btn_Cancel")); });
    QElapsedTimer clock;
    clock.start();
    f.ping();
    QVERIFY2(clock.elapsed() < 5000, "the ping went on after the dialog closed");
    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
    QVERIFY(!f.echo.addresses.isEmpty());
    // A cancelled ping writes no result, neither a success nor a failure.
    QVERIFY(f.result()->text().isEmpty());
}

void tst_BootTcp::realUpdaterReceivesArguments_data()
{
    QTest::addColumn<QString>("appFolder"); // inside the test's folder; empty: that folder
    QTest::addColumn<QString>("configuration");

    QTest::newRow("blank in the name") << QString() << "Plant 1";
    // Split again by quoting rules, these handed over another configuration's image.
    QTest::newRow("quote in the name") << QString() << "q\"x";
    QTest::newRow("quote in the application folder") << "app \"1\" x"
                                                     << "Plant1";
}

// Each part arrives as one argument, and the updater can open the image it is given.
void tst_BootTcp::realUpdaterReceivesArguments()
{
#ifdef Q_OS_WIN
    QSKIP("the recording updater is a POSIX shell script");
#else
    QFETCH(QString, appFolder);
    QFETCH(QString, configuration);

    // Declared before the fixture, which refers to it, so it is destroyed after the dialog.
    PosixProgramLauncher launcher(10000);
    Fixture f(&launcher, configuration, shortLimits, appFolder);
    QVERIFY(!writeRecordingUpdater(f.appDir).isEmpty());
    // Relative to the test's folder, so nothing is ever written outside it.
    const QString inApp = appFolder.isEmpty() ? QString() : appFolder + u'/';
    // A decoy: "q\"x" without its quote is "qx". If the path were split by quoting rules, the
    // updater would open this file, whose size is not 2048.
    f.dir.write(inApp + QStringLiteral("PROJECTS/qx/bin/bank.bin"), "another configuration's image");
    f.dir.write(inApp + QStringLiteral("PROJECTS/%1/bin/bank.bin").arg(configuration), QByteArray(2048, '\0'));
    f.reachOptions({"10", "0", "0", "7"});
    // One option is cleared, so the list also shows a NO arriving in its place.
    f.child<QCheckBox>("CB_Read_Firm")->setChecked(false);
    // Returns after the updater has ended, so its record is complete when it is read below.
    f.execute();

    const QString app = f.appDir;
    const QStringList expected{"10.0.0.7",
                               "2007",
                               "FW",
                               "NO",
                               "PW",
                               "PR",
                               app + QStringLiteral("/MASTER/sim40215.sim"),
                               app + QStringLiteral("/PROJECTS/%1/bin/bank.bin").arg(configuration),
                               "image of 2048 bytes"};
    // The updater writes beside itself, so the record lies in the application folder, which may be
    // a folder inside the test's own.
    QCOMPARE(QString::fromUtf8(f.dir.read(inApp + QStringLiteral("arguments.txt"))).split(u'\n', Qt::SkipEmptyParts),
             expected);
#endif
}

void tst_BootTcp::mainWindowOpensDialogAndDelegatesStarts()
{
    TestAppDir dir;
    AppContext context(dir.path());
    FakePrompter prompter;
    FakeEchoClient echo;
    FakeLauncher launcher;
    TFTalveroneFirmWare window(context, {prompter, [] { return false; }, &echo, &launcher});
    dir.mkpath(QStringLiteral("PROJECTS/Plant1/bin"));
    context.activateConfiguration(QStringLiteral("Plant1"));

    QString opened;
    // Registered before the click, since the click does not return while the modal dialog is open.
    TestUi::onNextModal([&opened](QDialog *dialog) { opened = dialog->objectName(); });
    TestUi::click(window.findChild<ImageButton *>(QStringLiteral("Btn_CreateBin")));
    QCOMPARE(opened, QStringLiteral("FBootTCP"));

    // One plain part and one path: the path alone gets quotes in the text, which keeps its blank
    // from splitting it.
    const ProgramParameters first = ProgramParameters().add(QStringLiteral("a")).addPath(QStringLiteral("b c"));
    window.Start_Program(QStringLiteral("/opt/updater"), first, 0);
    window.Start_Program(QStringLiteral("/opt/updater"), ProgramParameters().add(QStringLiteral("x")), 1);
    QCOMPARE(launcher.starts.size(), 2);
    QCOMPARE(launcher.starts[0].program, QStringLiteral("/opt/updater"));
    QCOMPARE(launcher.starts[0].parameters.text(), QStringLiteral("a \"b c\""));
    // The number 0 stands for a normal window and 1 for a hidden one, the same mapping the Fixture
    // uses.
    QVERIFY(launcher.starts[0].window == ProgramLauncher::Window::Normal);
    QVERIFY(launcher.starts[1].window == ProgramLauncher::Window::Hidden);
}

// The main window's Update Device with the given launcher on the configuration
// Plant1: pings 127.0.0.1 (a fake echo answers), goes on and executes.
struct MainWindowUpdate
{
    explicit MainWindowUpdate(ProgramLauncher &launcher)
        : window(context, {prompter, [] { return false; }, &echo, &launcher})
    {
        context.strings().Load_Default_Strings();
        echo.afterScript = Answer::Reply;
        dir.mkpath(QStringLiteral("PROJECTS/Plant1/bin"));
        context.activateConfiguration(QStringLiteral("Plant1"));
    }

    // True when the dialog opened and Execute was pressed.
    bool execute()
    {
        bool executed = false;
        // Runs while Update_Device() below is still waiting for the dialog, so the local variable
        // it refers to is still alive.
        TestUi::onNextModal([&executed](QDialog *dialog) {
            const QStringList octets{"127", "0", "0", "1"};
            for (int i = 0; i < 4; ++i)
                dialog->findChild<QLineEdit *>(QStringLiteral("E_IP%1").arg(i + 1))->setText(octets[i]);
            // The order is fixed: Next needs a successful ping, and the update button belongs to
            // the page that Next opens.
            for (const char *button : {"Btn_Ping", "Btn_Next", "Btn_Update"})
                TestUi::click(dialog->findChild<ImageButton *>(QLatin1String(button)));
            executed = true;
        });
        window.Update_Device();
        // Stays false when no dialog appeared, for example because the image could not be written.
        return executed;
    }

    // The window is the last member, since its constructor is given the context, the prompter and
    // the echo client.
    TestAppDir dir;
    AppContext context{dir.path()};
    FakePrompter prompter;
    FakeEchoClient echo;
    TFTalveroneFirmWare window;
};

// Execute reaches the launcher through the main window's Start_Program, the one
// path that starts the updater, which reports what could not be started.
void tst_BootTcp::executeStartsThroughTheMainWindow()
{
    FakeLauncher launcher;
    // Chosen so that the launch fails: the report then shows that the outcome travelled back
    // through the main window.
    launcher.outcome = {LaunchResult::NotStarted, QStringLiteral("No such file or directory")};
    MainWindowUpdate update(launcher);
    QVERIFY(update.execute());

    QCOMPARE(launcher.starts.size(), 1);
    QCOMPARE(launcher.starts[0].program,
             QDir::toNativeSeparators(update.dir.filePath(QStringLiteral("TCP_40215_Update.exe"))));
    // All four options are ticked when the dialog is created, and this test changes none of them.
    QVERIFY(launcher.starts[0].parameters.text().startsWith(QLatin1String("127.0.0.1 2007 FW FR PW PR \"")));
    QVERIFY(launcher.starts[0].window == ProgramLauncher::Window::Normal);
    QCOMPARE(update.prompter.boxes.size(), 1);
    QCOMPARE(update.prompter.lastKind(), FakePrompter::Kind::StandardError);
}

// A Windows updater in the application folder runs through Wine and can open
// the images it is given.
void tst_BootTcp::executeStartsAWindowsUpdaterThroughWine()
{
#ifdef Q_OS_WIN
    QSKIP("Wine is for POSIX systems");
#else
    if (!WineStandIn::missing().isEmpty())
        QSKIP(qPrintable(WineStandIn::missing()));
    // Long enough for Wine to prepare a prefix on its first start.
    PosixProgramLauncher launcher(240 * 1000);
    MainWindowUpdate update(launcher);
    const QString app = update.dir.path();
    QVERIFY(WineStandIn::placeAsUpdater(app));
    update.dir.write(QStringLiteral("MASTER/sim40215.sim"), "firmware");
    // The test writes no bank.bin itself: the main window writes it before it opens the dialog,
    // and the updater then finds 2048 bytes.
    QVERIFY(update.execute());

    // A start that failed would have left a box, so its text is shown when the check fails.
    QVERIFY2(update.prompter.boxes.isEmpty(), qPrintable(update.prompter.lastText()));
    const QStringList record = WineStandIn::record(app);
    const QString windowsApp = PosixProgramLauncher::winePath(app);
    QCOMPARE(
        record.filter(QRegularExpression(QStringLiteral("^(arg|image)="))),
        (QStringList{"arg=127.0.0.1", "arg=2007", "arg=FW", "arg=FR", "arg=PW", "arg=PR",
                     "arg=" + windowsApp + QStringLiteral("\\MASTER\\sim40215.sim"),
                     "arg=" + windowsApp + QStringLiteral("\\PROJECTS\\Plant1\\bin\\bank.bin"), "image=2048 bytes"}));
#endif
}

void tst_BootTcp::updaterNotStartedIsReported_data()
{
    // Passed as a number and converted back in the test, so the enum needs no registration as a
    // column type.
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("message"); // empty: no box

    QTest::newRow("missing") << int(LaunchResult::NotStarted) << "No such file or directory"
                             << "/opt/updater.exe could not be started. No such file or directory";
    QTest::newRow("no Wine") << int(LaunchResult::NotStarted) << "It is a Windows program, and Wine"
                             << "/opt/updater.exe could not be started. It is a Windows program, and Wine";
    // A program that ended or is still running after the limit was started, so neither is reported
    // as an error.
    QTest::newRow("ended") << int(LaunchResult::Ended) << QString() << QString();
    QTest::newRow("still running") << int(LaunchResult::TimedOut) << QString() << QString();
}

void tst_BootTcp::updaterNotStartedIsReported()
{
    QFETCH(int, result);
    QFETCH(QString, reason);
    QFETCH(QString, message);

    TestAppDir dir;
    AppContext context(dir.path());
    FakePrompter prompter;
    FakeEchoClient echo;
    FakeLauncher launcher;
    launcher.outcome = {LaunchResult(result), reason};
    TFTalveroneFirmWare window(context, {prompter, [] { return false; }, &echo, &launcher});
    window.Start_Program(QStringLiteral("/opt/updater.exe"), ProgramParameters().add(QStringLiteral("x")), 0);

    QCOMPARE(launcher.starts.size(), 1);
    if (message.isEmpty()) {
        QVERIFY(prompter.boxes.isEmpty());
        return;
    }
    QCOMPARE(prompter.boxes.size(), 1);
    QCOMPARE(prompter.lastKind(), FakePrompter::Kind::StandardError);
    // The message shows the path with the system's separators; on a POSIX system this conversion
    // changes nothing.
    QCOMPARE(prompter.lastText(), QDir::toNativeSeparators(message));
}

void tst_BootTcp::updateStepWritesTheImageFirst_data()
{
    QTest::addColumn<QByteArray>("parGen"); // empty: no ParGen.xml
    QTest::addColumn<bool>("binFolder");
    QTest::addColumn<QString>("error"); // empty: the image is written and the dialog opens

    QTest::newRow("no parameter document") << QByteArray() << true << QString();
    // Holds one value, the device number 3, which must turn up in the written image.
    QTest::newRow("parameter document") << QByteArray(
        "<Par_Gen><MODBUS_SLAVE_IDDEVICE>3</MODBUS_SLAVE_IDDEVICE></Par_Gen>")
                                        << true << QString();
    // The inner element is never closed, so the document fails to parse on its first line and no
    // image may be written.
    QTest::newRow("malformed document") << QByteArray("<Par_Gen><PROFINET_IP1>1</Par_Gen>") << true
                                        << QStringLiteral("ParGen.xml: XML error at line 1");
    // Without the folder the image cannot be created, so the error names the file instead of the
    // document.
    QTest::newRow("bin folder missing") << QByteArray() << false << QStringLiteral("bank.bin");
}

void tst_BootTcp::updateStepWritesTheImageFirst()
{
    QFETCH(QByteArray, parGen);
    QFETCH(bool, binFolder);
    QFETCH(QString, error);

    TestAppDir dir;
    dir.mkpath(QStringLiteral("PROJECTS/Plant1"));
    const QString bank = QStringLiteral("PROJECTS/Plant1/bin/bank.bin");
    // Puts an older image in place, so the test can tell a replaced image from an untouched one;
    // the row without the folder skips this.
    if (binFolder)
        dir.write(bank, "previous image");
    if (!parGen.isEmpty())
        dir.write(QStringLiteral("PROJECTS/Plant1/ParGen.xml"), parGen);
    AppContext context(dir.path());
    FakePrompter prompter;
    FakeEchoClient echo;
    FakeLauncher launcher;
    TFTalveroneFirmWare window(context, {prompter, [] { return false; }, &echo, &launcher});
    context.activateConfiguration(QStringLiteral("Plant1"));

    QString opened;
    // A dialog is awaited only in the rows that should open one. In the others the step has to end
    // with the error.
    if (error.isEmpty())
        TestUi::onNextModal([&opened](QDialog *dialog) { opened = dialog->objectName(); });
    window.Update_Device();

    if (error.isEmpty()) {
        QCOMPARE(opened, QStringLiteral("FBootTCP"));
        QVERIFY(prompter.boxes.isEmpty());
        const QByteArray image = dir.read(bank);
        // The older image is shorter, so this size shows that a whole new one was written.
        QCOMPARE(image.size(), 2048);
        // The device number is the byte at offset 24: 0 without a document and 3 with the one in
        // the table.
        QCOMPARE(image.at(24), char(parGen.isEmpty() ? 0 : 3)); // ID_Device
    } else {
        QCOMPARE(prompter.boxes.size(), 1);
        QCOMPARE(prompter.lastKind(), FakePrompter::Kind::StandardError);
        QVERIFY2(prompter.lastText().contains(error), qPrintable(prompter.lastText()));
        // A failed step leaves the older image as it was. In the row without the folder there is
        // no file, which reads as empty.
        QCOMPARE(dir.read(bank), QByteArray(binFolder ? "previous image" : ""));
        QVERIFY(launcher.starts.isEmpty());
    }
}

namespace {

// Starts nothing; runs `during` as the wait for the updater.
class WatchingLauncher final : public ProgramLauncher
{
public:
    explicit WatchingLauncher(std::function<void()> during)
        : m_during(std::move(during))
    { }
    Outcome run(const QString &, const ProgramParameters &, Window) override
    {
        // Called in the middle of run(), so the dialog is seen in the state it has while the
        // updater is running.
        m_during();
        return {LaunchResult::Ended, QString()};
    }

private:
    std::function<void()> m_during;
};

} // namespace

void tst_BootTcp::updaterWaitIsShown()
{
    // The launcher must exist before the fixture, yet looks into it. The lambda holds this pointer
    // by reference, so it sees the value set after the fixture is made.
    const Fixture *fixture = nullptr;
    QStringList seen;
    bool optionsHeadingHidden = false;
    WatchingLauncher launcher([&] {
        const auto *wait = fixture->child<QLabel>("L_Wait");
        // The marker makes a hidden label show up as a difference in the final comparison instead
        // of stopping the lambda.
        seen << (wait->isVisible() ? wait->text() : QStringLiteral("<hidden>"));
        // Stored and checked after the run, because a failed check inside the lambda would leave
        // just the lambda and not the test.
        optionsHeadingHidden = !fixture->child<QLabel>("L_Options")->isVisible();
        // The launchers process events while they wait, and the time shown goes on.
        QTRY_COMPARE_WITH_TIMEOUT(wait->text(), QStringLiteral("Waiting for the updater… 0:01"), 3000);
        seen << wait->text();
    });
    Fixture f(&launcher);
    fixture = &f;
    f.reachOptions({"127", "0", "0", "1"});
    f.execute();
    // If the time shown never reached 0:01, the lambda ended early and the second entry is missing
    // here as well.
    QCOMPARE(seen, (QStringList{"Waiting for the updater… 0:00", "Waiting for the updater… 0:01"}));
    QVERIFY(optionsHeadingHidden);
    // The waiting text goes away once run() has returned, and the heading it replaced is back, as
    // the page check shows.
    QVERIFY(!f.child<QLabel>("L_Wait")->isVisible());
    QVERIFY(f.onSecondPage());
}

// The dialogs are widgets, so the test needs the full application object and not the one without a
// user interface.
QTEST_MAIN(tst_BootTcp)
#include "tst_uboottcp.moc"
