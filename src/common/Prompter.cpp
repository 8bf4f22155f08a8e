#include "Prompter.h"

#include "ShownText.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace {

struct BoxLook
{
    QMessageBox::Icon icon;
    QString title;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

BoxLook lookOf(QtPrompter::Box box)
{
    switch (box) {
    case QtPrompter::Box::Question:
        return {QMessageBox::Question, shownText("Confirm"), QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
    case QtPrompter::Box::StandardError:
        // The application's own box: its name, the same in every language.
        return {QMessageBox::Critical, QApplication::applicationName(), QMessageBox::Ok, QMessageBox::Ok};
    case QtPrompter::Box::Error:
        break;
    }
    return {QMessageBox::Critical, shownText("Error"), QMessageBox::Ok, QMessageBox::Ok};
}

} // namespace

std::unique_ptr<QMessageBox> QtPrompter::createBox(Box box, QWidget *parent, const QString &text)
{
    const BoxLook look = lookOf(box);
    auto shown = std::make_unique<QMessageBox>(look.icon, look.title, text, look.buttons, parent);
    // The texts of boxes come from the string table and may hold names: they are
    // shown as plain text, never read as markup.
    shown->setTextFormat(Qt::PlainText);
    shown->setDefaultButton(look.defaultButton);
    return shown;
}

void QtPrompter::error(QWidget *parent, const QString &text) { createBox(Box::Error, parent, text)->exec(); }

bool QtPrompter::question(QWidget *parent, const QString &text)
{
    return createBox(Box::Question, parent, text)->exec() == QMessageBox::Yes;
}

void QtPrompter::standardError(QWidget *parent, const QString &text)
{
    createBox(Box::StandardError, parent, text)->exec();
}

QString QtPrompter::saveFileName(QWidget *parent, const SaveFileRequest &request)
{
    QFileDialog dialog(parent, request.caption, request.directory, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // We ask the overwrite question ourselves, in the user's language.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void QtPrompter::openUrl(const QUrl &url) { QDesktopServices::openUrl(url); }
