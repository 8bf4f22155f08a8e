#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class AppContext;
class QJsonValue;
class QTextStream;

namespace Cli {
// The exit status of the tool.
enum Status { Success = 0, Failed = 1, Usage = 2 };
} // namespace Cli

// What one run of the tool shares between its steps: the two output streams and
// the application folder, opened once.
class CliSession
{
public:
    CliSession(QTextStream &out, QTextStream &err, const QString &appDir);
    ~CliSession();

    QTextStream &out() { return m_out; }
    QTextStream &err() { return m_err; }

    void setAppDir(const QString &appDir) { m_appDir = appDir; }
    // The configurator's start on the application folder; says why not when it
    // is no folder.
    bool openApplicationFolder();
    // Only after openApplicationFolder() succeeded.
    AppContext &context() { return *m_context; }

    // The message on standard error; Failed.
    int fail(const QString &message);
    // Wrong usage: the complaint and where to read more on standard error; Usage.
    int usage(const QString &message);
    void printJson(const QJsonValue &value);

    // A path as the user is shown it.
    static QString shown(const QString &path);
    // A FILE|- operand as messages name it.
    static QString inputName(const QString &path);
    // A file, or standard input for "-", of at most `limit` bytes; else says why.
    std::optional<QByteArray> readInput(const QString &path, qint64 limit, const QString &tooLargeFor);

private:
    QTextStream &m_out;
    QTextStream &m_err;
    QString m_appDir;
    std::unique_ptr<AppContext> m_context;
};
