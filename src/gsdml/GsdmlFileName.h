#pragma once

#include "common/Result.h"

#include <QDate>
#include <QString>

// The name of a GSDML file: GSDML, schema version, vendor and family joined by
// hyphens, an optional user part after the family, then the date and ".xml".
namespace GsdmlFileName {

// "GSDML-V2.31-Norvane-GX40215"
QString fixedPart1();
// "-YYYYMMDD.xml"
QString fixedPart2(const QDate &date);

// A user part may hold anything but a path separator, which would put the file
// somewhere else than the chosen folder.
bool isAllowedUserPart(const QString &userPart);
// Why a user part is refused; a fixed English text, not an entry of the string table.
QString userPartRefusal();

// The full name; a user part that is not allowed fails with userPartRefusal().
// The user part is taken as typed; only the test for emptiness ignores
// surrounding blanks, and a leading "_" stands in for the separating underscore.
Result<QString> build(const QString &userPart, const QDate &date);

} // namespace GsdmlFileName
