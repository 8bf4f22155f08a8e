// The core operations, each beside its floor: the least any implementation must
// do for the same result (read the bytes, list the folder, write the bytes).
// Prints every pair as a ratio of median wall-clock times and exits non-zero
// when one misses its target.
//   QT_QPA_PLATFORM=offscreen talvero-bench [--benchmark_... options]
#include "Fixtures.h"

#include "common/Prompter.h"
#include "context/AppContext.h"
#include "gsdml/GsdmlWriter.h"
#include "image/BankFile.h"
#include "lang/ULanguage.h"
#include "options/LanguageFiles.h"
#include "params/ParGenDocument.h"
#include "shell/Configurations.h"
#include "shell/UOpenConf.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <map>
#include <memory>

namespace {

struct Paths
{
    QString root;
    QString languageDir;      // the full language file
    QString manyLanguagesDir; // 500 language files
    QString projectsDir;      // 10,000 configurations
    QString parGen;
    QString bank;
    QString gsdml;
    QString floorTarget; // where the floors write
};

Paths paths;
std::unique_ptr<AppContext> context;
QtPrompter prompter;

void prepare(const QString &root)
{
    paths.root = root;
    paths.languageDir = root + QStringLiteral("/LANGUAGE");
    paths.manyLanguagesDir = root + QStringLiteral("/MANY_LANGUAGES");
    paths.projectsDir = root + QStringLiteral("/PROJECTS");
    const QString project = paths.projectsDir + QStringLiteral("/Plant 0 line 3");
    paths.parGen = project + QStringLiteral("/ParGen.xml");
    paths.bank = project + QStringLiteral("/bin/bank.bin");
    paths.gsdml = root + QStringLiteral("/GSDML-V2.31-Norvane-GX40215.xml");
    paths.floorTarget = root + QStringLiteral("/floor.bin");

    Fixtures::makePath(paths.languageDir);
    Fixtures::writeFile(paths.languageDir + QStringLiteral("/Full.lng"), Fixtures::fullLanguageFile());
    Fixtures::createLanguageFiles(paths.manyLanguagesDir, Fixtures::languageFileCount);
    Fixtures::createConfigurations(paths.projectsDir, Fixtures::configurationCount);
    if (!ParGenDocument::save(paths.parGen, Fixtures::sampleParameters()))
        std::abort();
    context = std::make_unique<AppContext>(root);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

void saveWithQSaveFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        std::abort();
}

// The names in a folder as the system lists them, nothing else looked at.
QStringList bareListing(const QString &path)
{
    QStringList names;
    DIR *dir = opendir(QFile::encodeName(path).constData());
    if (!dir)
        std::abort();
    while (const dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        names.append(QFile::decodeName(name));
    }
    closedir(dir);
    return names;
}

void languageTable(benchmark::State &state)
{
    for (auto _ : state) {
        StringTable table;
        QString language = QStringLiteral("Full");
        Load_Language(table, language, paths.languageDir);
        benchmark::DoNotOptimize(table.count());
    }
}

void languageTableFloor(benchmark::State &state)
{
    const QString path = paths.languageDir + QStringLiteral("/Full.lng");
    for (auto _ : state) {
        const QStringList lines = QString::fromLatin1(readAll(path)).split(u'\n');
        benchmark::DoNotOptimize(lines.size());
    }
}

void readParGen(benchmark::State &state)
{
    for (auto _ : state) {
        const Result<ParGenDocument::Loaded> result = ParGenDocument::load(paths.parGen);
        if (!result || !result->fileExists) {
            state.SkipWithError("the parameter document was not read");
            break;
        }
        benchmark::DoNotOptimize(result->values.slaveId.size());
    }
}

void readParGenFloor(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(paths.parGen).size());
}

void saveBank(benchmark::State &state)
{
    for (auto _ : state) {
        if (const Result<void> saved = buildAndSaveBankFile(paths.parGen, paths.bank); !saved)
            state.SkipWithError(qPrintable(saved.error()));
    }
}

void saveBankFloor(benchmark::State &state)
{
    const QByteArray image = *Build_Image(paths.parGen);
    for (auto _ : state)
        saveWithQSaveFile(paths.floorTarget, image);
}

void writeGsdml(benchmark::State &state)
{
    for (auto _ : state) {
        const Result<void> result = GsdmlWriter::Write_GSDML(paths.gsdml, paths.parGen);
        if (!result)
            state.SkipWithError(qPrintable(result.error()));
    }
}

void writeGsdmlFloor(benchmark::State &state)
{
    const QByteArray document = GsdmlWriter::render(GsdmlWriter::Load_GSDML_Param(paths.parGen));
    for (auto _ : state)
        saveWithQSaveFile(paths.floorTarget, document);
}

void listConfigurations(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Configurations::Load_Existing_Configuration(paths.projectsDir).size());
}

void listProjectsFloor(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareListing(paths.projectsDir).size());
}

void listLanguages(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LanguageFiles::list(paths.manyLanguagesDir).size());
}

void listLanguagesFloor(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareListing(paths.manyLanguagesDir).size());
}

// The Open Configuration dialog opened and painted with every configuration
// listed, the folders as at its last opening.
void openConfiguration(benchmark::State &state)
{
    TFOpenConf dialog(*context, prompter);
    for (auto _ : state) {
        dialog.show();
        QCoreApplication::processEvents();
        dialog.hide();
    }
}

// The same with a configuration added or removed since the last opening.
void openChangedConfiguration(benchmark::State &state)
{
    TFOpenConf dialog(*context, prompter);
    QDir projects(paths.projectsDir);
    const QString added = QStringLiteral("Plant added");
    for (auto _ : state) {
        state.PauseTiming();
        if (!projects.mkdir(added))
            projects.rmdir(added);
        state.ResumeTiming();
        dialog.show();
        QCoreApplication::processEvents();
        dialog.hide();
    }
    projects.rmdir(added);
}

struct Pair
{
    const char *operation;
    const char *product;
    const char *floor;
    double target;
};

const Pair pairs[] = {
    {"string table from a full language file", "language_table", "language_table/floor", 3},
    {"reading ParGen.xml", "read_pargen", "read_pargen/floor", 3},
    {"building and saving bank.bin", "save_bank", "save_bank/floor", 3},
    {"writing the GSDML file", "write_gsdml", "write_gsdml/floor", 3},
    {"listing 10,000 configurations", "list_configurations", "list_projects/floor", 3},
    {"listing 500 language files", "list_languages", "list_languages/floor", 3},
    {"Open Configuration over 10,000 folders", "open_configuration", "list_projects/floor", 3},
    {"  the same after a folder was added", "open_changed_configuration", "list_projects/floor", 3},
};

void registerBenchmarks()
{
    const std::pair<const char *, void (*)(benchmark::State &)> benchmarks[] = {
        {"language_table", languageTable},
        {"language_table/floor", languageTableFloor},
        {"read_pargen", readParGen},
        {"read_pargen/floor", readParGenFloor},
        {"save_bank", saveBank},
        {"save_bank/floor", saveBankFloor},
        {"write_gsdml", writeGsdml},
        {"write_gsdml/floor", writeGsdmlFloor},
        {"list_configurations", listConfigurations},
        {"list_projects/floor", listProjectsFloor},
        {"list_languages", listLanguages},
        {"list_languages/floor", listLanguagesFloor},
        {"open_configuration", openConfiguration},
        {"open_changed_configuration", openChangedConfiguration},
    };
    for (const auto &[name, function] : benchmarks)
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMicrosecond)->UseRealTime();
}

// Shows the usual table and keeps each benchmark's median wall-clock time.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                m_failed = true;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                m_samples[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }

    bool failed() const { return m_failed; }

    // The median aggregate where there are repetitions, else the median sample.
    double median(const std::string &name) const
    {
        if (const auto found = m_medians.find(name); found != m_medians.end())
            return found->second;
        const auto samples = m_samples.find(name);
        if (samples == m_samples.end() || samples->second.empty())
            return 0;
        std::vector<double> sorted = samples->second;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }

private:
    std::map<std::string, double> m_medians;
    std::map<std::string, std::vector<double>> m_samples;
    bool m_failed = false;
};

bool printRatios(const MedianReporter &reporter)
{
    bool allMet = true;
    std::printf("\n%-42s %12s %12s %7s %7s\n", "operation (median wall clock)", "product us", "floor us", "ratio",
                "target");
    for (const Pair &pair : pairs) {
        const double product = reporter.median(pair.product);
        const double floor = reporter.median(pair.floor);
        if (product <= 0 || floor <= 0)
            continue; // filtered out
        const double ratio = product / floor;
        const bool met = ratio <= pair.target;
        allMet = allMet && met;
        std::printf("%-42s %12.1f %12.1f %7.2f %5s%.0f %s\n", pair.operation, product, floor, ratio, "<= ", pair.target,
                    met ? "" : "MISSED");
    }
    return allMet;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    std::printf("Preparing %d configurations and %d language files in %s\n", Fixtures::configurationCount,
                Fixtures::languageFileCount, qPrintable(root.path()));
    std::fflush(stdout);
    prepare(root.path());
    registerBenchmarks();

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const bool allMet = printRatios(reporter);
    context.reset();
    return reporter.failed() || !allMet ? 1 : 0;
}
