#include "CliApp.h"
#include "CliText.h"

#include "common/XmlValues.h"
#include "context/AppContext.h"
#include "params/ParGenDocument.h"
#include "shell/Configurations.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>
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
    const Configurations::Creation creation = Configurations::create(m_context->projectsDir(), name);
    if (creation.result != Configurations::CreateResult::Created)
        return fail(creationRefusal(creation));
    m_out << shown(m_context->projectDirOf(name)) << '\n';
    return Success;
}

QString CliApp::creationRefusal(const Configurations::Creation &creation) const
{
    const QString text = m_context->text(Configurations::refusalMessage(creation.result));
    return creation.systemReason.isEmpty() ? text : QStringLiteral("%1: %2").arg(text, creation.systemReason);
}

int CliApp::cmdList(QCommandLineParser &parser)
{
    const QStringList names = Configurations::Load_Existing_Configuration(m_context->projectsDir());
    if (parser.isSet(QStringLiteral("json"))) {
        printJson(QJsonArray::fromStringList(names));
        return Success;
    }
    for (const QString &name : names)
        m_out << name << '\n';
    return Success;
}

int CliApp::cmdShow(QCommandLineParser &parser)
{
    if (!openConfiguration(parser.positionalArguments().constFirst()))
        return Failed;
    const Result<ParGenDocument::Loaded> loaded = ParGenDocument::load(m_context->parGenPath());
    if (!loaded)
        return fail(loaded.error());
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonObject object;
        for (const ParGenDocument::Element &element : ParGenDocument::elements())
            object.insert(element.name, ParGenDocument::text(loaded->values, element));
        printJson(object);
        return Success;
    }
    for (const ParGenDocument::Element &element : ParGenDocument::elements())
        m_out << element.name << '=' << CliText::escapeValue(ParGenDocument::text(loaded->values, element)) << '\n';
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

    const Result<ParGenDocument::Loaded> loaded = ParGenDocument::load(m_context->parGenPath());
    if (!loaded)
        return fail(loaded.error());
    ParGenValues values = loaded->values;
    for (const QString &assignment : std::as_const(arguments)) {
        if (const int status = applyAssignment(values, assignment); status != Success)
            return status;
    }

    if (const std::optional<ParGenDocument::Check> failure = ParGenDocument::firstFailedCheck(values))
        return fail(m_context->text(ParGenDocument::messageOf(*failure)));
    const Result<void> written = ParGenDocument::save(m_context->parGenPath(), values);
    if (!written)
        return fail(written.error());
    m_out << shown(m_context->parGenPath()) << '\n';
    return Success;
}

int CliApp::applyAssignment(ParGenValues &values, const QString &assignment)
{
    const qsizetype equals = assignment.indexOf(u'=');
    const QString name = assignment.left(equals);
    const std::optional<QString> value = CliText::unescapeValue(assignment.mid(equals + 1));
    if (!value)
        return fail(QStringLiteral("%1: \"%2\" holds a backslash that is none of the escapes \\\\, \\s, \\t, \\n, "
                                   "\\r, \\xHH.")
                        .arg(name, assignment.mid(equals + 1)));
    if (const Result<void> applied = applyValue(values, name, *value); !applied)
        return fail(applied.error());
    return Success;
}

Result<void> CliApp::applyValue(ParGenValues &values, const QString &name, const QString &value)
{
    const auto refuse = [](const QString &reason) { return Result<void>::failure(reason); };
    const ParGenDocument::Element *element = ParGenDocument::findElement(name);
    if (!element)
        return refuse(QStringLiteral("%1 is no element of the parameter document.").arg(name));
    if (!isXmlText(value))
        return refuse(QStringLiteral("%1 cannot hold that value: it has a character that XML cannot hold.").arg(name));
    const bool fixed = std::holds_alternative<std::monostate>(element->field);
    // The port is written back as show prints it; it is no setting.
    if (fixed && value == ParGenDocument::fixedPort)
        return Result<void>::success();
    if (fixed)
        return refuse(QStringLiteral("%1 cannot be set: it is always %2.").arg(name, ParGenDocument::fixedPort));
    const std::optional<QString> stored = ParGenDocument::storedText(*element, value);
    if (stored) {
        ParGenDocument::setText(values, *element, *stored);
        return Result<void>::success();
    }
    if (element->list)
        return refuse(QStringLiteral("%1 cannot hold \"%2\": it takes %3.").arg(name, value, choices(*element->list)));
    return refuse(QStringLiteral("%1 cannot hold \"%2\": it takes 1 or 0.").arg(name, value));
}
