#pragma once

#include "Command.h"

class QTextStream;

// --help, the manual page and the shell completion, all made from the command
// table, so that none of them can drift from what the tool accepts.
namespace CommandDocs {

const QCommandLineOption &helpOption();
void printToolHelp(QTextStream &out, const CommandTable &table);
void printCommandHelp(QTextStream &out, const Command &command);
void printManual(QTextStream &out, const CommandTable &table);
void printBashCompletion(QTextStream &out, const CommandTable &table);

} // namespace CommandDocs
