#pragma once

#include <QString>
#include <optional>

// Whether the dotted text `IP` is an IPv4 address: blanks around the text and
// around each of the first three parts are ignored, the fourth part is whatever
// follows the third dot. The four part texts are handed back either way.
bool Valid_IP(const QString &IP, QString &ip1, QString &ip2, QString &ip3, QString &ip4);

// The address in host byte order when `text` is exactly four dot-separated
// decimal numbers of one to three digits, each at most 255; nothing else (no
// blanks, no signs, no host names) is an address the ping may use.
std::optional<quint32> numericIpv4(const QString &text);

// The dotted decimal text of `address` (host byte order), without leading zeros:
// what other programs read the same way, where "011" may be taken as octal.
QString dottedIpv4(quint32 address);

// `text` in that canonical form when numericIpv4 takes it; else `text` unchanged.
QString canonicalIpv4(const QString &text);
