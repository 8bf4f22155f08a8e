#pragma once

#include "common/Result.h"

#include <QString>

struct ParGenValues;

// A value given from outside (a command line, an imported table) set into one
// element of the parameter document.
namespace ParGenAssignment {

// Sets the element `name` to `value`: a list takes its index or the text of an
// entry, a flag 1 or 0, the fixed port only its own number. Refused, with the
// reason, when the element cannot hold it; `values` is then unchanged.
Result<void> apply(ParGenValues &values, const QString &name, const QString &value);

} // namespace ParGenAssignment
