#include "FakePrompter.h"

void FakePrompter::error(QWidget *, const QString &text) { boxes.append({Kind::Error, text}); }

bool FakePrompter::question(QWidget *, const QString &text)
{
    boxes.append({Kind::Question, text});
    if (questionAnswers.empty()) {
        ++unexpected;
        return false;
    }
    const bool answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

void FakePrompter::standardError(QWidget *, const QString &text) { boxes.append({Kind::StandardError, text}); }

QString FakePrompter::saveFileName(QWidget *, const SaveFileRequest &request)
{
    boxes.append({Kind::SaveFile, request.fileName});
    saveRequests.append(request);
    if (savePaths.empty()) {
        ++unexpected;
        return QString();
    }
    QString path = savePaths.front();
    savePaths.pop_front();
    return path;
}

void FakePrompter::openUrl(const QUrl &url) { openedUrls.append(url); }

QStringList FakePrompter::texts() const
{
    QStringList list;
    for (const Box &box : boxes)
        list.append(box.text);
    return list;
}

void FakePrompter::clear()
{
    boxes.clear();
    saveRequests.clear();
    openedUrls.clear();
    unexpected = 0;
}
