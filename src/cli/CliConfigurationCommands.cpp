// Configurations and their parameters, one at a time.
#include "CliOptions.h"
#include "CliText.h"
#include "Commands.h"
#include "ConfigurationCommand.h"

#include "context/AppContext.h"
#include "params/ParGenAssignment.h"
#include "shell/Configurations.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

namespace {

// Creates, lists, prints and changes configurations, each through a command object that holds no
// changing state. A constructor declares the name, help text, operands and options; run or runOn
// then works through the session and returns the exit status. The commands that write announce it
// through folderUse and keep the session's writer lock until they return. Reading and changing
// share one text form: show escapes values the way set unescapes them, so the output of one is
// input for the other.
const Operand configurationName{QStringLiteral("NAME")};

// Built on the plain Command, since NAME is a configuration that is yet to be made. For the same
// reason no completion is offered.
class NewCommand : public Command
{
public:
    NewCommand()
        : Command(QStringLiteral("new"),
                  QStringLiteral("Create the configuration NAME (a folder under PROJECTS with its bin folder)."),
                  {configurationName}, Completion::None)
    { }

protected:
    Cli::FolderUse folderUse(const QCommandLineParser &) const override { return Cli::FolderUse::Write; }

    int run(CliSession &session, const QCommandLineParser &parser) const override
    {
        // Relies on the operand declared in the constructor: constFirst must not be called on an
        // empty list.
        const QString name = parser.positionalArguments().constFirst();
        AppContext &context = session.context();
        // Held until run returns, so that looking for the name and making the folder happen under
        // one lock.
        const std::optional<WriterLock> lock = session.lockForWriting();
        if (!lock)
            return Cli::Failed;
        // A refusal comes back as a value with its reason; refusalText turns it into a message in
        // the language of the context.
        const Configurations::Creation creation = Configurations::create(context.projectsDir(), name);
        if (creation.result != Configurations::CreateResult::Created)
            return session.fail(Configurations::refusalText(creation, context.strings()));
        session.out() << CliSession::shown(context.configurationPaths(name).folder()) << '\n';
        return Cli::Success;
    }
};

// Derives from ConfigurationCommand for allConfigurations, which also supplies the order of the
// names; nothing is sorted here.
class ListCommand : public ConfigurationCommand
{
public:
    ListCommand()
        : ConfigurationCommand(
            QStringLiteral("list"),
            QStringLiteral("List the configurations, one per line, sorted by name as --all takes them.\n"
                           "--json: one JSON array of the names."),
            {}, Completion::None)
    {
        addOption(CliOptions::json);
    }

protected:
    int run(CliSession &session, const QCommandLineParser &parser) const override
    {
        // Without a configuration the list is empty: the text form then prints nothing, the JSON
        // form an empty array, and both succeed.
        const QStringList names = allConfigurations(session);
        if (parser.isSet(CliOptions::json)) {
            session.printJson(QJsonArray::fromStringList(names));
            return Cli::Success;
        }
        // Escaped so that a name with a line break in it still takes one line and cannot be read
        // as two names. The JSON form needs no such step, as JSON has its own escapes.
        for (const QString &name : names)
            session.out() << CliText::escapeControls(name) << '\n';
        return Cli::Success;
    }
};

class ShowCommand : public SingleConfigurationCommand
{
public:
    ShowCommand()
        : SingleConfigurationCommand(
            QStringLiteral("show"),
            QStringLiteral(
                "Print the parameters of a configuration as ELEMENT=VALUE lines in document order, lists as\n"
                "their index. In a value a backslash, a blank, the control characters, *, ? and [ are\n"
                "written as \\\\, \\s, \\t, \\n, \\r or \\xHH, so each line stays one word that set reads back:\n"
                "talvero-cli set NAME $(talvero-cli show NAME) works.\n"
                "--json: one object with the element names as keys and the values as texts, unescaped."),
            {configurationName}, Completion::Configurations)
    {
        addOption(CliOptions::json);
    }

protected:
    int runOn(CliSession &session, const QCommandLineParser &parser,
              const ConfigurationPaths &configuration) const override
    {
        const std::optional<ParGenDocument::Loaded> loaded = load(session, configuration);
        if (!loaded)
            return Cli::Failed;
        if (parser.isSet(CliOptions::json)) {
            // QJsonObject keeps its keys sorted, so document order holds for the text form only.
            QJsonObject object;
            for (const ParGenDocument::Element &element : ParGenDocument::elements())
                object.insert(element.name, ParGenDocument::text(loaded->values, element));
            session.printJson(object);
            return Cli::Success;
        }
        for (const ParGenDocument::Element &element : ParGenDocument::elements())
            session.out() << element.name << '=' << CliText::escapeValue(ParGenDocument::text(loaded->values, element))
                          << '\n';
        return Cli::Success;
    }
};

class SetCommand : public SingleConfigurationCommand
{
public:
    SetCommand()
        : SingleConfigurationCommand(
            QStringLiteral("set"),
            QStringLiteral("Change parameters of a configuration; ParGen.xml is written only when all checks pass.\n"
                           "A list takes its index or the text of an entry, a flag 1 or 0, PROFINET_PORT only 34964.\n"
                           "A value takes the escapes that show writes."),
            {configurationName, {QStringLiteral("ELEMENT=VALUE"), Operand::Count::OneOrMore}}, Completion::Parameters)
    { }

protected:
    Cli::FolderUse folderUse(const QCommandLineParser &) const override { return Cli::FolderUse::Write; }

    // Looks for the equals sign alone; names and values are judged in apply. That method depends
    // on this check: for "abc" its indexOf would give -1, and both left(-1) and mid(0) would
    // return "abc" as name and value.
    int checkUsage(CliSession &session, const QCommandLineParser &parser) const override
    {
        for (const QString &assignment : assignments(parser)) {
            if (!assignment.contains(u'='))
                return session.usage(QStringLiteral("%1 is no ELEMENT=VALUE assignment").arg(assignment));
        }
        return Cli::Success;
    }

    int runOn(CliSession &session, const QCommandLineParser &parser,
              const ConfigurationPaths &configuration) const override
    {
        // From the read on: another writer's change in between would be lost.
        const std::optional<WriterLock> lock = session.lockForWriting();
        if (!lock)
            return Cli::Failed;
        const std::optional<ParGenDocument::Loaded> loaded = load(session, configuration);
        if (!loaded)
            return Cli::Failed;
        // The assignments go into a copy in memory, in the order given. If the third one is
        // refused, the first two are dropped with it and the file stays as it was.
        ParGenValues values = loaded->values;
        for (const QString &assignment : assignments(parser)) {
            if (const int status = apply(session, values, assignment); status != Cli::Success)
                return status;
        }
        // Run once after the last assignment, so parameters that depend on each other can be
        // changed in one call without the state in between being judged.
        if (const std::optional<ParGenDocument::Check> failure = ParGenDocument::firstFailedCheck(values))
            return session.fail(session.context().text(ParGenDocument::messageOf(*failure)));
        // Comes after the checks, so a refused change leaves the folder untouched, and before the
        // save, which is not tried when the repair fails.
        if (const Result<void> repaired = Configurations::repair(configuration.folder()); !repaired)
            return session.fail(repaired.error());
        const Result<void> written = ParGenDocument::save(configuration.parGen(), values);
        if (!written)
            return session.fail(written.error());
        session.out() << CliSession::shown(configuration.parGen()) << '\n';
        return Cli::Success;
    }

private:
    // Drops NAME, the first operand: "cell A=1 B=2" gives A=1 and B=2.
    static QStringList assignments(const QCommandLineParser &parser) { return parser.positionalArguments().mid(1); }

    static int apply(CliSession &session, ParGenValues &values, const QString &assignment)
    {
        // The first equals sign divides, so a value may hold more of them: "A=b=c" sets A to
        // "b=c". "A=" passes on an empty value.
        const qsizetype equals = assignment.indexOf(u'=');
        const QString name = assignment.left(equals);
        // No value means a bad escape, which is not the same as an empty text. C:\dir is refused
        // because \d is no escape, whereas the \t in C:\temp is taken as a tab.
        const std::optional<QString> value = CliText::unescapeValue(assignment.mid(equals + 1));
        if (!value)
            return session.fail(
                QStringLiteral("%1: \"%2\" holds a backslash that is none of the escapes \\\\, \\s, "
                               "\\t, \\n, \\r, \\xHH.")
                    .arg(CliText::escapeControls(name), CliText::escapeControls(assignment.mid(equals + 1))));
        // The refusal quotes the value.
        if (const Result<void> applied = ParGenAssignment::apply(values, name, *value); !applied)
            return session.fail(CliText::escapeControls(applied.error()));
        return Cli::Success;
    }
};

} // namespace

// Appends to the table, which owns the commands from then on.
void addConfigurationCommands(CommandTable &table)
{
    table.push_back(std::make_unique<NewCommand>());
    table.push_back(std::make_unique<ListCommand>());
    table.push_back(std::make_unique<ShowCommand>());
    table.push_back(std::make_unique<SetCommand>());
}
