#pragma once

#include "Command.h"

// The options several commands share; a command's other options are members of
// its class.
namespace CliOptions {

inline const QCommandLineOption all = makeOption("all", "Every configuration.");
inline const QCommandLineOption json = makeOption("json", "Print JSON.");
inline const QCommandLineOption strictImage =
    makeOption("strict", "Write nothing and exit 1 when ParGen.xml is missing.");

} // namespace CliOptions
