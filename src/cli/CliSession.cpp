/*
 * Carries what one run of a command shares: the output and error streams, the application folder,
 * its context and the translations. openApplicationFolder comes first, after setAppDir when the
 * user names a folder, because it creates the context that lockForWriting, the settings and the
 * rollback work on. A command that writes then calls lockForWriting, which also completes the
 * folder and rereads the settings. Failures are reported here on the error stream and come back as
 * false, nullopt or an exit status, so callers only pass them on. readInput needs no application
 * folder.
 */
#include "CliSession.h"

#include "CliText.h"

#include "common/ApplicationFolder.h"
#include "common/AtomicFile.h"
#include "common/BoundedRead.h"
#include "context/AppContext.h"
#include "context/FileTransaction.h"
#include "lang/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTextStream>

#include <cstdio>

CliSession::CliSession(QTextStream &out, QTextStream &err, const QString &appDir, bool emptyWhenMissing)
    : m_out(out)
    , m_err(err)
    , m_appDir(appDir)
    , m_emptyWhenMissing(emptyWhenMissing)
{ }

// Defined here, where both headers are included, because destroying the AppContext and
// Translations held by unique_ptr needs their complete types.
CliSession::~CliSession() = default;

void CliSession::setAppDir(const QString &appDir)
{
    // A folder named by the user must exist for a reader, so the leave to treat a missing one as
    // empty ends here.
    m_appDir = appDir;
    m_emptyWhenMissing = false;
}

bool CliSession::openApplicationFolder(Cli::FolderUse use)
{
    const QFileInfo folder(m_appDir);
    const bool missing = !folder.exists();
    // A writer makes a missing folder, as the configurator's start does; a
    // reader of a folder the user named tells a typing error from an empty folder.
    if ((missing && use != Cli::FolderUse::Write && !m_emptyWhenMissing) || (!missing && !folder.isDir())) {
        const QString message = missing ? QStringLiteral("The application folder %1 does not exist.")
                                        : QStringLiteral("The application folder %1 is a file, not a folder.");
        fail(message.arg(shown(m_appDir)));
        return false;
    }
    m_context = std::make_unique<AppContext>(QDir(m_appDir).absolutePath());
    if (missing && use == Cli::FolderUse::Write && !makeApplicationFolder())
        return false;
    // Before the settings are read, so they come from the restored state and not from a
    // half-finished change. A folder just made has nothing to roll back.
    if (!missing)
        rollBackUnfinishedChange();
    if (!missing && use == Cli::FolderUse::Read && !m_context->isApplicationFolder())
        warn(QStringLiteral("The folder %1 is not an application folder: it holds neither PROJECTS nor Talvero.xml.")
                 .arg(shown(m_context->appDir())));
    readSettingsAndStrings();
    return true;
}

bool CliSession::makeApplicationFolder()
{
    // Only the folder, where the lock file lies; the rest comes with the lock.
    const Result<void> made = makeFolder(m_context->appDir());
    if (!made)
        fail(CliText::escapeControls(made.error()));
    return made.ok();
}

void CliSession::readSettingsAndStrings()
{
    m_context->readSettingsAndStrings();
    // The first call builds the translations on the context's strings; a later one, as from
    // lockForWriting, keeps the object and lets it follow the reread table.
    if (m_translations)
        m_translations->followTable();
    else
        m_translations = std::make_unique<Translations>(m_context->strings());
}

void CliSession::rollBackUnfinishedChange()
{
    const Rollback rollback = FileTransaction::recoverAtStart(m_context->appDir(), WriterLock::defaultWait);
    if (rollback.found)
        warn(rollback.message());
}

std::optional<WriterLock> CliSession::lockForWriting()
{
    // Lock first: the folders, the languages and the second reading of the settings come while
    // other writers are kept out. When a later step fails, the lock goes with the local Result.
    Result<WriterLock> lock = WriterLock::take(m_context->appDir());
    if (!lock) {
        fail(lock.error());
        return std::nullopt;
    }
    // The configurator's start: its folders, and the shipped languages missing
    // there, which the messages may now be in.
    if (const Result<void> made = m_context->createAppFolders(); !made) {
        fail(made.error());
        return std::nullopt;
    }
    ApplicationFolder::addShippedLanguages(m_context->appDir(), QCoreApplication::applicationDirPath());
    readSettingsAndStrings();
    return std::move(lock).value();
}

int CliSession::fail(const QString &message)
{
    warn(message);
    return Cli::Failed;
}

void CliSession::warn(const QString &message) { m_err << message << '\n'; }

int CliSession::usage(const QString &message)
{
    m_err << "talvero-cli: " << message << "\nTry 'talvero-cli --help'.\n";
    return Cli::Usage;
}

void CliSession::printJson(const QJsonValue &value)
{
    // Arrays and objects are the two forms printed; any other value would come out as an empty
    // object, since toObject gives one for it.
    const QByteArray text = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented)
                                            : QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented);
    m_out << QString::fromUtf8(text);
}

QString CliSession::shown(const QString &path) { return CliText::escapeControls(QDir::toNativeSeparators(path)); }

QString CliSession::inputName(const QString &path)
{
    return path == QLatin1String("-") ? QStringLiteral("standard input") : shown(path);
}

std::optional<QByteArray> CliSession::readInput(const QString &path, qint64 limit, const QString &tooLargeFor)
{
    QFile file;
    if (path == QLatin1String("-")) {
        // The descriptor, not the stream: Qt's stream reading fails on a Windows pipe.
        if (!file.open(0, QIODevice::ReadOnly)) {
            fail(QStringLiteral("standard input: %1").arg(file.errorString()));
            return std::nullopt;
        }
    } else {
        const QFileInfo info(path);
        if (!info.exists() || info.isDir()) {
            fail(shown(path) + (info.exists() ? QStringLiteral(": Is a folder") : QStringLiteral(": No such file")));
            return std::nullopt;
        }
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("%1: %2").arg(shown(path), file.errorString()));
            return std::nullopt;
        }
    }
    const Result<QByteArray> bytes = readBounded(file, limit);
    if (!bytes) {
        fail(QStringLiteral("%1: %2").arg(inputName(path), bytes.error()));
        return std::nullopt;
    }
    // The result of readBounded may be longer than the limit, which is the sign that the input is
    // too large; exactly limit bytes still pass.
    if (bytes->size() > limit) {
        fail(QStringLiteral("%1: more than %2 bytes, far too large for %3.")
                 .arg(inputName(path))
                 .arg(limit)
                 .arg(tooLargeFor));
        return std::nullopt;
    }
    return *bytes;
}
