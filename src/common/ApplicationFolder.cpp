#include "ApplicationFolder.h"

#include "AtomicFile.h"
#include "BoundedRead.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace ApplicationFolder {

namespace {

bool occupied(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool copyFile(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const Result<QByteArray> bytes = readBounded(source, maxShippedFileBytes);
    if (!bytes || bytes->size() > maxShippedFileBytes)
        return false;
    return writeFileAtomically(to, *bytes).ok();
}

} // namespace

Choice choose(const QString &commandLine, const QString &environment, const QString &programDir)
{
    if (!commandLine.isEmpty())
        return {commandLine, Source::CommandLine};
    if (!environment.isEmpty())
        return {environment, Source::Environment};
    if (isPortable(programDir))
        return {programDir, Source::ProgramFolder};
    return {userDataFolder(), Source::UserData};
}

Choice forThisProgram(const QString &commandLine)
{
    return choose(commandLine, qEnvironmentVariable(environmentVariable), QCoreApplication::applicationDirPath());
}

bool isPortable(const QString &programDir) { return QFileInfo(QDir(programDir).filePath(portableMarker)).isFile(); }

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1String("/Talvero");
}

QString shippedLanguagesFolder(const QString &programDir)
{
    if (isPortable(programDir))
        return programDir + QLatin1String("/LANGUAGE");
    return QDir::cleanPath(programDir + QLatin1String("/" TALVERO_SHIPPED_LANGUAGES_FROM_BIN));
}

QStringList addMissingFiles(const QString &fromDir, const QString &toDir)
{
    const QDir from(fromDir);
    QStringList copied;
    if (!from.exists() || QFileInfo(fromDir).canonicalFilePath() == QFileInfo(toDir).canonicalFilePath())
        return copied;
    const QStringList names = from.entryList(QDir::Files | QDir::Readable, QDir::Name);
    if (names.isEmpty() || !QDir().mkpath(toDir))
        return copied;
    for (const QString &name : names) {
        const QString target = toDir + u'/' + name;
        if (!occupied(target) && copyFile(from.filePath(name), target))
            copied.append(name);
    }
    return copied;
}

void addShippedLanguages(const QString &appDir, const QString &programDir)
{
    if (QFileInfo(appDir).isDir())
        addMissingFiles(shippedLanguagesFolder(programDir), appDir + QLatin1String("/LANGUAGE"));
}

} // namespace ApplicationFolder
