#include "FileTransaction.h"

#include "WriterLock.h"
#include "common/AtomicFile.h"
#include "common/BoundedRead.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Far above any file the application writes; a larger one is not ours.
constexpr qint64 maxFileBytes = 64 * 1024 * 1024;
// Every previous file of a large fleet, in base64.
constexpr qint64 maxJournalBytes = 1024 * 1024 * 1024;

using Step = FileTransaction::Step;

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

QByteArray hashOf(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// A journal names only places inside its own application folder, whoever wrote it.
bool staysInside(const QString &relative)
{
    return !relative.isEmpty() && QDir::isRelativePath(relative) && QDir::cleanPath(relative) == relative
        && relative != QLatin1String("..") && !relative.startsWith(QLatin1String("../"));
}

struct Current
{
    bool absent = false;
    bool regular = false;
    QByteArray bytes;
};

Current readCurrent(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {true, false, {}};
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    const Result<QByteArray> bytes = readBounded(file, maxFileBytes);
    if (!bytes || bytes->size() > maxFileBytes)
        return {};
    return {false, true, *bytes};
}

QByteArray toJson(const QList<Step> &steps)
{
    QJsonArray array;
    for (const Step &step : steps) {
        if (step.folder) {
            array.append(QJsonObject{{QStringLiteral("folder"), step.path}});
            continue;
        }
        const QJsonValue before =
            step.before ? QJsonValue(QString::fromLatin1(step.before->toBase64())) : QJsonValue(QJsonValue::Null);
        array.append(QJsonObject{{QStringLiteral("file"), step.path},
                                 {QStringLiteral("before"), before},
                                 {QStringLiteral("after"), QString::fromLatin1(step.afterHash.toHex())}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("steps"), array}}).toJson(QJsonDocument::Compact);
}

Result<Step> stepFromJson(const QJsonObject &object)
{
    Step step;
    step.folder = object.contains(QStringLiteral("folder"));
    step.path = object.value(step.folder ? QStringLiteral("folder") : QStringLiteral("file")).toString();
    if (!staysInside(step.path))
        return Failure{QStringLiteral("a step names a place outside the application folder")};
    if (step.folder)
        return step;
    const QJsonValue before = object.value(QStringLiteral("before"));
    if (before.isString())
        step.before = QByteArray::fromBase64(before.toString().toLatin1());
    else if (!before.isNull())
        return Failure{QStringLiteral("a file has no previous state")};
    step.afterHash = QByteArray::fromHex(object.value(QStringLiteral("after")).toString().toLatin1());
    if (step.afterHash.size() != hashOf({}).size())
        return Failure{QStringLiteral("a file has no record of what was written")};
    return step;
}

Result<QList<Step>> fromJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (document.isNull())
        return Failure{error.errorString()};
    QList<Step> steps;
    for (const QJsonValue value : document.object().value(QStringLiteral("steps")).toArray()) {
        const Result<Step> step = stepFromJson(value.toObject());
        if (!step)
            return Failure{step.error()};
        steps.append(*step);
    }
    return steps;
}

enum class Outcome { Untouched, Undone, Left, Failed };

struct Undo
{
    Outcome outcome;
    QString line;
};

Undo undoFile(const QString &path, const Step &step)
{
    const Current current = readCurrent(path);
    if (current.absent ? !step.before : (current.regular && step.before && current.bytes == *step.before))
        return {Outcome::Untouched, {}};
    if (!current.regular || hashOf(current.bytes) != step.afterHash)
        return {Outcome::Left, QStringLiteral("left %1: it was changed after this change wrote it").arg(shown(path))};
    if (step.before) {
        const Result<void> restored = writeFileAtomically(path, *step.before);
        if (!restored)
            return {Outcome::Failed, QStringLiteral("could not put back %1: %2").arg(shown(path), restored.error())};
        return {Outcome::Undone, QStringLiteral("put back %1").arg(shown(path))};
    }
    QFile file(path);
    if (!file.remove())
        return {Outcome::Failed, QStringLiteral("could not remove %1: %2").arg(shown(path), file.errorString())};
    return {Outcome::Undone, QStringLiteral("removed %1").arg(shown(path))};
}

Undo undoFolder(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir())
        return {Outcome::Untouched, {}};
    const QDir folder(path);
    if (!folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return {Outcome::Left,
                QStringLiteral("left the folder %1: it holds files this change did not write").arg(shown(path))};
    if (!QDir().rmdir(path))
        return {Outcome::Failed,
                QStringLiteral("could not remove the folder %1: %2").arg(shown(path), qt_error_string())};
    return {Outcome::Undone, QStringLiteral("removed the folder %1").arg(shown(path))};
}

// Undoes `steps` last first; what could not be undone stays in the journal, so
// the next start tries again, and what was left is reported once.
Rollback undoAll(const QString &appDir, const QList<Step> &steps)
{
    Rollback report;
    report.found = true;
    QList<Step> retry;
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        const QString path = appDir + u'/' + it->path;
        const Undo undo = it->folder ? undoFolder(path) : undoFile(path, *it);
        if (undo.outcome == Outcome::Failed)
            retry.prepend(*it);
        if (undo.outcome == Outcome::Failed || undo.outcome == Outcome::Left)
            report.complete = false;
        if (!undo.line.isEmpty())
            report.lines.append(undo.line);
    }
    const QString journal = FileTransaction::journalPath(appDir);
    const Result<void> kept = retry.isEmpty() ? Result<void>::success() : writeFileAtomically(journal, toJson(retry));
    QFile record(journal);
    if (!kept || (retry.isEmpty() && !record.remove())) {
        report.complete = false;
        report.lines.append(QStringLiteral("could not update the journal %1: %2")
                                .arg(shown(journal), kept ? record.errorString() : kept.error()));
    }
    return report;
}

// A journal that was found and could not be followed at all.
Rollback notRolledBack(const QString &why)
{
    Rollback report;
    report.found = true;
    report.complete = false;
    report.lines = QStringList{why};
    return report;
}

} // namespace

QString Rollback::message() const
{
    if (!busyWriter.isEmpty())
        return QStringLiteral("The application folder is in use: %1 is writing to it, so the check for a change "
                              "left unfinished there was skipped.")
            .arg(busyWriter);
    if (complete && lines.isEmpty())
        return QStringLiteral("An unfinished change of the application folder was found; every file was still as "
                              "before it, so nothing needed undoing.");
    const QString head = complete ? QStringLiteral("An unfinished change of the application folder was rolled back:")
                                  : QStringLiteral("An unfinished change of the application folder could not be "
                                                   "rolled back completely:");
    QString text = head;
    for (const QString &line : lines)
        text += QLatin1String("\n  ") + line;
    return text;
}

FileTransaction::FileTransaction(const WriterLock &lock, WriteHook beforeEachWrite)
    : m_appDir(lock.appDir())
    , m_hook(std::move(beforeEachWrite))
{ }

void FileTransaction::createFolder(const QString &path)
{
    Step step;
    step.folder = true;
    step.path = path;
    m_planned.append(step);
}

void FileTransaction::writeFile(const QString &path, const QByteArray &bytes)
{
    Step step;
    step.path = path;
    step.after = bytes;
    step.afterHash = hashOf(bytes);
    m_planned.append(step);
}

QString FileTransaction::journalPath(const QString &appDir) { return appDir + QLatin1String("/Talvero.journal"); }

Result<QList<Step>> FileTransaction::snapshot() const
{
    const QDir appDir(m_appDir);
    QList<Step> steps;
    for (Step step : m_planned) {
        const QString absolute = step.path;
        step.path = appDir.relativeFilePath(absolute);
        if (!staysInside(step.path))
            return Failure{QStringLiteral("%1 lies outside the application folder").arg(shown(absolute))};
        const QFileInfo info(absolute);
        if (step.folder) {
            if (!info.isDir())
                steps.append(step);
            continue;
        }
        if (info.exists() || info.isSymLink()) {
            const Current previous = readCurrent(absolute);
            if (!previous.regular)
                return Failure{
                    QStringLiteral("Cannot replace %1: it is not a readable regular file").arg(shown(absolute))};
            step.before = previous.bytes;
        }
        steps.append(step);
    }
    return steps;
}

Result<void> FileTransaction::write(const Step &step) const
{
    const QString path = m_appDir + u'/' + step.path;
    if (!step.folder)
        return writeFileAtomically(path, step.after);
    if (!QDir().mkdir(path))
        return Failure{QStringLiteral("Cannot create the folder %1: %2").arg(shown(path), qt_error_string())};
    return Result<void>::success();
}

Result<void> FileTransaction::commit()
{
    const QString journal = journalPath(m_appDir);
    if (QFileInfo::exists(journal) || QFileInfo(journal).isSymLink())
        return Failure{
            QStringLiteral("An unfinished change lies in %1: it must be rolled back first").arg(shown(journal))};
    const Result<QList<Step>> steps = snapshot();
    if (!steps)
        return Failure{steps.error()};

    int write = 0;
    reachWrite(write++);
    if (Result<void> recorded = writeFileAtomically(journal, toJson(*steps)); !recorded)
        return recorded;
    Result<void> written = Result<void>::success();
    for (const Step &step : *steps) {
        reachWrite(write++);
        written = this->write(step);
        if (!written)
            break;
    }
    if (written) {
        reachWrite(write);
        QFile record(journal);
        if (record.remove())
            return Result<void>::success();
        written = Result<void>(
            Failure{QStringLiteral("Cannot remove the journal %1: %2").arg(shown(journal), record.errorString())});
    }
    const Rollback undone = undoAll(m_appDir, *steps);
    return Failure{undone.complete ? written.error() : written.error() + u'\n' + undone.message()};
}

Rollback FileTransaction::rollBackUnfinished(const WriterLock &lock)
{
    const QString journal = journalPath(lock.appDir());
    QFile file(journal);
    if (!file.exists() && !QFileInfo(journal).isSymLink())
        return {};
    Result<QList<Step>> steps = Result<QList<Step>>(Failure{file.errorString()});
    if (file.open(QIODevice::ReadOnly)) {
        const Result<QByteArray> bytes = readBounded(file, maxJournalBytes);
        steps = !bytes                        ? Result<QList<Step>>(Failure{bytes.error()})
            : bytes->size() > maxJournalBytes ? Result<QList<Step>>(Failure{tooLargeMessage(maxJournalBytes)})
                                              : fromJson(*bytes);
        file.close(); // Windows neither removes nor replaces a file that is open
    }
    if (!steps)
        return notRolledBack(QStringLiteral("cannot read the journal %1 (%2); it is left for you to look at")
                                 .arg(shown(journal), steps.error()));
    return undoAll(lock.appDir(), *steps);
}

Rollback FileTransaction::recoverAtStart(const QString &appDir, std::chrono::milliseconds wait)
{
    const QString journal = journalPath(appDir);
    if (!QFileInfo::exists(journal) && !QFileInfo(journal).isSymLink())
        return {};
    const LockAttempt attempt = WriterLock::attempt(appDir, wait);
    if (!attempt.holder.isEmpty()) {
        Rollback skipped;
        skipped.found = true;
        skipped.busyWriter = attempt.holder;
        return skipped;
    }
    if (!attempt.lock)
        return notRolledBack(attempt.refusal);
    return rollBackUnfinished(*attempt.lock);
}
