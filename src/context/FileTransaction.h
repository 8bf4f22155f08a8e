#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

class WriterLock;

// What a rollback did: for a message on standard error or in a message box.
struct Rollback
{
    bool found = false;   // there was a change to roll back
    bool complete = true; // every file and folder is as before the change
    QStringList lines;    // one per file or folder put back, removed, left or failed
    // Who was writing when the folder was found in use: the change is that live
    // writer's own, so nothing was looked at.
    QString busyWriter;

    QString message() const;
};

// A change of several files in an application folder, all or nothing, also
// when the process dies midway. Before its first write it records in a journal
// beside PROJECTS what it will change (each file's previous bytes, or that it
// was absent; the folders it makes); then it writes; then it removes the
// journal. The next start finds a journal left behind and rolls it back.
class FileTransaction
{
public:
    // Called before each write of commit(), numbered from 0 (the journal) on:
    // the seam through which a test ends the process at every write.
    using WriteHook = std::function<void(int write)>;

    // Writes only under `lock`, which must outlive the transaction.
    explicit FileTransaction(const WriterLock &lock, WriteHook beforeEachWrite = {});

    // Planned changes, made by commit() in the order given. Paths lie inside the
    // application folder. A folder is made (one level) only where missing.
    void createFolder(const QString &path);
    void writeFile(const QString &path, const QByteArray &bytes);

    // Records, writes and removes the record. A failed write undoes what was
    // written; the failure names the write and anything the undo could not put
    // back (that part of the journal is kept for the next start to retry).
    Result<void> commit();

    static QString journalPath(const QString &appDir);

    // Rolls back the change an ended process left unfinished in the locked
    // folder. A file is put back only if it still holds what the change wrote;
    // otherwise it is left and reported.
    static Rollback rollBackUnfinished(const WriterLock &lock);

    // What every command does first: without a journal nothing at all (no lock,
    // no write); with one, the lock for the moment of the rollback. A live
    // writer that keeps the lock beyond `wait` owns the journal: it is left.
    static Rollback recoverAtStart(const QString &appDir, std::chrono::milliseconds wait);

    struct Step
    {
        QString path; // relative to the application folder
        bool folder = false;
        std::optional<QByteArray> before; // a file's previous bytes; none when it was absent
        QByteArray after;                 // a file's new bytes (only its hash is recorded)
        QByteArray afterHash;
    };

private:
    Result<QList<Step>> snapshot() const;
    Result<void> write(const Step &step) const;
    void reachWrite(int write) const
    {
        if (m_hook)
            m_hook(write);
    }

    QString m_appDir;
    WriteHook m_hook;
    QList<Step> m_planned;
};
