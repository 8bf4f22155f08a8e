#include "TestApp.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <vector>

TestAppDir::TestAppDir()
{
    // An invalid folder gives empty paths, so nothing is written elsewhere.
    if (!m_dir.isValid())
        TestUi::fail(QStringLiteral("cannot create a temporary application folder: ") + m_dir.errorString());
}

QString TestAppDir::write(const QString &relative, const QByteArray &bytes) const
{
    QString path = filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        TestUi::fail(QStringLiteral("cannot write the test fixture ") + relative);
    return path;
}

QByteArray TestAppDir::read(const QString &relative) const
{
    QFile file(filePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool TestAppDir::exists(const QString &relative) const { return QFileInfo::exists(filePath(relative)); }

void TestAppDir::mkpath(const QString &relative) const { QDir(m_dir.path()).mkpath(relative); }

namespace {

// A dialog action queued by the running test; `done` once it ran, or once the
// test ended without it.
struct QueuedModal
{
    bool done = false;
};

std::vector<std::shared_ptr<QueuedModal>> &queuedModals()
{
    static std::vector<std::shared_ptr<QueuedModal>> queued;
    return queued;
}

std::vector<std::unique_ptr<QObject>> &standIns()
{
    static std::vector<std::unique_ptr<QObject>> objects;
    return objects;
}

// Top-level windows still shown; tool tips come and go on their own.
QWidgetList openWindows()
{
    QWidgetList open;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return open; // a test without widgets
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowType() != Qt::ToolTip)
            open.append(widget);
    }
    return open;
}

} // namespace

void TestCase::cleanup()
{
    int neverShown = 0;
    for (const std::shared_ptr<QueuedModal> &modal : queuedModals()) {
        neverShown += modal->done ? 0 : 1;
        modal->done = true; // stops its polling: it must not act in the next test
    }
    queuedModals().clear();
    standIns().clear();
    QStringList leftOpen;
    for (QWidget *window : openWindows()) {
        leftOpen.append(QLatin1String(window->metaObject()->className()) + u' ' + window->objectName());
        window->close();
    }
    QVERIFY2(neverShown == 0, "a dialog queued with TestUi::onNextModal was never shown");
    QVERIFY2(leftOpen.isEmpty(), qPrintable(QStringLiteral("windows left open: ") + leftOpen.join(u", ")));
}

namespace TestUi {

bool runsUnderWine()
{
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

QString alreadyExistsText()
{
#ifdef Q_OS_WIN
    return qt_error_string(ERROR_ALREADY_EXISTS);
#else
    return qt_error_string(EEXIST);
#endif
}

void onNextModal(const std::function<void(QDialog *)> &action)
{
    auto modal = std::make_shared<QueuedModal>();
    queuedModals().push_back(modal);
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [action, poll, modal](int attempts) {
        if (modal->done) {
            *poll = nullptr; // breaks the cycle
            return;
        }
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            modal->done = true;
            action(dialog);
            if (dialog->isVisible())
                dialog->reject();
            *poll = nullptr;
            return;
        }
        if (attempts > 0)
            QTimer::singleShot(10, [poll, attempts] {
                if (*poll)
                    (*poll)(attempts - 1);
            });
        else
            *poll = nullptr;
    };
    QTimer::singleShot(0, [poll] {
        if (*poll)
            (*poll)(500);
    });
}

void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center()); }

void fail(const QString &what) { QTest::qFail(qPrintable(what), __FILE__, __LINE__); }

QObject *keepUntilTestEnd(std::unique_ptr<QObject> object)
{
    standIns().push_back(std::move(object));
    return standIns().back().get();
}

} // namespace TestUi
