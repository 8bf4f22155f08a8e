#pragma once

#include <QByteArray>
#include <QString>

// Outcome of a file write: on failure, the system's error text.
struct WriteResult
{
    bool ok = false;
    QString error;

    explicit operator bool() const { return ok; }
    static WriteResult success() { return {true, {}}; }
    static WriteResult failure(const QString &error) { return {false, error}; }
};

// Writes the whole file beside the target and renames it over the target, so a
// failed or interrupted write leaves the previous file as it was.
WriteResult writeFileAtomically(const QString &path, const QByteArray &bytes);
