#pragma once

#include "CliSession.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QCommandLineParser;

// One operand of a command, as its synopsis shows it.
struct Operand
{
    enum class Count { One, Optional, OneOrMore, Any };
    QString name; // NAME, FILE|-, ELEMENT=VALUE ...
    Count count = Count::One;
};

// An option of a command and how its synopsis shows it.
struct CommandOption
{
    enum class Presence {
        Optional,         // [--name VALUE]
        Required,         // --name VALUE
        InsteadOfOperands // NAME...|--name
    };
    QCommandLineOption option;
    Presence presence = Presence::Optional;

    QString longName() const { return QStringLiteral("--") + option.names().constLast(); }
};

// A command of the tool: its name, operands and options are data, from which
// its synopsis, --help, the manual page and the shell completion are all made.
class Command
{
public:
    // What the shell completes in the command's operands.
    // Configurations: one or many, as the first operand's count says;
    // Parameters: a configuration, then ELEMENT=VALUE words.
    enum class Completion { None, Configurations, Parameters, Files, Commands, Shells };

    Command(QString name, QString description, QList<Operand> operands, Completion completion);
    virtual ~Command();
    Command(const Command &) = delete;
    Command &operator=(const Command &) = delete;

    QString name() const { return m_name; }
    QString description() const { return m_description; }
    const QList<CommandOption> &options() const { return m_options; }
    const QList<Operand> &operands() const { return m_operands; }
    Completion completion() const { return m_completion; }
    // "show NAME [--json]": built from the operands and options.
    QString synopsis() const;

    // Parses the command's own arguments, answers --help, checks the number of
    // operands and that the required options are given, opens the application
    // folder as the command uses it, and runs.
    int execute(CliSession &session, const QStringList &arguments) const;

protected:
    void addOption(const QCommandLineOption &option,
                   CommandOption::Presence presence = CommandOption::Presence::Optional);
    // Most commands only read the application folder.
    virtual Cli::FolderUse folderUse(const QCommandLineParser &) const { return Cli::FolderUse::Read; }
    virtual int run(CliSession &session, const QCommandLineParser &parser) const = 0;

private:
    qsizetype minimumOperands() const;
    qsizetype maximumOperands() const;

    QString m_name;
    QString m_description;
    QList<Operand> m_operands;
    QList<CommandOption> m_options;
    Completion m_completion;
};

// Every command, in the order --help lists them.
using CommandTable = std::vector<std::unique_ptr<Command>>;

// The command of that name in `table`, or null.
const Command *findCommand(const CommandTable &table, const QString &name);

// An option for a command's table; `value` names its value, if it takes one.
QCommandLineOption makeOption(const char *name, const char *description, const char *value = nullptr);
