#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;

// Reads what is left of `device`, but never more than `limit` + 1 bytes, whatever
// size the file reports (a device, a pipe or a /proc file reports 0): a result
// longer than `limit` means the file is larger, and the caller refuses it.
// Nullopt and the system's text when reading fails.
std::optional<QByteArray> readBounded(QIODevice &device, qint64 limit, QString *error = nullptr);

// The refusal of a file larger than `limit` bytes.
QString tooLargeMessage(qint64 limit);
