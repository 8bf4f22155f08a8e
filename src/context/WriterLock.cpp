/*
 * Takes the lock file that admits one writer per application folder and words the refusal when
 * that fails. WriterLock::take is a thin layer over attempt, which does the work and also reports
 * the holder. The lock lasts as long as the WriterLock that owns the QLockFile: destroying it
 * releases the lock.
 */
#include "WriterLock.h"

#include "common/ShownText.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {

// The lock file may be unreadable or lack a program or host name, so each gap gets its own
// wording.
QString holderText(const QLockFile &file)
{
    qint64 pid = 0;
    QString host;
    QString program;
    if (!file.getLockInfo(&pid, &host, &program))
        return shownText("another program");
    return shownText("%1 (process %2 on %3)")
        .arg(program.isEmpty() ? shownText("a program") : program)
        .arg(pid)
        .arg(host.isEmpty() ? shownText("an unknown host") : host);
}

// Only LockFailedError means that somebody holds the lock; `holder` is used in that case alone.
QString refusal(const QLockFile &file, const QString &path, const QString &holder)
{
    const QString shown = QDir::toNativeSeparators(path);
    switch (file.error()) {
    case QLockFile::LockFailedError:
        return shownText("The application folder is in use: %1 is writing to it (lock file %2). Try again "
                         "when it has finished.")
            .arg(holder, shown);
    case QLockFile::PermissionError:
        return shownText("Cannot create the lock file %1: permission denied").arg(shown);
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        break;
    }
    return shownText("Cannot create the lock file %1").arg(shown);
}

} // namespace

Result<WriterLock> WriterLock::take(const QString &appDir, std::chrono::milliseconds wait)
{
    LockAttempt attempted = attempt(appDir, wait);
    if (!attempted.lock)
        return Failure{attempted.refusal};
    return std::move(*attempted.lock);
}

LockAttempt WriterLock::attempt(const QString &appDir, std::chrono::milliseconds wait)
{
    const QString path = lockPath(appDir);
    const QFileInfo existing(path);
    // Checked before QLockFile is involved, so that a folder of this name is reported as such.
    if (existing.exists() && !existing.isFile())
        return {
            std::nullopt,
            {},
            shownText("Cannot create the lock file %1: it is not a regular file").arg(QDir::toNativeSeparators(path))};
    auto file = std::make_unique<QLockFile>(path);
    // Only a dead holder makes a lock stale, however long a live one writes.
    file->setStaleLockTime(0);
    // tryLock takes a plain int of milliseconds: 0 tries once, and a negative value would wait
    // without limit.
    if (file->tryLock(static_cast<int>(wait.count())))
        return {WriterLock(appDir, std::move(file)), {}, {}};
    // The holder stays empty for other errors, which is how a caller tells a live writer from a
    // lock that cannot be made.
    const QString holder = file->error() == QLockFile::LockFailedError ? holderText(*file) : QString();
    return {std::nullopt, holder, refusal(*file, path, holder)};
}

QString WriterLock::lockPath(const QString &appDir) { return appDir + QLatin1String("/Talvero.lock"); }

WriterLock::WriterLock(const QString &appDir, std::unique_ptr<QLockFile> file)
    : m_appDir(appDir)
    , m_file(std::move(file))
{ }

// Defaulted here because the header only forward-declares QLockFile, and unique_ptr needs the
// complete type to delete it.
WriterLock::WriterLock(WriterLock &&) noexcept = default;
WriterLock &WriterLock::operator=(WriterLock &&) noexcept = default;
WriterLock::~WriterLock() = default;
