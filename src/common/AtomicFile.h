#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

// Writes the whole file beside the target and renames it over the target, so a
// failed or interrupted write leaves the previous file as it was. A failure
// names the file and carries the system's error text. A folder, a FIFO, a
// socket or a device at `path` is refused, and so is a symbolic link unless it
// leads to a file in the same folder (which is then replaced).
Result<void> writeFileAtomically(const QString &path, const QByteArray &bytes);

// Makes the folder at `path` and any missing parents; nothing when it is there.
// A failure names the folder and carries the system's error text.
Result<void> makeFolder(const QString &path);
