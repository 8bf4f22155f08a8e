#include "UpdateCommand.h"

#include <QDir>

namespace UpdateCommand {

namespace {

QString quoted(const QString &path) { return u'"' + QDir::toNativeSeparators(path) + u'"'; }

QLatin1String token(bool chosen, const char *name) { return QLatin1String(chosen ? name : "NO "); }

} // namespace

QString program(const QString &appDir) { return QDir::toNativeSeparators(appDir + u'/' + updaterName); }

QString parameters(const QString &address, const Options &options, const QString &masterDir,
                   const QString &bankPath)
{
    return address + QLatin1String(" 2007 ") + token(options.firmware, "FW ")
           + token(options.readFirmware, "FR ") + token(options.project, "PW ") + token(options.readProject, "PR ")
           + quoted(masterDir + u'/' + firmwareName) + u' ' + quoted(bankPath);
}

} // namespace UpdateCommand
