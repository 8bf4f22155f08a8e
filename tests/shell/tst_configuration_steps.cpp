#include "context/AppContext.h"
#include "context/Settings.h"
#include "lang/StringIds.h"
#include "shell/UTalveroneFirmWare.h"
#include "support/FakePrompter.h"
#include "support/TestApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

const QString projectNotValid = QStringLiteral("Error! Project not Valid");

// A fresh application folder; the main window starts on it when asked.
struct Fixture
{
    void remember(const QString &name)
    {
        Settings settings;
        settings.projectName = name;
        QVERIFY(SettingsFile::write(app.filePath(QStringLiteral("Talvero.xml")), settings));
    }

    void start()
    {
        window = std::make_unique<TFTalveroneFirmWare>(context, TFTalveroneFirmWare::Services{prompter, {}});
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    template <typename T = QWidget> T *control(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    QStringList configurationLines() const
    {
        return {control<QLabel>("L_Name_Conf")->text(), control<QLabel>("L_Name_Conf_L2")->text()};
    }
    QStringList noneActiveLines() const
    {
        return {context.text(Str::NoConfigurationOpened), context.text(Str::UseStep1ToOpenOrCreate)};
    }
    QStringList activeLines(const QString &name) const { return {context.text(Str::OpenedConfiguration), name}; }

    // Clicks a main-window button; a dialog it opens is closed with Cancel at once.
    void clickAndCancelAnyDialog(const char *name)
    {
        QObject guard; // drops the pending close when no dialog opened
        QTimer::singleShot(0, &guard, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        TestUi::click(control(name));
    }

    TestAppDir app;
    AppContext context{app.path()};
    FakePrompter prompter;
    std::unique_ptr<TFTalveroneFirmWare> window;
};

template <typename T = QWidget> T *in(QDialog *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

void createConfiguration(Fixture &f, const QString &name)
{
    TestUi::onNextModal([name](QDialog *dialog) {
        QTest::keyClicks(in(dialog, "E_New_Proj"), name);
        TestUi::click(in(dialog, "Btn_OK"));
    });
    TestUi::click(f.control("Btn_New"));
}

} // namespace

class tst_ConfigurationSteps : public TestCase
{
    Q_OBJECT

private slots:
    void createPlantAUnlocksSteps();
    void openConfiguration_data();
    void openConfiguration();
    void restoredAtStart_data();
    void restoredAtStart();
    void nameReachesSettingsAtNextWrite();
    void dialogTexts_data();
    void dialogTexts();
};

void tst_ConfigurationSteps::createPlantAUnlocksSteps()
{
    Fixture f;
    f.start();
    f.clickAndCancelAnyDialog("Btn_Prm_Gen");
    QCOMPARE(f.prompter.texts(), QStringList{projectNotValid});
    f.prompter.clear();

    createConfiguration(f, QStringLiteral("Plant A"));

    QVERIFY(QFileInfo(f.app.filePath(QStringLiteral("PROJECTS/Plant A/bin"))).isDir());
    QCOMPARE(f.configurationLines(), f.activeLines(QStringLiteral("Plant A")));
    QCOMPARE(f.context.parGenPath(), f.app.path() + QStringLiteral("/PROJECTS/Plant A/ParGen.xml"));
    for (const char *step : {"Btn_Prm_Gen", "Btn_PROFINET_XML", "Btn_CreateBin"})
        f.clickAndCancelAnyDialog(step);
    QVERIFY(!f.prompter.texts().contains(projectNotValid));
}

void tst_ConfigurationSteps::openConfiguration_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("pick"); // clicked in the list; empty: nothing clicked
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected"); // active afterwards; empty: none

    QTest::newRow("empty PROJECTS, OK") << QStringList() << QString() << QString() << QStringLiteral("Btn_OK")
                                        << QString();
    QTest::newRow("empty folder opened") << QStringList{QStringLiteral("Empty"), QStringLiteral("Plant A")} << QString()
                                         << QStringLiteral("Empty") << QStringLiteral("Btn_OK")
                                         << QStringLiteral("Empty");
    QTest::newRow("Cancel keeps the active one")
        << QStringList{QStringLiteral("Plant A"), QStringLiteral("Other")} << QStringLiteral("Plant A")
        << QStringLiteral("Other") << QStringLiteral("Btn_Cancel") << QStringLiteral("Plant A");
    QTest::newRow("Cancel with none active") << QStringList{QStringLiteral("Plant A")} << QString() << QString()
                                             << QStringLiteral("Btn_Cancel") << QString();
}

void tst_ConfigurationSteps::openConfiguration()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, remembered);
    QFETCH(QString, pick);
    QFETCH(QString, button);
    QFETCH(QString, expected);
    Fixture f;
    for (const QString &folder : folders)
        f.app.mkpath(QStringLiteral("PROJECTS/") + folder);
    f.remember(remembered);
    f.start();

    TestUi::onNextModal([pick, button](QDialog *dialog) {
        auto *list = in<QListWidget>(dialog, "ListBox1");
        if (!pick.isEmpty()) {
            const QList<QListWidgetItem *> items = list->findItems(pick, Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(items.constFirst()).center());
        }
        TestUi::click(in(dialog, button.toLatin1().constData()));
    });
    TestUi::click(f.control("Btn_Open"));

    QCOMPARE(f.configurationLines(), expected.isEmpty() ? f.noneActiveLines() : f.activeLines(expected));
    QCOMPARE(f.context.hasActiveConfiguration(), !expected.isEmpty());
    QCOMPARE(f.context.parGenPath(),
             expected.isEmpty() ? QString() : f.app.path() + QStringLiteral("/PROJECTS/") + expected + "/ParGen.xml");
    QCOMPARE(f.prompter.boxes.size(), 0);
}

void tst_ConfigurationSteps::restoredAtStart_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("active");
    QTest::newRow("folder kept") << QStringLiteral("Plant A") << QStringList{QStringLiteral("Plant A")} << true;
    QTest::newRow("folder deleted") << QStringLiteral("Plant A") << QStringList() << false;
    QTest::newRow("nothing remembered") << QString() << QStringList{QStringLiteral("Plant A")} << false;
    QTest::newRow("a name that leaves PROJECTS") << QStringLiteral("..") << QStringList() << false;
    QTest::newRow("a path below PROJECTS")
        << QStringLiteral("Plant A/bin") << QStringList{QStringLiteral("Plant A/bin")} << false;
}

void tst_ConfigurationSteps::restoredAtStart()
{
    QFETCH(QString, remembered);
    QFETCH(QStringList, folders);
    QFETCH(bool, active);
    Fixture f;
    for (const QString &folder : folders)
        f.app.mkpath(QStringLiteral("PROJECTS/") + folder);
    f.remember(remembered);

    f.start();

    QCOMPARE(f.context.hasActiveConfiguration(), active);
    QCOMPARE(f.context.configurationName(), remembered); // kept for the next write
    QCOMPARE(f.configurationLines(), active ? f.activeLines(remembered) : f.noneActiveLines());
    QCOMPARE(f.context.parGenPath(),
             active ? f.app.path() + QStringLiteral("/PROJECTS/") + remembered + "/ParGen.xml" : QString());
    f.clickAndCancelAnyDialog("Btn_Prm_Gen");
    QCOMPARE(f.prompter.texts().contains(projectNotValid), !active);
}

void tst_ConfigurationSteps::nameReachesSettingsAtNextWrite()
{
    Fixture f;
    f.start();
    createConfiguration(f, QStringLiteral("Plant A"));
    QVERIFY(f.context.hasActiveConfiguration());
    QVERIFY(!f.app.exists(QStringLiteral("Talvero.xml")));

    f.window->close();

    QCOMPARE(SettingsFile::read(f.app.filePath(QStringLiteral("Talvero.xml"))).projectName, QStringLiteral("Plant A"));
}

void tst_ConfigurationSteps::dialogTexts_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("control"); // empty: the caption
    QTest::addColumn<int>("index");
    const QString dialogs[] = {QStringLiteral("FNew_Project"), QStringLiteral("FOpenConf")};
    const char *controls[] = {"", "L_SW_Desc", "Label1", "Btn_OK", "Btn_Cancel"};
    int index = 38;
    for (const QString &dialog : dialogs) {
        for (const char *control : controls) {
            QTest::addRow("%s %d", qPrintable(dialog), index) << dialog << QString::fromLatin1(control) << index;
            ++index;
        }
        index = 46; // 43 to 45 are the New Configuration's messages
    }
}

void tst_ConfigurationSteps::dialogTexts()
{
    QFETCH(QString, dialog);
    QFETCH(QString, control);
    QFETCH(int, index);
    Fixture f;
    f.start();
    const QList<QDialog *> dialogs = f.window->dialogs();
    QCOMPARE(dialogs.value(0)->objectName(), QStringLiteral("FNew_Project"));
    QCOMPARE(dialogs.value(1)->objectName(), QStringLiteral("FOpenConf"));
    QDialog *window = f.window->findChild<QDialog *>(dialog);
    QVERIFY(window);
    const auto shown = [&] {
        if (control.isEmpty())
            return window->windowTitle();
        if (auto *label = in<QLabel>(window, control.toLatin1().constData()))
            return label->text();
        return in<QAbstractButton>(window, control.toLatin1().constData())->text();
    };
    QCOMPARE(shown(), f.context.text(index));

    QString language;
    for (int i = 38; i <= 50; ++i)
        language += QStringLiteral("STR%1 =Text %1\n").arg(i);
    f.context.strings().applyLanguageText(language);
    f.window->Change_Language();

    QCOMPARE(shown(), QStringLiteral("Text %1").arg(index));
}

QTEST_MAIN(tst_ConfigurationSteps)
#include "tst_configuration_steps.moc"
