#pragma once

#include <QString>
#include <QStringList>

// A document that is there but cannot be read, in each way one can be on this
// system: the kinds are row names for a test table.
namespace UnreadableFile {

QStringList kinds();
// Makes `path` that kind of unreadable file and returns the part of the reason
// the reader must give. A socket stays bound until the test ends.
QString make(const QString &kind, const QString &path);

} // namespace UnreadableFile
