#include "UpdateCommand.h"

#include "IpAddress.h"

#include <QDir>

namespace UpdateCommand {

namespace {

QString token(bool chosen, const char *name) { return QLatin1String(chosen ? name : "NO"); }

} // namespace

QString program(const QString &appDir) { return QDir::toNativeSeparators(appDir + u'/' + updaterName); }

QString firmwarePath(const QString &masterDir) { return masterDir + u'/' + firmwareName; }

ProgramParameters parameters(const QString &address, const Options &options, const QString &masterDir,
                             const QString &bankPath)
{
    // The updater may read "011" as octal; it gets what the ping used.
    return ProgramParameters()
        .add(canonicalIpv4(address))
        .add(QStringLiteral("2007"))
        .add(token(options.firmware, "FW"))
        .add(token(options.readFirmware, "FR"))
        .add(token(options.project, "PW"))
        .add(token(options.readProject, "PR"))
        .addPath(firmwarePath(masterDir))
        .addPath(bankPath);
}

} // namespace UpdateCommand
