// The commands that describe the tool.
#include "CommandDocs.h"
#include "Commands.h"

#include <QCommandLineParser>

namespace {

// A command that describes every command of the table; it needs no application folder.
class DocumentationCommand : public Command
{
public:
    DocumentationCommand(const CommandTable &table, QString name, QString description, QList<Operand> operands,
                         Completion completion)
        : Command(std::move(name), std::move(description), std::move(operands), completion)
        , m_table(table)
    { }

protected:
    Cli::FolderUse folderUse(const QCommandLineParser &) const override { return Cli::FolderUse::None; }
    const CommandTable &table() const { return m_table; }

private:
    // A reference, not a copy: the commands are built while the table is still being filled, so
    // what they print at run time covers the commands added after them too. The table owns the
    // commands and they point back to it, so it must stay at the same address as long as they
    // live.
    const CommandTable &m_table;
};

class HelpCommand : public DocumentationCommand
{
public:
    explicit HelpCommand(const CommandTable &table)
        : DocumentationCommand(table, QStringLiteral("help"),
                               QStringLiteral("Describe the tool, or one command as COMMAND --help does."),
                               {{QStringLiteral("COMMAND"), Operand::Count::Optional}}, Completion::Commands)
    { }

protected:
    int run(CliSession &session, const QCommandLineParser &parser) const override
    {
        // Without an operand help describes the tool; "help image" looks up image and describes
        // that command, and a name the table lacks ends as a usage error instead of a failure.
        if (parser.positionalArguments().isEmpty()) {
            CommandDocs::printToolHelp(session.out(), table());
            return Cli::Success;
        }
        const QString name = parser.positionalArguments().constFirst();
        const Command *command = findCommand(table(), name);
        if (!command)
            return session.usage(QStringLiteral("unknown command %1").arg(name));
        CommandDocs::printCommandHelp(session.out(), *command);
        return Cli::Success;
    }
};

class CompletionCommand : public DocumentationCommand
{
public:
    explicit CompletionCommand(const CommandTable &table)
        : DocumentationCommand(table, QStringLiteral("completion"),
                               QStringLiteral("Print the completion script of a shell (bash)."),
                               {{QStringLiteral("bash")}}, Completion::Shells)
    { }

protected:
    int run(CliSession &session, const QCommandLineParser &parser) const override
    {
        // constFirst needs at least one positional argument; an empty list here would be undefined
        // behaviour. The comparison is case-sensitive, so "Bash" is refused like any other shell.
        if (parser.positionalArguments().constFirst() != QLatin1String("bash"))
            return session.usage(QStringLiteral("completion knows bash only"));
        CommandDocs::printBashCompletion(session.out(), table());
        return Cli::Success;
    }
};

class ManualCommand : public DocumentationCommand
{
public:
    explicit ManualCommand(const CommandTable &table)
        : DocumentationCommand(table, QStringLiteral("manual"),
                               QStringLiteral("Print the manual page talvero-cli(1) as roff."), {}, Completion::None)
    { }

protected:
    int run(CliSession &session, const QCommandLineParser &) const override
    {
        CommandDocs::printManual(session.out(), table());
        return Cli::Success;
    }
};

} // namespace

void addDocumentationCommands(CommandTable &table)
{
    // The same table is both the owner of the new command and the reference handed to its
    // constructor; a temporary or a copy here would leave the commands with a dangling or outdated
    // table.
    table.push_back(std::make_unique<HelpCommand>(table));
    table.push_back(std::make_unique<CompletionCommand>(table));
    table.push_back(std::make_unique<ManualCommand>(table));
}
