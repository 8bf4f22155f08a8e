#pragma once

#include "common/Result.h"

#include <QString>

struct ParGenValues;

// A value given from outside (a command line, an imported table) set into one
// element of the parameter document.
namespace ParGenAssignment {

// The longest value of any element, in characters: a PROFINET name of station
// has at most 240, and no number needs as many. The readers then always take
// the document back.
constexpr int maxValueLength = 240;

// Sets the element `name` to `value`: a list takes its index or the text of an
// entry, a flag 1 or 0, the fixed port only its own number. Refused, with the
// reason, when the element cannot hold it or the value is longer than
// maxValueLength; `values` is then unchanged.
Result<void> apply(ParGenValues &values, const QString &name, const QString &value);

} // namespace ParGenAssignment
