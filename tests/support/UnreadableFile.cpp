#include "UnreadableFile.h"

#include "TestApp.h"
#include "common/XmlValues.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <memory>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace UnreadableFile {

namespace {

const QString notRegular = QStringLiteral("not a regular file");

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool bindSocket(const QString &path)
{
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::WorldAccessOption);
    if (!server->listen(path))
        return false;
    TestUi::keepUntilTestEnd(std::move(server));
    return true;
}

} // namespace

QStringList kinds()
{
    return {QStringLiteral("folder"),
#ifdef Q_OS_UNIX
            // Windows has no FIFO or socket in the file system, and QFile::link
            // makes a shortcut there, an ordinary file.
            QStringLiteral("FIFO"), QStringLiteral("socket"), QStringLiteral("dangling symbolic link"),
#endif
            QStringLiteral("too large"), QStringLiteral("malformed"), QStringLiteral("root of another name")};
}

QString make(const QString &kind, const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    bool made = false;
    QString reason;
    if (kind == QLatin1String("folder")) {
        made = QDir().mkpath(path);
        reason = notRegular;
    } else if (kind == QLatin1String("FIFO")) {
#ifdef Q_OS_UNIX
        made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#endif
        reason = notRegular;
    } else if (kind == QLatin1String("socket")) {
        made = bindSocket(path);
        reason = notRegular;
    } else if (kind == QLatin1String("dangling symbolic link")) {
        made = QFile::link(path + QStringLiteral(".gone"), path);
        reason = notRegular;
    } else if (kind == QLatin1String("too large")) {
        QFile file(path);
        made = file.open(QIODevice::WriteOnly) && file.resize(XmlValues::maxFileSize + 1);
        reason = QStringLiteral("The file is larger than %1 bytes.").arg(XmlValues::maxFileSize);
    } else if (kind == QLatin1String("malformed")) {
        made = writeFile(path, "<Par_Gen><PROFINET_IP1>10</PROFINET_IP2></Par_Gen>");
        reason = QStringLiteral("XML error at line 1, column 40: ");
    } else if (kind == QLatin1String("root of another name")) {
        made = writeFile(path, "<Other><PROFINET_IP1>10</PROFINET_IP1></Other>");
        reason = QStringLiteral("the root element is Other, not Par_Gen");
    }
    if (!made)
        TestUi::fail(QStringLiteral("could not make a %1 at %2").arg(kind, path));
    return reason;
}

} // namespace UnreadableFile
