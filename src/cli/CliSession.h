#pragma once

#include "context/WriterLock.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class AppContext;
class Translations;
class QJsonValue;
class QTextStream;

namespace Cli {
// The exit status of the tool.
enum Status { Success = 0, Failed = 1, Usage = 2 };

// What a command does with the application folder.
enum class FolderUse {
    None,  // nothing: it describes the tool
    Texts, // reads the settings and the string table
    Read,  // reads the configurations as well, and says so when the folder holds none
    Write, // writes under the lock, which comes with the folders and the shipped languages
};
} // namespace Cli

// What one run of the tool shares between its steps: the two output streams and
// the application folder, opened once.
class CliSession
{
public:
    // A missing `appDir` is made by the first command that writes. The reading
    // commands take it for empty when `emptyWhenMissing` (the user's data folder
    // of an installed copy, not used yet) and refuse it otherwise.
    CliSession(QTextStream &out, QTextStream &err, const QString &appDir, bool emptyWhenMissing);
    ~CliSession();

    QTextStream &out() { return m_out; }
    QTextStream &err() { return m_err; }

    // A folder the user named: a reading command refuses it when missing.
    void setAppDir(const QString &appDir);
    // Opens the application folder for `use`, after rolling back a change that
    // a program left unfinished there; says why not when it cannot.
    bool openApplicationFolder(Cli::FolderUse use);
    // Only after openApplicationFolder() succeeded.
    AppContext &context() { return *m_context; }
    // The writer lock of the application folder, to be held while writing,
    // with the folders a writer needs; nothing, and the reason said, when
    // another writer keeps it or a folder cannot be made.
    std::optional<WriterLock> lockForWriting();

    // The message on standard error; Failed.
    int fail(const QString &message);
    // The message on standard error; the command goes on.
    void warn(const QString &message);
    // Wrong usage: the complaint and where to read more on standard error; Usage.
    int usage(const QString &message);
    void printJson(const QJsonValue &value);

    // A path as the user is shown it, on one line.
    static QString shown(const QString &path);
    // A FILE|- operand as messages name it.
    static QString inputName(const QString &path);
    // A file, or standard input for "-", of at most `limit` bytes; else says why.
    std::optional<QByteArray> readInput(const QString &path, qint64 limit, const QString &tooLargeFor);

private:
    bool makeApplicationFolder();
    // What every command does first: a change a program left unfinished in the
    // folder is rolled back, and said.
    void rollBackUnfinishedChange();
    // Reads Talvero.xml and its language; the messages follow it.
    void readSettingsAndStrings();

    QTextStream &m_out;
    QTextStream &m_err;
    QString m_appDir;
    bool m_emptyWhenMissing;
    std::unique_ptr<AppContext> m_context;
    // The messages below the string table and Qt's, in the language of Talvero.xml.
    std::unique_ptr<Translations> m_translations;
};
