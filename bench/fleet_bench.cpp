// talvero-cli on a fleet: import of 1,000 gateways, then image --all and gsdml
// --all, each beside its floor: writing the same files (the folders, then each
// file through QSaveFile) in the same run. Medians of interleaved repetitions;
// exits non-zero when the whole misses three times its floor.
//   talvero-fleet-bench [REPETITIONS]
#include "Fixtures.h"

#include "gsdml/GsdmlWriter.h"
#include "image/BankFile.h"
#include "params/ParGenDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int gateways = 1000;
constexpr double target = 3.0;
const QString gsdmlName = QStringLiteral("GSDML-V2.31-Norvane-GX40215-20240305.xml");

QString nameOf(int index) { return QStringLiteral("Line %1").arg(index, 4, 10, QLatin1Char('0')); }

ParGenValues valuesOf(int index)
{
    ParGenValues values = Fixtures::sampleParameters();
    values.ip4 = QString::number(1 + index % 250);
    values.stationName = QStringLiteral("gw-%1").arg(index);
    return values;
}

QByteArray fleetCsv()
{
    QStringList header{QStringLiteral("configuration")};
    for (const ParGenDocument::Element &element : ParGenDocument::elements())
        header << element.name;
    QString csv = header.join(u',') + QLatin1String("\r\n");
    for (int index = 0; index < gateways; ++index) {
        QStringList row{nameOf(index)};
        const ParGenValues values = valuesOf(index);
        for (const ParGenDocument::Element &element : ParGenDocument::elements())
            row << ParGenDocument::text(values, element);
        csv += row.join(u',') + QLatin1String("\r\n");
    }
    return csv.toUtf8();
}

void save(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        std::abort();
}

void cli(const QString &appDir, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral(TALVERO_CLI), QStringList{QStringLiteral("--app-dir"), appDir} + arguments);
    if (!process.waitForFinished(600 * 1000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        std::fprintf(stderr, "talvero-cli %s failed: %s\n", qPrintable(arguments.join(u' ')),
                     process.readAllStandardError().constData());
        std::exit(2);
    }
}

double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Step
{
    const char *name;
    std::vector<double> product;
    std::vector<double> floor;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QByteArray csv = fleetCsv();
    // What the floor writes: the very bytes the tool writes.
    std::vector<QByteArray> documents, images, descriptions;
    QTemporaryDir scratch;
    const QString scratchDocument = scratch.filePath(QStringLiteral("ParGen.xml"));
    for (int index = 0; index < gateways; ++index) {
        const ParGenValues values = valuesOf(index);
        const QByteArray document = ParGenDocument::toXml(values);
        documents.push_back(document);
        save(scratchDocument, document);
        images.push_back(Build_Image(scratchDocument).value());
        descriptions.push_back(GsdmlWriter::render(GsdmlWriter::valuesFromXml(document)));
    }

    Step steps[] = {{"import of 1,000 gateways", {}, {}}, {"image --all", {}, {}}, {"gsdml --all", {}, {}}};
    for (int run = 0; run < repetitions; ++run) {
        QTemporaryDir product, floor;
        const QString csvPath = product.filePath(QStringLiteral("fleet.csv"));
        save(csvPath, csv);
        const QString projects = floor.filePath(QStringLiteral("PROJECTS"));
        const auto folder = [&](int index) { return projects + u'/' + nameOf(index); };

        steps[0].product.push_back(millisecondsOf([&] { cli(product.path(), {QStringLiteral("import"), csvPath}); }));
        steps[0].floor.push_back(millisecondsOf([&] {
            for (int index = 0; index < gateways; ++index) {
                if (!QDir().mkpath(folder(index) + QStringLiteral("/bin")))
                    std::abort();
                save(folder(index) + QStringLiteral("/ParGen.xml"), documents[index]);
            }
        }));
        steps[1].product.push_back(millisecondsOf([&] {
            cli(product.path(), {QStringLiteral("image"), QStringLiteral("--all")});
        }));
        steps[1].floor.push_back(millisecondsOf([&] {
            for (int index = 0; index < gateways; ++index)
                save(folder(index) + QStringLiteral("/bin/bank.bin"), images[index]);
        }));
        steps[2].product.push_back(millisecondsOf([&] {
            cli(product.path(),
                {QStringLiteral("gsdml"), QStringLiteral("--all"), QStringLiteral("--date"),
                 QStringLiteral("20240305")});
        }));
        steps[2].floor.push_back(millisecondsOf([&] {
            for (int index = 0; index < gateways; ++index)
                save(folder(index) + u'/' + gsdmlName, descriptions[index]);
        }));
    }

    double productTotal = 0, floorTotal = 0;
    std::printf("%-28s %12s %12s %7s\n", "talvero-cli", "product", "floor", "ratio");
    for (const Step &step : steps) {
        const double product = median(step.product), floor = median(step.floor);
        productTotal += product;
        floorTotal += floor;
        std::printf("%-28s %9.0f ms %9.0f ms %7.2f\n", step.name, product, floor, product / floor);
    }
    const double ratio = productTotal / floorTotal;
    std::printf("%-28s %9.0f ms %9.0f ms %7.2f (target <= %.0f)\n", "whole", productTotal, floorTotal, ratio, target);
    return ratio <= target ? 0 : 1;
}
