#pragma once

#include "params/ParGenDocument.h"

#include <QByteArray>
#include <QString>

// Realistic application folders for the benchmarks, written once per run.
namespace Fixtures {

constexpr int configurationCount = 10000;
constexpr int languageFileCount = 500;

// A translation of every entry of the string table, as a translator's
// workstation writes it: Windows-1252, CR LF, remarks on some lines.
QByteArray fullLanguageFile();

// Parameters a user would have entered.
ParGenValues sampleParameters();

// Writes the bytes to `path`; aborts the benchmark on failure.
void writeFile(const QString &path, const QByteArray &bytes);
void makePath(const QString &path);

// `count` configuration folders, each with its bin folder, under `projectsDir`.
void createConfigurations(const QString &projectsDir, int count);
// `count` small language files in `languageDir`.
void createLanguageFiles(const QString &languageDir, int count);

// A whole application folder as a user's looks after some use: settings naming
// an active configuration and a language with a full language file, the
// configuration's parameter document and bank.bin, and a few other configurations.
void createApplicationFolder(const QString &appDir);

} // namespace Fixtures
