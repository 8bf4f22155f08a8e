#include "Fixtures.h"

#include "context/Settings.h"
#include "image/BankFile.h"
#include "lang/ULanguage.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace Fixtures {
namespace {

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "benchmark fixture: %s\n", qPrintable(what));
    std::exit(1);
}

// Windows-1252 bytes: accented letters as translations have them.
const char *const words[] = {"Configurazione",
                             "parametri",
                             "comunicazione",
                             "velocit\xE0",
                             "indirizzo",
                             "dispositivo",
                             "aggiornamento",
                             "lingua",
                             "propriet\xE0",
                             "seriale",
                             "\xC9tat",
                             "donn\xE9"
                             "es",
                             "Schnittstelle",
                             "Ger\xE4t",
                             "\xFC"
                             "bernehmen"};

} // namespace

QByteArray fullLanguageFile()
{
    QByteArray bytes = "; Talvero language file\r\n";
    const int wordCount = int(std::size(words));
    for (int index = 0; index < StringTable::Size; ++index) {
        bytes += "STR" + QByteArray::number(index) + " =";
        for (int word = 0; word < 2 + index % 5; ++word) {
            if (word > 0)
                bytes += ' ';
            bytes += words[(index * 7 + word * 3) % wordCount];
        }
        if (index % 10 == 0)
            bytes += " /#/ checked";
        bytes += "\r\n";
    }
    return bytes;
}

ParGenValues sampleParameters()
{
    ParGenValues values;
    values.ip1 = QStringLiteral("10");
    values.ip2 = QStringLiteral("20");
    values.ip3 = QStringLiteral("30");
    values.ip4 = QStringLiteral("40");
    values.gatewayEnabled = true;
    values.stationName = QStringLiteral("line-3-gateway");
    values.bytesIn = QStringLiteral("256");
    values.bytesOut = QStringLiteral("128");
    values.baudRate = 9;
    values.slaveId = QStringLiteral("17");
    return values;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(path));
}

void makePath(const QString &path)
{
    if (!QDir().mkpath(path))
        fail(QStringLiteral("cannot create %1").arg(path));
}

void createConfigurations(const QString &projectsDir, int count)
{
    for (int i = 0; i < count; ++i)
        makePath(projectsDir + QStringLiteral("/Plant %1 line %2/bin").arg(i / 10).arg(i % 10));
}

void createLanguageFiles(const QString &languageDir, int count)
{
    makePath(languageDir);
    for (int i = 0; i < count; ++i)
        writeFile(languageDir + QStringLiteral("/Language %1.lng").arg(i, 3, 10, QLatin1Char('0')), "STR0 =x\r\n");
}

void createApplicationFolder(const QString &appDir)
{
    for (const char *folder : {"MASTER", "LANGUAGE"})
        makePath(appDir + u'/' + QLatin1String(folder));
    createConfigurations(appDir + QStringLiteral("/PROJECTS"), 20);
    const QString project = appDir + QStringLiteral("/PROJECTS/Plant 0 line 3");
    if (!ParGenDocument::save(project + QStringLiteral("/ParGen.xml"), sampleParameters()))
        fail(QStringLiteral("cannot write the parameter document"));
    const Result<void> saved =
        buildAndSaveBankFile(project + QStringLiteral("/ParGen.xml"), project + QStringLiteral("/bin/bank.bin"));
    if (!saved)
        fail(saved.error());
    writeFile(appDir + QStringLiteral("/LANGUAGE/Italiano.lng"), fullLanguageFile());
    writeFile(appDir + QStringLiteral("/LANGUAGE/English.lng"), "; English\r\n");

    Settings settings;
    settings.projectName = QStringLiteral("Plant 0 line 3");
    settings.language = QStringLiteral("Italiano");
    if (!SettingsFile::write(appDir + QStringLiteral("/Talvero.xml"), settings))
        fail(QStringLiteral("cannot write the settings"));
}

} // namespace Fixtures
