#pragma once

#include "ProgramLauncher.h"

#include <QString>

// The command that hands the address, the chosen options, the firmware image and
// the configuration image to the device updater.
namespace UpdateCommand {

inline const QString updaterName = QStringLiteral("TCP_40215_Update.exe");
inline const QString firmwareName = QStringLiteral("sim40215.sim");

struct Options
{
    bool firmware = true;     // FW
    bool readFirmware = true; // FR
    bool project = true;      // PW
    bool readProject = true;  // PR
};

// The updater in the application folder, with native separators.
QString program(const QString &appDir);
// The firmware image the updater is handed.
QString firmwarePath(const QString &masterDir);

// The address (a numeric one in its canonical decimal form), "2007", four tokens ("NO" for an option not chosen)
// and the two image paths with native separators; as one text, the parts
// separated by a blank and the paths between double quotes.
ProgramParameters parameters(const QString &address, const Options &options, const QString &masterDir,
                             const QString &bankPath);

} // namespace UpdateCommand
