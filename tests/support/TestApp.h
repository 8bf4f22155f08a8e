#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>

class QDialog;
class QWidget;

// A fresh, empty application folder for one test.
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
void onNextModal(std::function<void(QDialog *)> action);

// Clicks a widget's centre with the left button.
void click(QWidget *widget);

} // namespace TestUi
