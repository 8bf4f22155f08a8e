// Set Communication on the screen the environment gives: ctest runs this program
// on offscreen screens of 1280 x 1024 and 1366 x 768 pixels (a configuration file
// of the offscreen platform) at the scale factors 1, 1.5 and 2 (QT_SCALE_FACTOR),
// and names the case in TALVERO_SCREEN ("1366x768@1.5") and whether the whole
// dialog is too high for it in TALVERO_SCROLLS. On a real display, without them,
// the same checks run on its screen.
#include "common/ScreenFit.h"
#include "context/AppContext.h"
#include "params/UParGen.h"
#include "support/FakePrompter.h"
#include "support/TestApp.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>

namespace {

struct Fixture
{
    TestAppDir dir;
    AppContext context{dir.path()};
    FakePrompter prompter;
    std::unique_ptr<TFParGen> dialog;

    Fixture()
    {
        context.strings().Load_Default_Strings();
        dir.mkpath(QStringLiteral("PROJECTS/P1/bin"));
        context.activateConfiguration(QStringLiteral("P1"));
        dialog = std::make_unique<TFParGen>(context, prompter);
    }

    QWidget *child(const char *name) const { return TestUi::control(dialog.get(), QLatin1String(name)); }

    void open() const
    {
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        if (!QTest::qWaitForWindowActive(dialog.get()))
            TestUi::fail(QStringLiteral("the dialog did not become active"));
    }
    void setExpanded(const char *group, bool expanded) const
    {
        const QString button = QLatin1String(group) + (expanded ? "_Expande" : "_Collapse");
        TestUi::click(TestUi::control(dialog.get(), button));
    }
};

// Where a widget stands on the screen.
QRect globalRect(const QWidget *widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

} // namespace

class tst_ParGenOnScreen : public TestCase
{
    Q_OBJECT

private slots:
    void screenIsTheOneAsked();
    void placeWithin_data();
    void placeWithin();
    void staysOnTheScreen_data();
    void staysOnTheScreen();
};

void tst_ParGenOnScreen::screenIsTheOneAsked()
{
    const QString asked = qEnvironmentVariable("TALVERO_SCREEN");
    if (asked.isEmpty())
        QSKIP("no screen asked for: the checks run on this display's screen");
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QString size = asked.section(u'@', 0, 0);
    const qreal scale = asked.section(u'@', 1).toDouble();
    QCOMPARE(screen->devicePixelRatio(), scale);
    const QSize pixels = (QSizeF(screen->geometry().size()) * scale).toSize();
    QVERIFY2(qAbs(pixels.width() - size.section(u'x', 0, 0).toInt()) <= 1, qPrintable(asked));
    QVERIFY2(qAbs(pixels.height() - size.section(u'x', 1).toInt()) <= 1, qPrintable(asked));
}

void tst_ParGenOnScreen::placeWithin_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("placed");
    const QRect available(0, 30, 800, 570); // below a panel 30 pixels high
    QTest::addColumn<QRect>("available");
    QTest::newRow("inside stays") << QRect(100, 100, 300, 400) << QPoint(100, 100) << available;
    QTest::newRow("below moves up") << QRect(100, 400, 300, 400) << QPoint(100, 200) << available;
    QTest::newRow("above moves down") << QRect(100, -40, 300, 400) << QPoint(100, 30) << available;
    QTest::newRow("right moves left") << QRect(700, 100, 300, 400) << QPoint(500, 100) << available;
    QTest::newRow("higher than the area: top at its top") << QRect(100, 200, 300, 700) << QPoint(100, 30) << available;
    QTest::newRow("area off the origin") << QRect(0, 0, 100, 100) << QPoint(1280, 0) << QRect(1280, 0, 1366, 768);
}

void tst_ParGenOnScreen::placeWithin()
{
    QFETCH(QRect, frame);
    QFETCH(QPoint, placed);
    QFETCH(QRect, available);
    QCOMPARE(ScreenFit::placeWithin(frame, available), placed);
    QCOMPARE(ScreenFit::clientHeight(702, 30, available), qMin(702, available.height() - 30));
}

void tst_ParGenOnScreen::staysOnTheScreen_data()
{
    QTest::addColumn<bool>("openedCollapsed"); // at an earlier opening, then expanded in this one
    QTest::newRow("opened expanded") << false;
    QTest::newRow("opened collapsed, then expanded") << true;
}

void tst_ParGenOnScreen::staysOnTheScreen()
{
    QFETCH(bool, openedCollapsed);
    Fixture f;
    if (openedCollapsed) {
        f.open();
        f.setExpanded("Btn_PROFINET", false);
        f.setExpanded("Btn_Modbus_Slave", false);
        f.dialog->reject();
    }
    f.open();
    if (openedCollapsed) {
        f.setExpanded("Btn_PROFINET", true);
        f.setExpanded("Btn_Modbus_Slave", true);
    }

    const QRect available = f.dialog->screen()->availableGeometry();
    const QRect frame = f.dialog->frameGeometry();
    QVERIFY2(available.contains(frame),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(available.width())
                            .arg(available.height())));
    for (const char *name : {"Btn_OK", "Btn_Cancel"}) {
        QWidget *button = f.child(name);
        QVERIFY(button->isVisible());
        QVERIFY2(f.dialog->rect().contains(QRect(button->pos(), button->size())), name);
        QVERIFY2(available.contains(globalRect(button)), name);
    }

    // The groups scroll exactly when the whole dialog is too high.
    const int frameHeight = frame.height() - f.dialog->height();
    const bool tooHigh = TFParGen::layoutFor(true, true).clientHeight + frameHeight > available.height();
    const QString asked = qEnvironmentVariable("TALVERO_SCROLLS");
    if (!asked.isEmpty())
        QCOMPARE(tooHigh, asked == QLatin1String("1"));
    auto *area = TestUi::control<QScrollArea>(f.dialog.get(), QStringLiteral("groupsArea"));
    QCOMPARE(area->verticalScrollBar()->isVisible(), tooHigh);
    if (!tooHigh)
        QCOMPARE(f.dialog->height(), TFParGen::layoutFor(true, true).clientHeight);

    // By keyboard the last field comes into view, and so do the groups' fields on the way.
    f.child("E_IP1")->setFocus(Qt::TabFocusReason);
    QCOMPARE(area->verticalScrollBar()->value(), 0);
    for (int presses = 0; presses < 40 && QApplication::focusWidget() != f.child("CB_Read_IR"); ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        if (area->isAncestorOf(focus)) {
            const QRect inViewport(focus->mapTo(area->viewport(), QPoint(0, 0)), focus->size());
            QVERIFY2(area->viewport()->rect().contains(inViewport), qPrintable(focus->objectName()));
        }
    }
    QCOMPARE(QApplication::focusWidget(), f.child("CB_Read_IR"));
    QCOMPARE(area->verticalScrollBar()->value() > 0, tooHigh);
}

QTEST_MAIN(tst_ParGenOnScreen)
#include "tst_upargen_screen.moc"
