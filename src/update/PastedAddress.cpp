#include "PastedAddress.h"

#include "IpAddress.h"

#include <QStringList>

std::optional<std::array<QString, 4>> pastedAddressParts(const QString &text)
{
    const QString address = text.trimmed();
    if (!numericIpv4(address))
        return std::nullopt;
    const QStringList parts = address.split(u'.');
    return std::array<QString, 4>{parts[0], parts[1], parts[2], parts[3]};
}
