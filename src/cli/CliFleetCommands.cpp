// Many gateways as one job: the parameters of all configurations as CSV and back,
// and the advice for a real network.
#include "CliApp.h"
#include "CliText.h"

#include "common/AtomicFile.h"
#include "context/AppContext.h"
#include "lang/ULanguage.h"
#include "params/NetworkAdvice.h"
#include "params/ParGenDocument.h"
#include "shell/Configurations.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QStringDecoder>
#include <QTextStream>

namespace {

// Ample for thousands of gateways; a larger file is not read at all.
constexpr qint64 maxImportSize = 64 * 1024 * 1024;
const QString configurationColumn = QStringLiteral("configuration");
const QLatin1String csvLineEnd("\r\n");

// An import's header names the configuration column once and nothing but
// elements besides; refused, with what is wrong, when it does not.
Result<void> checkHeader(const QStringList &header, qsizetype nameColumn)
{
    if (nameColumn < 0)
        return Result<void>::failure(QStringLiteral("the header has no column \"configuration\""));
    for (qsizetype column = 0; column < header.size(); ++column) {
        if (column == nameColumn)
            continue;
        if (!ParGenDocument::findElement(header[column]))
            return Result<void>::failure(
                QStringLiteral("%1 is no element of the parameter document.").arg(header[column]));
        if (header.indexOf(header[column]) != column)
            return Result<void>::failure(QStringLiteral("%1 is named twice.").arg(header[column]));
    }
    return Result<void>::success();
}

} // namespace

// One row of an import, checked and ready to be written.
struct CliApp::ImportRow
{
    int line = 0;
    QString name;
    bool create = false;
    ParGenValues values;
};

int CliApp::cmdExport(QCommandLineParser &parser)
{
    QStringList names = parser.positionalArguments();
    if (names.isEmpty()) {
        names = Configurations::Load_Existing_Configuration(m_context->projectsDir());
        names.sort();
    }
    QStringList header{configurationColumn};
    for (const ParGenDocument::Element &element : ParGenDocument::elements())
        header << element.name;
    // Everything is read before anything is printed: a failure leaves no half table.
    QString table = header.join(u',') + csvLineEnd;
    for (const QString &name : std::as_const(names)) {
        if (!openConfiguration(name))
            return Failed;
        const Result<ParGenDocument::Loaded> loaded = ParGenDocument::load(m_context->parGenPath());
        if (!loaded)
            return fail(loaded.error());
        QStringList row{CliText::csvField(name)};
        for (const ParGenDocument::Element &element : ParGenDocument::elements())
            row << CliText::csvField(ParGenDocument::text(loaded->values, element));
        table += row.join(u',') + csvLineEnd;
    }
    m_out << table;
    return Success;
}

int CliApp::cmdImport(QCommandLineParser &parser)
{
    const QString source = parser.positionalArguments().constFirst();
    const std::optional<QByteArray> bytes = readInput(source, maxImportSize, QStringLiteral("an import"));
    if (!bytes)
        return Failed;
    const std::optional<QList<ImportRow>> rows = importPlan(inputName(source), *bytes);
    if (!rows)
        return Failed;
    if (!parser.isSet(QStringLiteral("dry-run")) && !writeImport(inputName(source), *rows))
        return Failed;
    for (const ImportRow &row : *rows)
        m_out << shown(m_context->projectDirOf(row.name) + QStringLiteral("/ParGen.xml")) << '\n';
    return Success;
}

std::optional<QList<CliApp::ImportRow>> CliApp::importPlan(const QString &source, const QByteArray &bytes)
{
    const auto refuseHeader = [&](const QString &message) {
        fail(QStringLiteral("%1 line 1: %2").arg(source, message));
        return std::nullopt;
    };
    const auto refuse = [&](int line, const QString &name, const QString &message) {
        fail(importRefusal(source, line, name, message));
        return std::nullopt;
    };
    QStringDecoder utf8(QStringDecoder::Utf8); // leaves out a byte-order mark
    const QString text = utf8(bytes);
    if (utf8.hasError())
        return refuseHeader(QStringLiteral("the file is not UTF-8 text"));
    const Result<QList<CliText::CsvRecord>> records = CliText::parseCsv(text);
    if (!records) {
        fail(QStringLiteral("%1 %2").arg(source, records.error()));
        return std::nullopt;
    }
    const QStringList header = records->isEmpty() ? QStringList() : records->constFirst().fields;
    const qsizetype nameColumn = header.indexOf(configurationColumn);
    if (const Result<void> checked = checkHeader(header, nameColumn); !checked)
        return refuseHeader(checked.error());

    QList<ImportRow> rows;
    QSet<QString> seen;
    for (qsizetype index = 1; index < records->size(); ++index) {
        const CliText::CsvRecord &record = records->at(index);
        ImportRow row;
        row.line = record.line;
        row.name = record.fields.value(nameColumn);
        if (record.fields.size() != header.size())
            return refuse(
                row.line, row.name,
                QStringLiteral("%1 fields where the header has %2.").arg(record.fields.size()).arg(header.size()));
        if (seen.contains(row.name))
            return refuse(row.line, row.name, QStringLiteral("the configuration has a row already."));
        seen << row.name;
        if (const Result<void> planned = planImportRow(row, header, record.fields); !planned)
            return refuse(row.line, row.name, planned.error());
        rows << row;
    }
    return rows;
}

Result<void> CliApp::planImportRow(ImportRow &row, const QStringList &header, const QStringList &fields)
{
    if (row.name.isEmpty())
        return Result<void>::failure(
            m_context->text(Configurations::refusalMessage(Configurations::CreateResult::EmptyName)));
    if (!isPlainFileName(row.name))
        return Result<void>::failure(
            m_context->text(Configurations::refusalMessage(Configurations::CreateResult::CannotCreate)));
    row.create = !QFileInfo(m_context->projectDirOf(row.name)).isDir();
    row.values = ParGenValues::noFileDefaults();
    if (!row.create) {
        const QString parGen = m_context->projectDirOf(row.name) + QStringLiteral("/ParGen.xml");
        const Result<ParGenDocument::Loaded> loaded = ParGenDocument::load(parGen);
        if (!loaded)
            return Failure{loaded.error()};
        row.values = loaded->values;
    }
    for (qsizetype column = 0; column < header.size(); ++column) {
        if (header[column] == configurationColumn)
            continue;
        if (Result<void> applied = applyValue(row.values, header[column], fields[column]); !applied)
            return applied;
    }
    if (const std::optional<ParGenDocument::Check> failure = ParGenDocument::firstFailedCheck(row.values))
        return Failure{m_context->text(ParGenDocument::messageOf(*failure))};
    return Result<void>::success();
}

QString CliApp::importRefusal(const QString &source, int line, const QString &name, const QString &message)
{
    return QStringLiteral("%1 line %2 (%3): %4").arg(source).arg(line).arg(name, message);
}

bool CliApp::writeImport(const QString &source, const QList<ImportRow> &rows)
{
    // What was there before each write, to put back when a later one fails.
    struct Undo
    {
        QString parGen;
        std::optional<QByteArray> previous;
        QString createdFolder;
    };
    QList<Undo> undo;
    const auto rollBack = [&] {
        for (auto it = undo.crbegin(); it != undo.crend(); ++it) {
            if (!it->createdFolder.isEmpty())
                QDir(it->createdFolder).removeRecursively();
            else if (it->previous)
                (void)writeFileAtomically(it->parGen, *it->previous); // best effort: the import has failed and said so
            else
                QFile::remove(it->parGen);
        }
        return false;
    };

    m_context->createAppFolders();
    for (const ImportRow &row : rows) {
        const QString folder = m_context->projectDirOf(row.name);
        Undo step{folder + QStringLiteral("/ParGen.xml"), std::nullopt, QString()};
        if (row.create) {
            const Configurations::Creation creation = Configurations::create(m_context->projectsDir(), row.name);
            if (creation.result != Configurations::CreateResult::Created) {
                fail(importRefusal(source, row.line, row.name, creationRefusal(creation)));
                return rollBack();
            }
            step.createdFolder = folder;
        } else if (QFile previous(step.parGen); previous.open(QIODevice::ReadOnly)) {
            step.previous = previous.readAll();
        }
        undo << step;
        const Result<void> written = ParGenDocument::save(step.parGen, row.values);
        if (!written) {
            fail(importRefusal(source, row.line, row.name, written.error()));
            return rollBack();
        }
    }
    return true;
}

int CliApp::cmdCheck(QCommandLineParser &parser)
{
    const std::optional<QStringList> names = targetConfigurations(parser);
    if (!names)
        return Usage;
    const bool json = parser.isSet(QStringLiteral("json"));
    QJsonArray report;
    int status = Success;
    for (const QString &name : *names) {
        if (!openConfiguration(name)) {
            status = Failed;
            continue;
        }
        const Result<ParGenDocument::Loaded> loaded = ParGenDocument::load(m_context->parGenPath());
        if (!loaded) {
            status = fail(loaded.error());
            continue;
        }
        QList<NetworkAdvice::Warning> warnings;
        if (const std::optional<ParGenDocument::Check> failure = ParGenDocument::firstFailedCheck(loaded->values))
            warnings << NetworkAdvice::Warning{{}, m_context->text(ParGenDocument::messageOf(*failure))};
        warnings += NetworkAdvice::review(loaded->values);
        if (!warnings.isEmpty())
            status = Failed;

        QJsonArray entries;
        for (const NetworkAdvice::Warning &warning : std::as_const(warnings)) {
            entries.append(QJsonObject{{QStringLiteral("elements"), QJsonArray::fromStringList(warning.elements)},
                                       {QStringLiteral("reason"), warning.reason}});
            if (!json)
                m_out << name << ": " << (warning.elements.isEmpty() ? QString() : warning.elements.join(u',') + ": ")
                      << warning.reason << '\n';
        }
        report.append(QJsonObject{{QStringLiteral("configuration"), name}, {QStringLiteral("warnings"), entries}});
    }
    if (json)
        printJson(report);
    return status;
}
