#pragma once

#include "common/AtomicFile.h"
#include "context/Settings.h"
#include "gsdml/GsdmlWriter.h"
#include "image/BankFile.h"
#include "image/BankImage.h"
#include "params/ParGenDocument.h"

#include <QList>
#include <functional>
#include <utility>

// Every file the application writes, by the function that writes it. Each gets
// the target path and reports the outcome; shared by the fault tests and the
// writer process they kill.
namespace Writers {

using Writer = std::function<Result<void>(const QString &path)>;

inline QList<std::pair<const char *, Writer>> all()
{
    Settings settings;
    settings.projectName = QStringLiteral("Plant A");
    ParGenValues values;
    values.stationName = QStringLiteral("line-2");
    return {
        {"Talvero.xml", [settings](const QString &path) { return SettingsFile::write(path, settings); }},
        {"ParGen.xml", [values](const QString &path) { return ParGenDocument::save(path, values); }},
        {"bank.bin", [](const QString &path) { return Save_Bank_File(path, Serialize_Image(Reset_Parameters())); }},
        // Without a parameter document the GSDML file takes its defaults.
        {"GSDML", [](const QString &path) { return GsdmlWriter::Write_GSDML(path, QString()); }},
    };
}

inline Writer find(const QString &name)
{
    for (const auto &[writerName, writer] : all()) {
        if (name == QLatin1String(writerName))
            return writer;
    }
    return {};
}

} // namespace Writers
