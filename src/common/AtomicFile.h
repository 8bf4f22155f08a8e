#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

// Writes the whole file beside the target and renames it over the target, so a
// failed or interrupted write leaves the previous file as it was. A failure
// carries the system's error text.
Result<void> writeFileAtomically(const QString &path, const QByteArray &bytes);
