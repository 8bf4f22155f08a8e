#include "TestApp.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

TestAppDir::TestAppDir()
{
    if (!m_dir.isValid())
        qFatal("cannot create a temporary application folder");
}

QString TestAppDir::write(const QString &relative, const QByteArray &bytes) const
{
    const QString path = filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write a test fixture");
    return path;
}

QByteArray TestAppDir::read(const QString &relative) const
{
    QFile file(filePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool TestAppDir::exists(const QString &relative) const
{
    return QFileInfo::exists(filePath(relative));
}

void TestAppDir::mkpath(const QString &relative) const
{
    QDir(m_dir.path()).mkpath(relative);
}

namespace TestUi {

void onNextModal(std::function<void(QDialog *)> action)
{
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [action, poll](int attempts) {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            action(dialog);
            if (dialog->isVisible())
                dialog->reject();
            *poll = nullptr; // breaks the cycle
            return;
        }
        if (attempts > 0)
            QTimer::singleShot(10, [poll, attempts] { if (*poll) (*poll)(attempts - 1); });
        else
            *poll = nullptr;
    };
    QTimer::singleShot(0, [poll] { if (*poll) (*poll)(500); });
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

} // namespace TestUi
