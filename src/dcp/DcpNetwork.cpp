/*
 * Picks the interface to work on from a list the caller supplies and formats one entry as a line
 * of text; nothing here touches the network itself.
 */
#include "DcpNetwork.h"

#include "common/ShownText.h"

namespace Dcp {

Result<Interface> chooseInterface(const QList<Interface> &candidates, const QString &requested)
{
    QStringList names;
    for (const Interface &candidate : candidates) {
        if (!requested.isEmpty() && candidate.name == requested)
            return candidate;
        names << candidate.name;
    }
    // A requested name that matched nothing is refused even when there is just one candidate, so a
    // mistyped name does not end up on another interface.
    if (!requested.isEmpty()) {
        return Failure{QStringLiteral("no interface \"%1\" that is up and not the loopback; candidates: %2")
                           .arg(requested, names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1String(", ")))};
    }
    if (candidates.size() == 1)
        return candidates.first();
    if (candidates.isEmpty())
        return Failure{shownText("no network interface is up (the loopback does not count)")};
    return Failure{shownText("several interfaces are up, choose one of: %1").arg(names.join(QLatin1String(", ")))};
}

QString interfaceLine(const Interface &candidate)
{
    QString line = candidate.name + QLatin1String("  ") + macText(candidate.mac) + QLatin1String("  ")
        + (candidate.ipv4.isEmpty() ? QStringLiteral("-") : candidate.ipv4.join(u','));
    // A description equal to the name would only print the same word twice.
    if (!candidate.description.isEmpty() && candidate.description != candidate.name)
        line += QLatin1String("  ") + candidate.description;
    return line;
}

} // namespace Dcp
