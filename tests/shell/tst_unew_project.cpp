/*
 * Checks the New Configuration dialog by typing or pasting a name, confirming or cancelling, and
 * then comparing the dialog result, the folders on disk and the active configuration in the
 * context. Each test has its own DialogFixture, which supplies the application folder, the
 * context, the prompter and the dialog. A success must change disk and context together, while a
 * refusal or a cancel must leave both as they were.
 */
#include "context/WriterLock.h"
#include "shell/UNew_Project.h"
#include "support/DialogFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

namespace {

// A fresh application folder with PROJECTS and a New Configuration dialog on it.
using Fixture = DialogFixture<TFNew_Project>;

} // namespace

class tst_NewProject : public TestCase
{
    Q_OBJECT

private slots:
    void layout();
    void createsAndActivates_data();
    void createsAndActivates();
    void refusalKeepsDialogOpen_data();
    void refusalKeepsDialogOpen();
    void anotherWriterHoldsTheFolder();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void emptiedAndFocusedAtEachShowing();
};

// The size is fixed because minimum and maximum are equal. The button panel fills the bottom, 122
// + 40 = 162, and Btn_Cancel ends at 203 + 110 = 313, in line with the right edge of the edit
// field, 16 + 297 = 313.
void tst_NewProject::layout()
{
    Fixture f;
    QCOMPARE(f.dialog.minimumSize(), QSize(331, 162));
    QCOMPARE(f.dialog.maximumSize(), QSize(331, 162));
    QCOMPARE(f.control<QLabel>("Label1")->pos(), QPoint(16, 70));
    QCOMPARE(f.control("E_New_Proj")->geometry(), QRect(16, 94, 297, 21));
    QCOMPARE(f.control("P_Buttons")->geometry(), QRect(0, 122, 331, 40));
    QCOMPARE(f.control("Btn_OK")->geometry(), QRect(85, 6, 110, 28));
    QCOMPARE(f.control("Btn_Cancel")->geometry(), QRect(203, 6, 110, 28));
}

// Qt reports the main Enter key and the one on the keypad as different keys, so each has its own
// row.
void tst_NewProject::createsAndActivates_data()
{
    QTest::addColumn<QString>("confirm");
    QTest::newRow("OK button") << QStringLiteral("Btn_OK");
    QTest::newRow("Enter") << QStringLiteral("Return");
    QTest::newRow("keypad Enter") << QStringLiteral("Enter");
}

void tst_NewProject::createsAndActivates()
{
    QFETCH(QString, confirm);
    Fixture f;
    f.showDialog();
    auto *edit = f.control<QLineEdit>("E_New_Proj");
    QTest::keyClicks(edit, QStringLiteral("Plant A"));

    if (confirm == QLatin1String("Btn_OK"))
        TestUi::click(f.control("Btn_OK"));
    else
        QTest::keyClick(edit, confirm == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Enter);

    // No box may appear on success. The bin subfolder must exist as soon as the dialog has closed,
    // and the context must already point into the new folder.
    QCOMPARE(f.prompter.boxes.size(), 0);
    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QVERIFY(QFileInfo(f.app.filePath(QStringLiteral("PROJECTS/Plant A/bin"))).isDir());
    QVERIFY(f.context.hasActiveConfiguration());
    QCOMPARE(f.context.configurationName(), QStringLiteral("Plant A"));
    QCOMPARE(f.context.parGenPath(), f.app.path() + QStringLiteral("/PROJECTS/Plant A/ParGen.xml"));
}

// The index selects the message in the context's string table: 45 for an empty name, 44 for an
// existing folder, 43 for a name that cannot be used.
void tst_NewProject::refusalKeepsDialogOpen_data()
{
    QTest::addColumn<QString>("name"); // typed, or pasted where typing cannot give it
    QTest::addColumn<int>("stringIndex");
    QTest::newRow("empty") << QString() << 45;
    QTest::newRow("exists") << QStringLiteral("Plant A") << 44;
    QTest::newRow("not a folder name") << QStringLiteral("..") << 43;
    // The escape takes exactly four hex digits, so this is the character U+0001 followed by the
    // letter A.
    QTest::newRow("a character XML cannot hold, pasted") << QStringLiteral("Plant\u0001A") << 43;
    QTest::newRow("line break, pasted") << QStringLiteral("line1\nline2") << 43;
    QTest::newRow("carriage return, pasted") << QStringLiteral("line1\r") << 43;
    QTest::newRow("tab, pasted") << QStringLiteral("Plant\tA") << 43;
    QTest::newRow("delete, pasted") << QStringLiteral("Plant\u007FA") << 43;
    QTest::newRow("C1 control, pasted") << QStringLiteral("Plant\u0085A") << 43;
#ifndef Q_OS_WIN
    // A leading dot hides a folder on Unix-like systems but not on Windows, so the row is left out
    // there.
    QTest::newRow("hidden folder name") << QStringLiteral(".Plant A") << 43;
#endif
}

void tst_NewProject::refusalKeepsDialogOpen()
{
    QFETCH(QString, name);
    QFETCH(int, stringIndex);
    Fixture f;
    f.app.mkpath(QStringLiteral("PROJECTS/Plant A"));
    f.showDialog();
    auto *edit = f.control<QLineEdit>("E_New_Proj");
    // A line edit ignores control characters that are typed, so such names go through the
    // clipboard. For the empty name all_of() is true, and typing nothing leaves the field empty.
    if (std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.isPrint(); })) {
        QTest::keyClicks(edit, name);
    } else {
        QApplication::clipboard()->setText(name);
        edit->paste();
    }
    // Makes sure that the field holds the name unchanged; otherwise the refusal could concern a
    // different text.
    QCOMPARE(edit->text(), name);

    TestUi::click(f.control("Btn_OK"));

    QCOMPARE(f.prompter.boxes.size(), 1);
    QCOMPARE(f.prompter.lastKind(), FakePrompter::Kind::Error);
    QCOMPARE(f.prompter.lastText(), f.context.text(stringIndex));
    QVERIFY(f.dialog.isVisible());
    QVERIFY(!f.context.hasActiveConfiguration());
    QVERIFY(f.context.parGenPath().isEmpty());
    // QDir::Hidden is needed so that a wrongly created .Plant A would show up in the list.
    QCOMPARE(QDir(f.context.projectsDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Plant A")});
}

void tst_NewProject::anotherWriterHoldsTheFolder()
{
    Fixture f;
    f.showDialog();
    // The lock must stay in scope until the click, as the dialog has to meet it while creating the
    // folder. This process holds it, so the message must contain its own process number.
    const Result<WriterLock> held = WriterLock::take(f.app.path());
    QVERIFY(held.ok());
    QTest::keyClicks(f.control<QLineEdit>("E_New_Proj"), QStringLiteral("Plant A"));

    TestUi::click(f.control("Btn_OK"));

    QCOMPARE(f.prompter.boxes.size(), 1);
    QCOMPARE(f.prompter.lastKind(), FakePrompter::Kind::Error);
    QVERIFY2(f.prompter.lastText().contains(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())),
             qPrintable(f.prompter.lastText()));
    QVERIFY(f.dialog.isVisible());
    QVERIFY(!f.context.hasActiveConfiguration());
    QVERIFY(QDir(f.context.projectsDir()).isEmpty());
}

void tst_NewProject::cancelChangesNothing_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Cancel button") << QStringLiteral("Btn_Cancel");
    QTest::newRow("Escape") << QStringLiteral("Escape");
    QTest::newRow("close box") << QStringLiteral("close");
}

// Old is active beforehand, so the test can tell an untouched context from one that was merely
// cleared. A name is typed first, so that there is something to discard.
void tst_NewProject::cancelChangesNothing()
{
    QFETCH(QString, way);
    Fixture f;
    f.app.mkpath(QStringLiteral("PROJECTS/Old"));
    f.context.activateConfiguration(QStringLiteral("Old"));
    f.showDialog();
    auto *edit = f.control<QLineEdit>("E_New_Proj");
    QTest::keyClicks(edit, QStringLiteral("Plant A"));

    if (way == QLatin1String("Btn_Cancel"))
        TestUi::click(f.control("Btn_Cancel"));
    else if (way == QLatin1String("Escape"))
        QTest::keyClick(edit, Qt::Key_Escape);
    else
        f.dialog.close();

    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
    QVERIFY(!f.app.exists(QStringLiteral("PROJECTS/Plant A")));
    QCOMPARE(f.context.configurationName(), QStringLiteral("Old"));
    QCOMPARE(f.context.parGenPath(), f.app.path() + QStringLiteral("/PROJECTS/Old/ParGen.xml"));
    QCOMPARE(f.prompter.boxes.size(), 0);
}

// The second pass is the real test: the same dialog still has the typed text and the focus
// elsewhere from the first one, and showing it must reset both.
void tst_NewProject::emptiedAndFocusedAtEachShowing()
{
    Fixture f;
    auto *edit = f.control<QLineEdit>("E_New_Proj");
    for (int showing = 0; showing < 2; ++showing) {
        f.showDialog();
        QCOMPARE(edit->text(), QString());
        QCOMPARE(f.dialog.focusWidget(), edit);
        QTest::keyClicks(edit, QStringLiteral("typed"));
        QTest::keyClick(edit, Qt::Key_Tab); // focus leaves the field before closing
        QVERIFY(f.dialog.focusWidget() != edit);
        // Sent to the dialog, because the edit field no longer has the focus.
        QTest::keyClick(&f.dialog, Qt::Key_Escape);
    }
}

QTEST_MAIN(tst_NewProject)
#include "tst_unew_project.moc"
