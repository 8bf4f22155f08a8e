#pragma once

#include "common/Result.h"

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class QLockFile;
struct LockAttempt;

// One writer at a time per application folder: a lock file beside PROJECTS,
// held only while a command or dialog writes. A lock left by a process that has
// died is taken over; a live holder is waited for a short, bounded time.
class WriterLock
{
public:
    static constexpr std::chrono::milliseconds defaultWait{5000};

    // Takes the lock of `appDir` (an existing folder), waiting at most `wait`
    // for another writer to finish. The refusal names the holder.
    static Result<WriterLock> take(const QString &appDir, std::chrono::milliseconds wait = defaultWait);
    // The same, telling a live holder apart from a lock that cannot be made.
    static LockAttempt attempt(const QString &appDir, std::chrono::milliseconds wait = defaultWait);

    static QString lockPath(const QString &appDir);

    WriterLock(WriterLock &&) noexcept;
    WriterLock &operator=(WriterLock &&) noexcept;
    ~WriterLock();

    QString appDir() const { return m_appDir; }

private:
    WriterLock(const QString &appDir, std::unique_ptr<QLockFile> file);

    QString m_appDir;
    std::unique_ptr<QLockFile> m_file;
};

// What one try for the lock gave.
struct LockAttempt
{
    std::optional<WriterLock> lock;
    QString holder;  // who writes, when a live writer keeps the lock; else empty
    QString refusal; // why there is no lock, naming the holder
};
