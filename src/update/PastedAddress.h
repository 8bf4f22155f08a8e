#pragma once

#include <QString>
#include <array>
#include <optional>

// The four parts of a whole dotted IPv4 address pasted into one octet field
// ("192.168.0.10", blanks around it allowed), as an address control spreads it
// over its fields; none for any other text, which stays where it was pasted.
std::optional<std::array<QString, 4>> pastedAddressParts(const QString &text);
