#include "CliApp.h"

#include "context/AppContext.h"
#include "common/XmlValues.h"
#include "params/ParGenDocument.h"
#include "shell/Configurations.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

// The entries of a list as a user may write them.
QString choices(const QStringList &entries)
{
    return QStringLiteral("%1 or 0 to %2").arg(entries.join(QLatin1String(", "))).arg(entries.size() - 1);
}

} // namespace

int CliApp::cmdNew(QCommandLineParser &parser)
{
    const QString name = parser.positionalArguments().constFirst();
    // The configurator creates its folders when it starts.
    m_context->createAppFolders();
    const auto result = Configurations::create(m_context->projectsDir(), name);
    if (result != Configurations::CreateResult::Created)
        return fail(m_context->text(static_cast<int>(result)));
    m_out << shown(m_context->projectDirOf(name)) << '\n';
    return Success;
}

int CliApp::cmdList(QCommandLineParser &)
{
    for (const QString &name : Configurations::Load_Existing_Configuration(m_context->projectsDir()))
        m_out << name << '\n';
    return Success;
}

int CliApp::cmdShow(QCommandLineParser &parser)
{
    if (!openConfiguration(parser.positionalArguments().constFirst()))
        return Failed;
    const ParGenDocument::LoadResult loaded = ParGenDocument::load(m_context->parGenPath());
    if (loaded.status == ParGenDocument::LoadResult::Status::Failed)
        return fail(QStringLiteral("%1: %2").arg(shown(m_context->parGenPath()), loaded.error));
    for (const ParGenDocument::Element &element : ParGenDocument::elements())
        m_out << element.name << '=' << ParGenDocument::text(loaded.values, element) << '\n';
    return Success;
}

int CliApp::cmdSet(QCommandLineParser &parser)
{
    QStringList arguments = parser.positionalArguments();
    const QString name = arguments.takeFirst();
    for (const QString &assignment : std::as_const(arguments)) {
        if (!assignment.contains(u'='))
            return usage(QStringLiteral("%1 is no ELEMENT=VALUE assignment").arg(assignment));
    }
    if (!openConfiguration(name))
        return Failed;

    const ParGenDocument::LoadResult loaded = ParGenDocument::load(m_context->parGenPath());
    if (loaded.status == ParGenDocument::LoadResult::Status::Failed)
        return fail(QStringLiteral("%1: %2").arg(shown(m_context->parGenPath()), loaded.error));
    ParGenValues values = loaded.values;
    for (const QString &assignment : std::as_const(arguments)) {
        if (const int status = applyAssignment(values, assignment); status != Success)
            return status;
    }

    if (const std::optional<int> failure = ParGenDocument::firstFailedCheck(values))
        return fail(m_context->text(*failure));
    const WriteResult written = ParGenDocument::save(m_context->parGenPath(), values);
    if (!written)
        return fail(QStringLiteral("%1: %2").arg(shown(m_context->parGenPath()), written.error));
    m_out << shown(m_context->parGenPath()) << '\n';
    return Success;
}

int CliApp::applyAssignment(ParGenValues &values, const QString &assignment)
{
    const qsizetype equals = assignment.indexOf(u'=');
    const QString name = assignment.left(equals);
    const QString value = assignment.mid(equals + 1);
    const ParGenDocument::Element *element = ParGenDocument::findElement(name);
    if (!element)
        return fail(QStringLiteral("%1 is no element of the parameter document.").arg(name));
    if (!isXmlText(value))
        return fail(QStringLiteral("%1 cannot hold that value: it has a character that XML cannot hold.").arg(name));
    const std::optional<QString> stored = ParGenDocument::storedText(*element, value);
    if (stored) {
        ParGenDocument::setText(values, *element, *stored);
        return Success;
    }
    if (element->list)
        return fail(QStringLiteral("%1 cannot hold \"%2\": it takes %3.").arg(name, value, choices(*element->list)));
    if (std::holds_alternative<std::monostate>(element->field))
        return fail(QStringLiteral("%1 cannot be set: it is always %2.").arg(name, ParGenDocument::fixedPort));
    return fail(QStringLiteral("%1 cannot hold \"%2\": it takes 1 or 0.").arg(name, value));
}
