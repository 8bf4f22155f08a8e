#pragma once

#include <QString>
#include <optional>

// The one reading of a number entered as text, shared by the Set Communication
// validation, the image builder and the GSDML writer so the three always agree.
namespace NumberText {

// Optional leading blanks or tabs, an optional sign, one or more ASCII digits and
// nothing after them; the value must fit a 32-bit signed integer.
std::optional<qint32> parse(const QString &text);

} // namespace NumberText
