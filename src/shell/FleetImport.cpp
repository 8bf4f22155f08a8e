#include "FleetImport.h"

#include "common/Csv.h"
#include "context/AppContext.h"
#include "params/ParGenAssignment.h"
#include "shell/Configurations.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>

namespace FleetImport {
namespace {

QString rowRefusal(const QString &source, int line, const QString &name, const QString &message)
{
    return QStringLiteral("%1 line %2 (%3): %4").arg(source).arg(line).arg(name, message);
}

// The header names the configuration column once and nothing but elements
// besides; refused, with what is wrong, when it does not.
Result<void> checkHeader(const QStringList &header, qsizetype nameColumn)
{
    if (nameColumn < 0)
        return Failure{QStringLiteral("the header has no column \"configuration\"")};
    for (qsizetype column = 0; column < header.size(); ++column) {
        if (column == nameColumn)
            continue;
        if (!ParGenDocument::findElement(header[column]))
            return Failure{QStringLiteral("%1 is no element of the parameter document.").arg(header[column])};
        if (header.indexOf(header[column]) != column)
            return Failure{QStringLiteral("%1 is named twice.").arg(header[column])};
    }
    return Result<void>::success();
}

// Fills one row's values from its fields; refused, with the reason, when they
// cannot be written.
Result<void> planRow(const AppContext &context, Row &row, const QStringList &header, const QStringList &fields)
{
    if (row.name.isEmpty())
        return Result<void>(
            Failure{context.text(Configurations::refusalMessage(Configurations::CreateResult::EmptyName))});
    if (!Configurations::isUsableName(row.name))
        return Failure{context.text(Configurations::refusalMessage(Configurations::CreateResult::CannotCreate))};
    const ConfigurationPaths paths = context.configurationPaths(row.name);
    row.create = !QFileInfo(paths.folder()).isDir();
    row.values = ParGenValues::noFileDefaults();
    if (!row.create) {
        const Result<ParGenDocument::Loaded> loaded = ParGenDocument::load(paths.parGen());
        if (!loaded)
            return Failure{loaded.error()};
        row.values = loaded->values;
    }
    for (qsizetype column = 0; column < header.size(); ++column) {
        if (header[column] == configurationColumn)
            continue;
        if (Result<void> applied = ParGenAssignment::apply(row.values, header[column], fields[column]); !applied)
            return applied;
    }
    if (const std::optional<ParGenDocument::Check> failure = ParGenDocument::firstFailedCheck(row.values))
        return Failure{context.text(ParGenDocument::messageOf(*failure))};
    return Result<void>::success();
}

} // namespace

Result<QList<Row>> plan(const AppContext &context, const QString &source, const QByteArray &bytes)
{
    const auto refuseHeader = [&](const QString &message) {
        return Failure{QStringLiteral("%1 line 1: %2").arg(source, message)};
    };
    QStringDecoder utf8(QStringDecoder::Utf8); // leaves out a byte-order mark
    const QString text = utf8(bytes);
    if (utf8.hasError())
        return refuseHeader(QStringLiteral("the file is not UTF-8 text"));
    const Result<QList<Csv::Record>> records = Csv::parse(text);
    if (!records)
        return Failure{QStringLiteral("%1 %2").arg(source, records.error())};
    const QStringList header = records->isEmpty() ? QStringList() : records->constFirst().fields;
    const qsizetype nameColumn = header.indexOf(configurationColumn);
    if (const Result<void> checked = checkHeader(header, nameColumn); !checked)
        return refuseHeader(checked.error());

    QList<Row> rows;
    QSet<QString> seen;
    for (qsizetype index = 1; index < records->size(); ++index) {
        const Csv::Record &record = records->at(index);
        Row row;
        row.line = record.line;
        row.name = record.fields.value(nameColumn);
        const auto refuse = [&](const QString &message) {
            return Failure{rowRefusal(source, row.line, row.name, message)};
        };
        if (record.fields.size() != header.size())
            return refuse(
                QStringLiteral("%1 fields where the header has %2.").arg(record.fields.size()).arg(header.size()));
        if (seen.contains(row.name))
            return refuse(QStringLiteral("the configuration has a row already."));
        seen << row.name;
        if (const Result<void> planned = planRow(context, row, header, record.fields); !planned)
            return refuse(planned.error());
        rows << row;
    }
    return rows;
}

Result<void> write(const AppContext &context, const WriterLock &lock, const QString &source, const QList<Row> &rows,
                   const FileTransaction::WriteHook &beforeEachWrite)
{
    if (Result<void> made = context.createAppFolders(); !made)
        return made;
    FileTransaction change(lock, beforeEachWrite);
    for (const Row &row : rows) {
        const ConfigurationPaths paths = context.configurationPaths(row.name);
        Configurations::planFolders(change, paths.folder());
        change.writeFile(paths.parGen(), ParGenDocument::toXml(row.values));
    }
    if (const Result<void> done = change.commit(); !done)
        return Failure{QStringLiteral("%1: %2").arg(source, done.error())};
    return Result<void>::success();
}

} // namespace FleetImport
