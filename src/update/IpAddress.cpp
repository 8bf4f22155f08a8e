#include "IpAddress.h"

#include "common/NumberText.h"

#include <QStringList>

namespace {

// A text that is no number counts as 1000, which no octet can be.
int octetValue(const QString &text)
{
    const std::optional<qint32> value = NumberText::parse(text);
    return value ? *value : 1000;
}

} // namespace

bool Valid_IP(const QString &IP, QString &ip1, QString &ip2, QString &ip3, QString &ip4)
{
    QString rest = IP.trimmed();
    QString *parts[] = {&ip1, &ip2, &ip3};
    bool complete = true;
    for (QString *part : parts) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0) {
            complete = false;
            break;
        }
        *part = rest.left(dot).trimmed();
        rest = rest.mid(dot + 1).trimmed();
    }
    if (!complete)
        return false;
    ip4 = rest;
    for (const QString *part : {&ip1, &ip2, &ip3, &ip4}) {
        const int value = octetValue(*part);
        if (value < 0 || value > 255)
            return false;
    }
    return true;
}

std::optional<quint32> numericIpv4(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        quint32 value = 0;
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c.unicode() - u'0');
        }
        if (value > 255)
            return std::nullopt;
        address = address << 8 | value;
    }
    return address;
}

QString dottedIpv4(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

QString canonicalIpv4(const QString &text)
{
    const std::optional<quint32> address = numericIpv4(text);
    return address ? dottedIpv4(*address) : text;
}
