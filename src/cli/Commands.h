#pragma once

#include "Command.h"

// The commands of the tool by subject; each adds its own to `table` in the
// order --help lists them. A new command is a class in the file of its subject
// and one line in that file's function.
void addConfigurationCommands(CommandTable &table); // new, list, show, set
void addFleetCommands(CommandTable &table);         // export, import, check
void addFileCommands(CommandTable &table);          // image, inspect, gsdml
void addDeviceCommands(CommandTable &table);        // check-version, update
void addDcpCommands(CommandTable &table);           // interfaces, discover, signal, set-name, set-ip, commission
void addStringCommands(CommandTable &table);        // strings, lang-template
// help, completion, manual: they describe every command of `table`, so they
// come last and keep a reference to it.
void addDocumentationCommands(CommandTable &table);
