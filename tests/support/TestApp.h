#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

// Base of every test class: after each test function it fails the test when a
// dialog queued with TestUi::onNextModal never came or a top-level window was
// left open, and closes what is left, so the next test starts clean.
class TestCase : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
};

// A fresh, empty application folder for one test. A folder that cannot be made
// or a fixture that cannot be written fails the running test (not the program).
class TestAppDir
{
public:
    TestAppDir();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }
    // Writes a file (creating its folders) and returns its path.
    QString write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;
    bool exists(const QString &relative) const;
    void mkpath(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};

namespace TestUi {

// Runs `action` on the next modal dialog once it is shown (the code under test
// opens it with exec()), then makes sure it is closed. Call before the click.
void onNextModal(const std::function<void(QDialog *)> &action);

// Clicks a widget's centre with the left button.
void click(QWidget *widget);

// Fails the running test without ending the program: fixtures use it where a
// test could not even be set up.
void fail(const QString &what);

// True when this Windows program runs under Wine, which lacks some of what
// Windows has (NTFS attributes, some system texts): the few tests that need
// them skip there with a reason.
bool runsUnderWine();

// The system's text for making a file or folder where one already exists, as
// qt_error_string() gives it after such a failure.
QString alreadyExistsText();

// Keeps a stand-in object until the end of the running test.
QObject *keepUntilTestEnd(std::unique_ptr<QObject> object);

// The child of `parent` with that object name. A missing one fails the running
// test and gives a hidden stand-in, so the test ends without a crash.
template <typename T = QWidget> T *control(const QObject *parent, const QString &name)
{
    if (T *found = parent->findChild<T *>(name))
        return found;
    fail(QStringLiteral("no control named ") + name);
    return static_cast<T *>(keepUntilTestEnd(std::make_unique<T>()));
}

} // namespace TestUi
