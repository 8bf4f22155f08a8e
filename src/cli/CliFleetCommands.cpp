// Many gateways as one job: the parameters of all configurations as CSV and back,
// and the advice for a real network.
#include "CliOptions.h"
#include "CliText.h"
#include "Commands.h"
#include "ConfigurationCommand.h"

#include "common/Csv.h"
#include "context/AppContext.h"
#include "params/NetworkAdvice.h"
#include "shell/FleetImport.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

namespace {

class ExportCommand : public ConfigurationCommand
{
public:
    ExportCommand()
        : ConfigurationCommand(
            QStringLiteral("export"),
            QStringLiteral("Print the parameters of every (or each named) configuration as CSV (RFC 4180, UTF-8,\n"
                           "CR LF): a header of \"configuration\" and the 23 element names in document order, then\n"
                           "one row per configuration with the values as show --json gives them."),
            {{QStringLiteral("NAME"), Operand::Count::Any}}, Completion::Configurations)
    { }

protected:
    int run(CliSession &session, const QCommandLineParser &parser) const override
    {
        QStringList names = parser.positionalArguments();
        if (names.isEmpty())
            names = allConfigurations(session);
        QStringList header{FleetImport::configurationColumn};
        for (const ParGenDocument::Element &element : ParGenDocument::elements())
            header << element.name;
        // Everything is read before anything is printed: a failure leaves no half table.
        QString table = header.join(u',') + Csv::lineEnd;
        for (const QString &name : std::as_const(names)) {
            const std::optional<ParGenDocument::Loaded> loaded = load(session, name);
            if (!loaded)
                return Cli::Failed;
            QStringList row{Csv::field(name)};
            for (const ParGenDocument::Element &element : ParGenDocument::elements())
                row << Csv::field(ParGenDocument::text(loaded->values, element));
            table += row.join(u',') + Csv::lineEnd;
        }
        session.out() << table;
        return Cli::Success;
    }
};

class ImportCommand : public Command
{
public:
    ImportCommand()
        : Command(
            QStringLiteral("import"),
            QStringLiteral("Read CSV as export writes it (\"configuration\" and any element names, in any order) from\n"
                           "FILE or, for -, standard input. Each row creates its configuration when it is missing and\n"
                           "sets its values through the checks of set. All or nothing: when any row fails, nothing\n"
                           "is written and the message names the line, the configuration and the reason. Prints the\n"
                           "parameter document of each configuration written."),
            {{QStringLiteral("FILE|-")}}, Completion::Files)
    {
        addOption(m_dryRun);
    }

protected:
    // A dry run only reads.
    Cli::FolderUse folderUse(const QCommandLineParser &parser) const override
    {
        return parser.isSet(m_dryRun) ? Cli::FolderUse::Read : Cli::FolderUse::Write;
    }

    int run(CliSession &session, const QCommandLineParser &parser) const override
    {
        const QString path = parser.positionalArguments().constFirst();
        const std::optional<QByteArray> bytes =
            session.readInput(path, FleetImport::maxFileSize, QStringLiteral("an import"));
        if (!bytes)
            return Cli::Failed;
        const QString source = CliSession::inputName(path);
        if (parser.isSet(m_dryRun)) {
            const std::optional<QList<FleetImport::Row>> rows = planned(session, source, *bytes);
            return rows ? printDocuments(session, *rows) : Cli::Failed;
        }
        // From the reads of the plan on: another writer's change in between would be lost.
        const std::optional<WriterLock> lock = session.lockForWriting();
        if (!lock)
            return Cli::Failed;
        const std::optional<QList<FleetImport::Row>> rows = planned(session, source, *bytes);
        if (!rows)
            return Cli::Failed;
        if (const Result<void> written = FleetImport::write(session.context(), *lock, source, *rows); !written)
            return session.fail(written.error());
        return printDocuments(session, *rows);
    }

private:
    static std::optional<QList<FleetImport::Row>> planned(CliSession &session, const QString &source,
                                                          const QByteArray &bytes)
    {
        Result<QList<FleetImport::Row>> rows = FleetImport::plan(session.context(), source, bytes);
        if (!rows) {
            session.fail(CliText::escapeControls(rows.error())); // it quotes names and values
            return std::nullopt;
        }
        return std::move(rows).value();
    }

    static int printDocuments(CliSession &session, const QList<FleetImport::Row> &rows)
    {
        for (const FleetImport::Row &row : rows)
            session.out() << CliSession::shown(session.context().configurationPaths(row.name).parGen()) << '\n';
        return Cli::Success;
    }

    const QCommandLineOption m_dryRun = makeOption("dry-run", "Check every row; write nothing.");
};

class CheckCommand : public ConfigurationCommand
{
public:
    CheckCommand()
        : ConfigurationCommand(
            QStringLiteral("check"),
            QStringLiteral(
                "Warn about what makes a gateway fail on a real network although the checks of the\n"
                "Set Communication dialog pass: the PROFINET name of station, the IP suite, the cyclic\n"
                "data against the PROFINET frame, the Modbus character frame. One line per warning,\n"
                "NAME: ELEMENT,...: reason; nothing for a clean configuration. Exit 1 when there is any.\n"
                "--json: an array of {\"configuration\", \"warnings\": [{\"elements\": [...], \"reason\"}]}."),
            {{QStringLiteral("NAME"), Operand::Count::OneOrMore}}, Completion::Configurations)
    {
        addOption(CliOptions::all, CommandOption::Presence::InsteadOfOperands);
        addOption(CliOptions::json);
    }

protected:
    int run(CliSession &session, const QCommandLineParser &parser) const override
    {
        const std::optional<QStringList> names = targets(session, parser);
        if (!names)
            return Cli::Usage;
        const bool json = parser.isSet(CliOptions::json);
        QJsonArray report;
        int status = Cli::Success;
        for (const QString &name : *names) {
            const std::optional<QList<NetworkAdvice::Warning>> warnings = warningsOf(session, name);
            if (!warnings) {
                status = Cli::Failed;
                continue;
            }
            if (!warnings->isEmpty())
                status = Cli::Failed;
            QJsonArray entries;
            for (const NetworkAdvice::Warning &warning : *warnings) {
                entries.append(QJsonObject{{QStringLiteral("elements"), QJsonArray::fromStringList(warning.elements)},
                                           {QStringLiteral("reason"), warning.reason}});
                if (!json)
                    session.out() << CliText::escapeControls(
                        name + QStringLiteral(": ")
                        + (warning.elements.isEmpty() ? QString() : warning.elements.join(u',') + QStringLiteral(": "))
                        + warning.reason)
                                  << '\n';
            }
            report.append(QJsonObject{{QStringLiteral("configuration"), name}, {QStringLiteral("warnings"), entries}});
        }
        if (json)
            session.printJson(report);
        return status;
    }

private:
    // What the dialog would refuse first, then the advice; nothing when the
    // configuration cannot be read, which is said.
    static std::optional<QList<NetworkAdvice::Warning>> warningsOf(CliSession &session, const QString &name)
    {
        const std::optional<ParGenDocument::Loaded> loaded = load(session, name);
        if (!loaded)
            return std::nullopt;
        QList<NetworkAdvice::Warning> warnings;
        if (const std::optional<ParGenDocument::Check> failure = ParGenDocument::firstFailedCheck(loaded->values))
            warnings << NetworkAdvice::Warning{{}, session.context().text(ParGenDocument::messageOf(*failure))};
        return warnings + NetworkAdvice::review(loaded->values);
    }
};

} // namespace

void addFleetCommands(CommandTable &table)
{
    table.push_back(std::make_unique<ExportCommand>());
    table.push_back(std::make_unique<ImportCommand>());
    table.push_back(std::make_unique<CheckCommand>());
}
