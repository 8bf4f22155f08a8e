#include "ProgramLauncher.h"

#include "common/ShownText.h"

#include <QDir>

Q_LOGGING_CATEGORY(lcLauncher, "talvero.update.launcher", QtWarningMsg)

ProgramParameters &ProgramParameters::add(const QString &text)
{
    m_parts.append({text, false});
    return *this;
}

ProgramParameters &ProgramParameters::addPath(const QString &path)
{
    m_parts.append({QDir::toNativeSeparators(path), true});
    return *this;
}

QString ProgramParameters::text() const
{
    QStringList texts;
    for (const Part &part : m_parts)
        texts << (part.isPath ? u'"' + part.value + u'"' : part.value);
    return texts.join(u' ');
}

QStringList ProgramParameters::arguments(const std::function<QString(const QString &)> &mapPath) const
{
    QStringList list;
    for (const Part &part : m_parts)
        list << (part.isPath && mapPath ? mapPath(part.value) : part.value);
    return list;
}

bool ProgramParameters::operator==(const ProgramParameters &other) const { return m_parts == other.m_parts; }

QString ProgramLauncher::notStartedMessage(const QString &program, const QString &error)
{
    const QString message = shownText("%1 could not be started.").arg(QDir::toNativeSeparators(program));
    return error.isEmpty() ? message : message + u' ' + error;
}
