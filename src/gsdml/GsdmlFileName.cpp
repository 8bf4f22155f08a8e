/*
 * Joins a fixed front, an optional user part and the date into a file name, refusing path
 * separators in the user part so that the result stays a bare name.
 */
#include "GsdmlFileName.h"

#include "GsdmlWriter.h"
#include "common/Identity.h"
#include "common/ShownText.h"

namespace GsdmlFileName {

QString fixedPart1()
{
    return QStringLiteral("GSDML-V2.31-") + GsdmlWriter::vendorName + u'-' + Identity::hardwareModel;
}

// 5 March 2024 gives "-20240305.xml".
QString fixedPart2(const QDate &date)
{
    return QStringLiteral("-%1%2%3.xml")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

bool isAllowedUserPart(const QString &userPart) { return !userPart.contains(u'/') && !userPart.contains(u'\\'); }

QString userPartRefusal() { return shownText("Error! The User Part may not contain \"/\" or \"\\\"."); }

Result<QString> build(const QString &userPart, const QDate &date)
{
    if (!isAllowedUserPart(userPart))
        return Failure{userPartRefusal()};
    QString middle;
    // "pump" becomes "_pump", while "_pump" stays as it is; a blank part adds nothing, not even
    // the underscore.
    if (!userPart.trimmed().isEmpty())
        middle = userPart.startsWith(u'_') ? userPart : u'_' + userPart;
    return fixedPart1() + middle + fixedPart2(date);
}

} // namespace GsdmlFileName
