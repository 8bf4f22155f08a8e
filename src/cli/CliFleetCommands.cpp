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
        // No names means every configuration; with names, the rows come in the order given.
        QStringList names = parser.positionalArguments();
        if (names.isEmpty())
            names = allConfigurations(session);
        // The header and the rows walk the same ParGenDocument::elements() list, which keeps a
        // value under its name. With 23 elements each line has 24 columns, the configuration
        // first.
        QStringList header{FleetImport::configurationColumn};
        for (const ParGenDocument::Element &element : ParGenDocument::elements())
            header << element.name;
        // Everything is read before anything is printed: a failure leaves no half table.
        QString table = header.join(u',') + Csv::lineEnd;
        for (const QString &name : std::as_const(names)) {
            const std::optional<ParGenDocument::Loaded> loaded = load(session, name);
            if (!loaded)
                return Cli::Failed;
            // The name goes through Csv::field as the values do, since a comma in it would
            // otherwise shift the row by one column.
            QStringList row{Csv::field(name)};
            for (const ParGenDocument::Element &element : ParGenDocument::elements())
                row << Csv::field(ParGenDocument::text(loaded->values, element));
            table += row.join(u',') + Csv::lineEnd;
        }
        session.out() << table;
        return Cli::Success;
    }
};

// Runs in two stages: FleetImport::plan turns the CSV into checked rows, and FleetImport::write
// puts them in place. A dry run stops after the first stage, so it meets the same checks of the
// plan as a real import.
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
        // Read before the lock is taken, so that an import waiting for standard input does not
        // hold up other writers.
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
        // The write is given the lock that has been held since before the plan, so the rows still
        // fit the files they were planned against.
        if (const Result<void> written = FleetImport::write(session.context(), *lock, source, *rows); !written)
            return session.fail(written.error());
        return printDocuments(session, *rows);
    }

private:
    // Plans the import and reports a failure itself; on nullopt the caller has nothing left to say
    // and returns Cli::Failed.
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

    // Derives the paths from the names of the rows and not from what was written, so it serves a
    // dry run too, whose configurations may not exist yet.
    static int printDocuments(CliSession &session, const QList<FleetImport::Row> &rows)
    {
        for (const FleetImport::Row &row : rows)
            session.out() << CliSession::shown(session.context().configurationPaths(row.name).parGen()) << '\n';
        return Cli::Success;
    }

    const QCommandLineOption m_dryRun = makeOption("dry-run", "Check every row; write nothing.");
};

// Loads every target first and judges afterwards, because a shared address or name of station can
// be found only with all the values at hand.
class CheckCommand : public ConfigurationCommand
{
public:
    CheckCommand()
        : ConfigurationCommand(
            QStringLiteral("check"),
            QStringLiteral("Warn about what makes a gateway fail on a real network although the checks of the\n"
                           "Set Communication dialog pass: the PROFINET name of station, the IP suite, the cyclic\n"
                           "data against the PROFINET frame, a list value outside its list, and the IP address or\n"
                           "name of station that two of the checked configurations share. Note what is unusual but\n"
                           "works: no parity with one stop bit. One line per finding, NAME: ELEMENT,...: reason, a\n"
                           "note as NAME: ELEMENT,...: note: reason; nothing for a clean configuration. Exit 1 when\n"
                           "there is any warning; notes alone exit 0.\n"
                           "--json: an array of {\"configuration\", \"warnings\": [{\"level\": \"warning\"|\"note\",\n"
                           "\"elements\": [...], \"reason\"}]}."),
            {{QStringLiteral("NAME"), Operand::Count::OneOrMore}}, Completion::Configurations)
    {
        addOption(CliOptions::all, CommandOption::Presence::InsteadOfOperands);
        addOption(CliOptions::json);
    }

protected:
    using Warning = NetworkAdvice::Warning;

    int run(CliSession &session, const QCommandLineParser &parser) const override
    {
        const std::optional<QStringList> names = targets(session, parser);
        if (!names)
            return Cli::Usage;
        // Starts as success and is only ever changed to Failed, by a document that cannot be
        // loaded or by a finding of level Warning; the order of the configurations does not matter
        // to the exit status.
        int status = Cli::Success;
        // readable and values are parallel: entry i of both belongs to one configuration, and
        // findings follows the same index. A configuration that fails to load is in neither list,
        // and the rest are still checked. With three names of which the second fails, index 1 is
        // the third.
        QStringList readable;
        QList<ParGenValues> values;
        for (const QString &name : *names) {
            if (const std::optional<ParGenDocument::Loaded> loaded = load(session, name)) {
                readable << name;
                values << loaded->values;
            } else {
                status = Cli::Failed;
            }
        }
        const QList<QList<Warning>> findings = findingsOf(session, readable, values);
        const bool json = parser.isSet(CliOptions::json);
        QJsonArray report;
        for (qsizetype i = 0; i < readable.size(); ++i) {
            QJsonArray entries;
            for (const Warning &finding : findings[i]) {
                // A note is reported but leaves the status alone: one note gives exit 0, one note
                // and one warning give Cli::Failed.
                if (finding.level == Warning::Level::Warning)
                    status = Cli::Failed;
                entries.append(QJsonObject{{QStringLiteral("level"), levelName(finding.level)},
                                           {QStringLiteral("elements"), QJsonArray::fromStringList(finding.elements)},
                                           {QStringLiteral("reason"), finding.reason}});
                if (!json)
                    session.out() << line(readable[i], finding) << '\n';
            }
            // A configuration without findings is still listed with an empty array, whereas the
            // text output says nothing about it; one that could not be loaded is missing from the
            // array.
            report.append(
                QJsonObject{{QStringLiteral("configuration"), readable[i]}, {QStringLiteral("warnings"), entries}});
        }
        if (json)
            session.printJson(report);
        return status;
    }

private:
    static QString levelName(Warning::Level level)
    {
        return level == Warning::Level::Note ? QStringLiteral("note") : QStringLiteral("warning");
    }

    // Builds name, elements, note mark and reason, leaving out the parts that do not apply. A note
    // on elements A and B of gw1 reads "gw1: A,B: note: reason"; a warning with no elements reads
    // "gw1: reason".
    static QString line(const QString &name, const Warning &finding)
    {
        QString text = name + QStringLiteral(": ");
        if (!finding.elements.isEmpty())
            text += finding.elements.join(u',') + QStringLiteral(": ");
        if (finding.level == Warning::Level::Note)
            text += QStringLiteral("note: ");
        // Escaping is done on the finished text, so it covers the name and the reason alike; the
        // JSON path needs none, as QJsonDocument escapes control characters itself.
        return CliText::escapeControls(text + finding.reason);
    }

    // For each configuration: what the dialog would refuse first, then the
    // advice on its own, then what it shares with the others checked.
    static QList<QList<Warning>> findingsOf(CliSession &session, const QStringList &names,
                                            const QList<ParGenValues> &values)
    {
        QList<NetworkAdvice::Gateway> gateways;
        // Gateway takes a pointer into values, so that list must not grow or be replaced until
        // reviewTogether has returned.
        for (qsizetype i = 0; i < names.size(); ++i)
            gateways << NetworkAdvice::Gateway{names[i], &values[i]};
        // One list per gateway in the order given; shared[i] below depends on that.
        const QList<QList<Warning>> shared = NetworkAdvice::reviewTogether(gateways);
        QList<QList<Warning>> findings;
        for (qsizetype i = 0; i < names.size(); ++i) {
            QList<Warning> own;
            // At most one finding comes from here, the first failed check. Its element list is
            // empty, so line prints the dialog's message right after the configuration's name.
            if (const std::optional<ParGenDocument::Check> failure = ParGenDocument::firstFailedCheck(values[i]))
                own << Warning{{}, session.context().text(ParGenDocument::messageOf(*failure))};
            findings << own + NetworkAdvice::review(values[i]) + shared[i];
        }
        return findings;
    }
};

} // namespace

void addFleetCommands(CommandTable &table)
{
    table.push_back(std::make_unique<ExportCommand>());
    table.push_back(std::make_unique<ImportCommand>());
    table.push_back(std::make_unique<CheckCommand>());
}
