#include "ProgramCopy.h"

#include "TestApp.h"
#include "common/ApplicationFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ProgramCopy::installedCopyUntestable()
{
#ifdef Q_OS_WIN
    return QStringLiteral("an installed copy would use the real per-user folder on Windows");
#else
    return QString();
#endif
}

ProgramCopy::ProgramCopy(const TestAppDir &root, const QString &builtProgram, bool portable)
    : bin(root.filePath(QStringLiteral("bin")))
    , program(bin + u'/' + QFileInfo(builtProgram).fileName())
    , environment(QProcessEnvironment::systemEnvironment())
{
    if (!portable && !installedCopyUntestable().isEmpty())
        TestUi::fail(installedCopyUntestable());
    if (!QDir().mkpath(bin) || !QFile::copy(builtProgram, program))
        TestUi::fail(QStringLiteral("cannot copy the program under test"));
    if (portable)
        root.write(QStringLiteral("bin/") + ApplicationFolder::portableMarker, "portable");
    environment.remove(QLatin1String(ApplicationFolder::environmentVariable));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
}

QString ProgramCopy::userDataFolder() const
{
    return environment.value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/Talvero");
}

void ProgramCopy::ship(const QString &name, const QByteArray &bytes) const
{
    const QString shipped = ApplicationFolder::shippedLanguagesFolder(bin);
    QFile file(shipped + u'/' + name);
    if (!QDir().mkpath(shipped) || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        TestUi::fail(QStringLiteral("cannot write a shipped language fixture"));
}
