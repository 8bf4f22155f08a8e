#include "shell/Configurations.h"
#include "shell/UOpenConf.h"
#include "support/DialogFixture.h"

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

namespace {

// A fresh application folder with the given configuration folders and an Open
// Configuration dialog on it.
struct Fixture : DialogFixture<TFOpenConf>
{
    explicit Fixture(const QStringList &folders = {})
    {
        for (const QString &folder : folders)
            app.mkpath(QStringLiteral("PROJECTS/") + folder);
    }

    QListWidget *list() const { return control<QListWidget>("ListBox1"); }

    QStringList items() const
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts.append(list()->item(i)->text());
        return texts;
    }
    QString selected() const
    {
        const auto selection = list()->selectedItems();
        return selection.size() == 1 ? selection.constFirst()->text() : QString();
    }
};

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

} // namespace

class tst_OpenConf : public TestCase
{
    Q_OBJECT

private slots:
    void layoutFollowsSize_data();
    void layoutFollowsSize();
    void listsConfigurationFolders();
    void relistsAtEachShowing();
    void reopeningUnchangedStartsOver();
    void preselection_data();
    void preselection();
    void emptyListSelectsNothing();
    void selectionByMouseAndKeyboard();
    void cutNameShowsWholeInToolTip_data();
    void cutNameShowsWholeInToolTip();
};

void tst_OpenConf::layoutFollowsSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("list");
    QTest::addColumn<int>("okLeft");
    QTest::addColumn<int>("cancelLeft");
    QTest::newRow("initial") << QSize() << QRect(16, 94, 345, 211) << 133 << 251;
    QTest::newRow("larger") << QSize(600, 500) << QRect(16, 94, 568, 360) << 356 << 474;
    QTest::newRow("smaller") << QSize(300, 250) << QRect(16, 94, 268, 110) << 56 << 174;
}

void tst_OpenConf::layoutFollowsSize()
{
    QFETCH(QSize, size);
    QFETCH(QRect, list);
    QFETCH(int, okLeft);
    QFETCH(int, cancelLeft);
    Fixture f;
    f.showDialog();
    QCOMPARE(f.dialog.size(), QSize(377, 351));
    QVERIFY(f.dialog.maximumSize() != f.dialog.minimumSize());
    if (size.isValid())
        f.dialog.resize(size);
    const QSize now = f.dialog.size();

    QCOMPARE(f.list()->geometry(), list);
    QCOMPARE(f.control("P_Buttons")->geometry(), QRect(0, now.height() - 40, now.width(), 40));
    QCOMPARE(f.control("Btn_OK")->geometry(), QRect(okLeft, 6, 110, 28));
    QCOMPARE(f.control("Btn_Cancel")->geometry(), QRect(cancelLeft, 6, 110, 28));
    QCOMPARE(f.control("Label1")->pos(), QPoint(16, 70));
}

void tst_OpenConf::listsConfigurationFolders()
{
    Fixture f({QStringLiteral("Plant A"), QStringLiteral("Empty"), QStringLiteral(".hidden")});
    f.app.write(QStringLiteral("PROJECTS/notes.txt"), "x");
    f.app.write(QStringLiteral("PROJECTS/Plant A/ParGen.xml"), "<Par_Gen/>");

    f.showDialog();

    QCOMPARE(sorted(f.items()), (QStringList{QStringLiteral("Empty"), QStringLiteral("Plant A")}));
    // The file system's order, not one of ours.
    QCOMPARE(f.items(), Configurations::Load_Existing_Configuration(f.context.projectsDir()));
}

void tst_OpenConf::relistsAtEachShowing()
{
    Fixture f({QStringLiteral("Alpha")});
    f.showDialog();
    f.dialog.reject();
    f.app.mkpath(QStringLiteral("PROJECTS/Beta"));
    QDir(f.app.filePath(QStringLiteral("PROJECTS/Alpha"))).removeRecursively();

    f.showDialog();

    QCOMPARE(f.items(), QStringList{QStringLiteral("Beta")});
    QCOMPARE(f.dialog.Name_Conf(), QStringLiteral("Beta"));
}

void tst_OpenConf::reopeningUnchangedStartsOver()
{
    QStringList folders;
    for (int i = 0; i < 40; ++i)
        folders.append(QStringLiteral("Plant %1").arg(i, 2, 10, QLatin1Char('0')));
    Fixture f(folders);
    const QString active = Configurations::Load_Existing_Configuration(f.context.projectsDir()).at(30);
    f.context.activateConfiguration(active);
    f.showDialog();
    const int scrolled = f.list()->verticalScrollBar()->value();
    QVERIFY(scrolled > 0); // the active one lies below the first rows
    f.list()->scrollToTop();
    QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      f.list()->visualItemRect(f.list()->item(0)).center());
    QCOMPARE(f.dialog.Name_Conf(), f.items().constFirst());
    f.dialog.reject();

    f.showDialog();

    QCOMPARE(f.items(), Configurations::Load_Existing_Configuration(f.context.projectsDir()));
    QCOMPARE(f.selected(), active);
    QCOMPARE(f.dialog.Name_Conf(), active);
    QCOMPARE(f.list()->verticalScrollBar()->value(), scrolled);
}

void tst_OpenConf::preselection_data()
{
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("expected"); // empty: the first item listed

    // Several rows with different targets, so a preselection that always took
    // the first item fails whatever order the file system lists them in.
    QTest::newRow("other case: Plant A as plant a") << QStringLiteral("Plant A") << QStringLiteral("plant a");
    QTest::newRow("other case: ALPHA") << QStringLiteral("ALPHA") << QStringLiteral("Alpha");
    QTest::newRow("same case: Zulu") << QStringLiteral("Zulu") << QStringLiteral("Zulu");
    QTest::newRow("none active") << QString() << QString();
    QTest::newRow("active not listed") << QStringLiteral("Gone") << QString();
}

void tst_OpenConf::preselection()
{
    QFETCH(QString, active);
    QFETCH(QString, expected);
    Fixture f({QStringLiteral("Alpha"), QStringLiteral("plant a"), QStringLiteral("Zulu")});
    f.context.activateConfiguration(active);

    f.showDialog();

    const QString want = expected.isEmpty() ? f.items().constFirst() : expected;
    QCOMPARE(f.selected(), want);
    QCOMPARE(f.dialog.Name_Conf(), want);
}

void tst_OpenConf::emptyListSelectsNothing()
{
    Fixture f;
    f.showDialog();
    QCOMPARE(f.list()->count(), 0);
    TestUi::click(f.control("Btn_OK"));
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.dialog.Name_Conf(), QString());
}

void tst_OpenConf::selectionByMouseAndKeyboard()
{
    Fixture f({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
    f.showDialog();
    QListWidget *list = f.list();
    const QStringList items = f.items();

    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(2)).center());
    QCOMPARE(f.dialog.Name_Conf(), items[2]);

    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(f.dialog.Name_Conf(), items[1]);
    QCOMPARE(f.selected(), items[1]);
}

void tst_OpenConf::cutNameShowsWholeInToolTip_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("pointed");
    QTest::addColumn<bool>("cut");

    const QString longName = QStringLiteral("Bottling line 7 hall B north extension packaging and palletising cell");
    QTest::newRow("short names") << QStringList{"A1", "B2"} << "B2" << false;
    QTest::newRow("long name") << QStringList{"A1", longName} << longName << true;
    QTest::newRow("short name beside a long one") << QStringList{"A1", longName, "C3"} << "C3" << false;
#ifdef Q_OS_UNIX
    // Windows refuses < and > in a folder name.
    QTest::newRow("long name that looks like markup")
        << QStringList{"A1", "<b>" + longName} << "<b>" + longName << true;
#endif
}

void tst_OpenConf::cutNameShowsWholeInToolTip()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, pointed);
    QFETCH(bool, cut);
    Fixture f(folders);
    f.showDialog();
    QListWidget *list = f.list();
    const QList<QListWidgetItem *> found = list->findItems(pointed, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);

    const QPoint at = list->visualItemRect(found.constFirst()).center();
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    QCOMPARE(Qt::mightBeRichText(QToolTip::text()) ? shown.toPlainText() : QToolTip::text(), cut ? pointed : QString());
    QToolTip::hideText();
}

QTEST_MAIN(tst_OpenConf)
#include "tst_uopenconf.moc"
