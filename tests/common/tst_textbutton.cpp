#include "common/DialogLook.h"
#include "common/TextButton.h"
#include "support/TestApp.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// The clickable texts and pictures (the maker's address, the language slots): a
// button a keyboard and a screen reader can use, that looks like a label.
class tst_TextButton : public TestCase
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void takesTheFocusByTabOnly();
    void announcedAsAButton();
    void textCutToItsBox_data();
    void textCutToItsBox();
};

namespace {

// A window with an edit field before the button, so Tab has somewhere to come from.
struct Window
{
    Window()
    {
        DialogLook::apply(&widget);
        before->setObjectName(QStringLiteral("before"));
        before->setGeometry(0, 0, 100, 20);
        button->setObjectName(QStringLiteral("button"));
        button->move(0, 30);
        button->setFullText(QStringLiteral("www.maker.invalid"));
        button->adjustSize();
        widget.resize(300, 80);
    }

    QWidget widget;
    QLineEdit *before = new QLineEdit(&widget);
    TextButton *button = new TextButton(&widget);
};

} // namespace

void tst_TextButton::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << false << 1;
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << 1;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << 1;
    QTest::newRow("Enter held down") << int(Qt::Key_Return) << int(Qt::NoModifier) << true << 0;
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << 0;
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << false << 0;
}

void tst_TextButton::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(int, clicks);
    Window w;
    w.widget.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    w.button->setFocus(Qt::TabFocusReason);
    QSignalSpy clicked(w.button, &TextButton::clicked);

    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), autoRepeat);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), QString(), autoRepeat);
    QApplication::sendEvent(w.button, &press);
    QApplication::sendEvent(w.button, &release);

    QCOMPARE(clicked.count(), clicks);
    w.widget.close();
}

void tst_TextButton::takesTheFocusByTabOnly()
{
    Window w;
    w.widget.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    w.before->setFocus();
    QSignalSpy clicked(w.button, &TextButton::clicked);

    // A click acts but leaves the focus where it was, as on a label.
    TestUi::click(w.button);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(QApplication::focusWidget(), w.before);

    QTest::keyClick(&w.widget, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.button);
    w.widget.close();
}

void tst_TextButton::announcedAsAButton()
{
    Window w;
    w.button->setBoxWidth(40);
    w.widget.show();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w.button);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Button);
    // The whole address, though only its start is shown.
    QVERIFY(w.button->isElided());
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("www.maker.invalid"));

    QAccessibleActionInterface *actions = accessible->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy clicked(w.button, &TextButton::clicked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Pressed as a click by the pointer would, shown down for a moment.
    QTRY_COMPARE(clicked.count(), 1);
    w.widget.close();
}

void tst_TextButton::textCutToItsBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boxWidth");
    QTest::addColumn<bool>("cut");
    QTest::newRow("no box") << "Line 7 hall B north extension" << 0 << false;
    QTest::newRow("fits") << "Italiano" << 200 << false;
    QTest::newRow("too wide") << "Line 7 hall B north extension" << 60 << true;
    QTest::newRow("looks like markup") << "<b>Line 7 hall B north extension" << 60 << true;
}

void tst_TextButton::textCutToItsBox()
{
    QFETCH(QString, text);
    QFETCH(int, boxWidth);
    QFETCH(bool, cut);
    TextButton button;
    button.setBoxWidth(boxWidth);
    button.setFullText(text);

    QCOMPARE(button.fullText(), text);
    QCOMPARE(button.isElided(), cut);
    const int shownWidth = button.fontMetrics().horizontalAdvance(button.text());
    if (cut) {
        QVERIFY(button.text().endsWith(QChar(0x2026)));
        QVERIFY(text.startsWith(button.text().chopped(1)));
        QVERIFY2(shownWidth <= boxWidth, qPrintable(button.text()));
        QVERIFY(!button.toolTip().isEmpty());
    } else {
        QCOMPARE(button.text(), text);
        QVERIFY(button.toolTip().isEmpty());
    }
    // Sized to what it shows, as the label it stands in for.
    QLabel label(button.text());
    label.setTextFormat(Qt::PlainText);
    QCOMPARE(button.sizeHint(), label.sizeHint());
}

QTEST_MAIN(tst_TextButton)
#include "tst_textbutton.moc"
