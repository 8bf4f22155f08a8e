/*
 * Carries a command from its raw arguments to its run(). A derived command describes itself
 * through the constructor and addOption(), and the synopsis and operand limits are worked out from
 * those lists on each call. execute() goes through its checks in a fixed order and returns an exit
 * status at the first one that ends the run, so run() starts with parsed arguments, a fitting
 * number of operands and an opened folder if it asked for one.
 */
#include "Command.h"

#include "CommandDocs.h"

#include <QCommandLineParser>

#include <climits>

Command::Command(QString name, QString description, QList<Operand> operands, Completion completion)
    : m_name(std::move(name))
    , m_description(std::move(description))
    , m_operands(std::move(operands))
    , m_completion(completion)
{ }

Command::~Command() = default;

void Command::addOption(const QCommandLineOption &option, CommandOption::Presence presence)
{
    m_options.append(CommandOption{option, presence});
}

// Options are gathered in three groups first, so the result reads name, operands, required
// options, optional ones, whatever the order of the addOption() calls.
QString Command::synopsis() const
{
    QString alternative;
    QStringList required;
    QStringList optional;
    for (const CommandOption &option : m_options) {
        const QString value = option.option.valueName().isEmpty() ? QString() : u' ' + option.option.valueName();
        switch (option.presence) {
        case CommandOption::Presence::InsteadOfOperands:
            alternative += u'|' + option.longName();
            break;
        case CommandOption::Presence::Required:
            required << option.longName() + value;
            break;
        case CommandOption::Presence::Optional:
            optional << u'[' + option.longName() + value + u']';
            break;
        }
    }
    QStringList words{m_name};
    for (const Operand &operand : m_operands) {
        switch (operand.count) {
        case Operand::Count::One:
            words << operand.name;
            break;
        case Operand::Count::Optional:
            words << u'[' + operand.name + u']';
            break;
        case Operand::Count::OneOrMore:
            words << operand.name + QLatin1String("...");
            break;
        case Operand::Count::Any:
            words << QStringLiteral("[%1...]").arg(operand.name);
            break;
        }
    }
    // The alternative is glued to the last word without a blank: "NAME..." and "|--all" give
    // "NAME...|--all". The list holds at least the command's name, so last() is valid.
    if (!alternative.isEmpty())
        words.last() += alternative;
    return (words + required + optional).join(u' ');
}

qsizetype Command::minimumOperands() const
{
    // An option that stands for the operands lets them all be left out.
    for (const CommandOption &option : m_options) {
        if (option.presence == CommandOption::Presence::InsteadOfOperands)
            return 0;
    }
    qsizetype minimum = 0;
    for (const Operand &operand : m_operands)
        minimum += operand.count == Operand::Count::One || operand.count == Operand::Count::OneOrMore ? 1 : 0;
    return minimum;
}

qsizetype Command::maximumOperands() const
{
    qsizetype maximum = 0;
    for (const Operand &operand : m_operands) {
        // One repeatable operand lifts the limit for the whole command, wherever it stands in the
        // list.
        if (operand.count == Operand::Count::OneOrMore || operand.count == Operand::Count::Any)
            return INT_MAX;
        ++maximum;
    }
    return maximum;
}

int Command::execute(CliSession &session, const QStringList &arguments) const
{
    QCommandLineParser parser;
    // With this mode "-json" is read as "--json" and not as four one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(CommandDocs::helpOption());
    for (const CommandOption &option : m_options)
        parser.addOption(option.option);
    // parse() reports an error back, where process() would end the program itself. It takes the
    // first word for the program's name, so one is put in front.
    if (!parser.parse(QStringList{QStringLiteral("talvero-cli")} + arguments))
        return session.usage(parser.errorText());
    // Help is answered before the operands are counted, so it needs neither operands nor a folder.
    if (parser.isSet(CommandDocs::helpOption())) {
        CommandDocs::printCommandHelp(session.out(), *this);
        return Cli::Success;
    }
    const qsizetype operands = parser.positionalArguments().size();
    if (operands < minimumOperands() || operands > maximumOperands())
        return session.usage(QStringLiteral("usage: talvero-cli [--app-dir DIR] %1").arg(synopsis()));
    for (const CommandOption &option : m_options) {
        if (option.presence == CommandOption::Presence::Required && !parser.isSet(option.option))
            return session.usage(
                QStringLiteral("%1 needs %2 %3").arg(m_name, option.longName(), option.option.valueName()));
    }
    // The use is asked for after parsing because it may depend on the options.
    // openApplicationFolder() has already said why it failed, so only the status is returned. With
    // None no folder is opened here, and run() must not use context().
    const Cli::FolderUse use = folderUse(parser);
    if (use != Cli::FolderUse::None && !session.openApplicationFolder(use))
        return Cli::Failed;
    return run(session, parser);
}

// The name must match exactly, case included. The table keeps ownership, so the pointer is good
// only while the command stays in it.
const Command *findCommand(const CommandTable &table, const QString &name)
{
    for (const std::unique_ptr<Command> &command : table) {
        if (command->name() == name)
            return command.get();
    }
    return nullptr;
}

QCommandLineOption makeOption(const char *name, const char *description, const char *value)
{
    // An option without a value name takes no value; synopsis() and the completion tell flags from
    // valued options by the same test.
    return {QLatin1String(name), QLatin1String(description), value ? QLatin1String(value) : QString()};
}
