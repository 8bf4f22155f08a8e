#pragma once

#include <QString>
#include <QUrl>
#include <memory>

class QMessageBox;
class QWidget;

// What the save dialog is asked for.
struct SaveFileRequest
{
    QString caption;
    QString directory; // where the dialog starts
    QString filter;    // e.g. "PROFINET XML (*.xml)"
    QString fileName;  // preset name
};

// Every message box, the save dialog and opening a web page go through this one
// interface, so tests can answer them and see what the user would have seen.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // Error icon and an OK button: refusals and invalid input.
    virtual void error(QWidget *parent, const QString &text) = 0;
    // Question icon with Yes and No; true for Yes.
    virtual bool question(QWidget *parent, const QString &text) = 0;
    // The application's standard error box for errors that end an action.
    virtual void standardError(QWidget *parent, const QString &text) = 0;
    // The chosen path, or an empty text when cancelled.
    virtual QString saveFileName(QWidget *parent, const SaveFileRequest &request) = 0;
    // Hands a web address to the desktop's default handler.
    virtual void openUrl(const QUrl &url) = 0;
};

// The real boxes and dialogs.
class QtPrompter final : public Prompter
{
public:
    enum class Box { Error, Question, StandardError };
    // The box as it is shown, before it is: the pictures of the screenshot tool show these.
    static std::unique_ptr<QMessageBox> createBox(Box box, QWidget *parent, const QString &text);

    void error(QWidget *parent, const QString &text) override;
    bool question(QWidget *parent, const QString &text) override;
    void standardError(QWidget *parent, const QString &text) override;
    QString saveFileName(QWidget *parent, const SaveFileRequest &request) override;
    void openUrl(const QUrl &url) override;
};
