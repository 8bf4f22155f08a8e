#include "CliSession.h"

#include "common/ApplicationFolder.h"
#include "common/BoundedRead.h"
#include "context/AppContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTextStream>

#include <cstdio>

CliSession::CliSession(QTextStream &out, QTextStream &err, const QString &appDir)
    : m_out(out)
    , m_err(err)
    , m_appDir(appDir)
{ }

CliSession::~CliSession() = default;

bool CliSession::openApplicationFolder()
{
    const QFileInfo folder(m_appDir);
    if (!folder.isDir()) {
        const QString message = folder.exists() ? QStringLiteral("The application folder %1 is a file, not a folder.")
                                                : QStringLiteral("The application folder %1 does not exist.");
        fail(message.arg(shown(m_appDir)));
        return false;
    }
    // The same start as the configurator's; only the shipped languages that are
    // missing are written.
    ApplicationFolder::addShippedLanguages(m_appDir, QCoreApplication::applicationDirPath());
    m_context = std::make_unique<AppContext>(QDir(m_appDir).absolutePath());
    m_context->settings() = SettingsFile::read(m_context->settingsPath());
    Load_Language(m_context->strings(), m_context->settings().language, m_context->languageDir());
    return true;
}

int CliSession::fail(const QString &message)
{
    m_err << message << '\n';
    return Cli::Failed;
}

int CliSession::usage(const QString &message)
{
    m_err << "talvero-cli: " << message << "\nTry 'talvero-cli --help'.\n";
    return Cli::Usage;
}

void CliSession::printJson(const QJsonValue &value)
{
    const QByteArray text = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented)
                                            : QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented);
    m_out << QString::fromUtf8(text);
}

QString CliSession::shown(const QString &path) { return QDir::toNativeSeparators(path); }

QString CliSession::inputName(const QString &path)
{
    return path == QLatin1String("-") ? QStringLiteral("standard input") : shown(path);
}

std::optional<QByteArray> CliSession::readInput(const QString &path, qint64 limit, const QString &tooLargeFor)
{
    QFile file;
    if (path == QLatin1String("-")) {
        if (!file.open(stdin, QIODevice::ReadOnly)) {
            fail(QStringLiteral("standard input: %1").arg(file.errorString()));
            return std::nullopt;
        }
    } else {
        const QFileInfo info(path);
        if (!info.exists() || info.isDir()) {
            fail(shown(path) + (info.exists() ? QStringLiteral(": Is a folder") : QStringLiteral(": No such file")));
            return std::nullopt;
        }
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("%1: %2").arg(shown(path), file.errorString()));
            return std::nullopt;
        }
    }
    const Result<QByteArray> bytes = readBounded(file, limit);
    if (!bytes) {
        fail(QStringLiteral("%1: %2").arg(inputName(path), bytes.error()));
        return std::nullopt;
    }
    if (bytes->size() > limit) {
        fail(QStringLiteral("%1: more than %2 bytes, far too large for %3.")
                 .arg(inputName(path))
                 .arg(limit)
                 .arg(tooLargeFor));
        return std::nullopt;
    }
    return *bytes;
}
