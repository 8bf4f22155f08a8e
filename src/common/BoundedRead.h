#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// Reads what is left of `device`, but never more than `limit` + 1 bytes, whatever
// size the file reports (a device, a pipe or a /proc file reports 0): a result
// longer than `limit` means the file is larger, and the caller refuses it.
// The system's text when reading fails.
Result<QByteArray> readBounded(QIODevice &device, qint64 limit);

// The refusal of a file larger than `limit` bytes.
QString tooLargeMessage(qint64 limit);
