#pragma once

#include "common/Prompter.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <deque>

// Records every box the code under test shows and answers from a script, so no
// test ever blocks on a real modal box.
class FakePrompter final : public Prompter
{
public:
    enum class Kind { Error, Question, StandardError, SaveFile };

    struct Box
    {
        Kind kind;
        QString text;
    };

    void error(QWidget *parent, const QString &text) override;
    bool question(QWidget *parent, const QString &text) override;
    void standardError(QWidget *parent, const QString &text) override;
    QString saveFileName(QWidget *parent, const SaveFileRequest &request) override;
    void openUrl(const QUrl &url) override;

    // Scripted answers, used in order. An unscripted question answers No and an
    // unscripted save dialog is cancelled; both are counted as unexpected.
    std::deque<bool> questionAnswers;
    std::deque<QString> savePaths;

    QList<Box> boxes;
    QList<SaveFileRequest> saveRequests;
    QList<QUrl> openedUrls;
    int unexpected = 0;

    QStringList texts() const;
    QString lastText() const { return boxes.isEmpty() ? QString() : boxes.constLast().text; }
    Kind lastKind() const { return boxes.constLast().kind; }
    void clear();
};
