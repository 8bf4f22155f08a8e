#include "ConfigurationCommand.h"

#include "CliOptions.h"

#include "context/AppContext.h"
#include "shell/Configurations.h"

#include <QCommandLineParser>

std::optional<ConfigurationPaths> ConfigurationCommand::open(CliSession &session, const QString &name)
{
    // The rule of the configurator's start for the remembered configuration.
    std::optional<ConfigurationPaths> paths = session.context().existingConfiguration(name);
    if (!paths)
        session.fail(Configurations::notValidMessage()
                     + QStringLiteral(": there is no configuration \"%1\".").arg(name));
    return paths;
}

std::optional<ParGenDocument::Loaded> ConfigurationCommand::load(CliSession &session, const ConfigurationPaths &paths)
{
    Result<ParGenDocument::Loaded> loaded = ParGenDocument::load(paths.parGen());
    if (!loaded) {
        session.fail(loaded.error());
        return std::nullopt;
    }
    return std::move(loaded).value();
}

std::optional<ParGenDocument::Loaded> ConfigurationCommand::load(CliSession &session, const QString &name)
{
    const std::optional<ConfigurationPaths> configuration = open(session, name);
    return configuration ? load(session, *configuration) : std::nullopt;
}

QStringList ConfigurationCommand::allConfigurations(CliSession &session)
{
    QStringList all = Configurations::Load_Existing_Configuration(session.context().projectsDir());
    all.sort();
    return all;
}

std::optional<QStringList> ConfigurationCommand::targets(CliSession &session, const QCommandLineParser &parser)
{
    const QStringList named = parser.positionalArguments();
    if (parser.isSet(CliOptions::all) == !named.isEmpty()) {
        session.usage(QStringLiteral("name the configurations or give --all, not both"));
        return std::nullopt;
    }
    return named.isEmpty() ? allConfigurations(session) : named;
}

int ConfigurationCommand::forEach(const QStringList &names, const std::function<int(const QString &)> &each)
{
    int status = Cli::Success;
    for (const QString &name : names)
        status = qMax(status, each(name));
    return status;
}

int SingleConfigurationCommand::run(CliSession &session, const QCommandLineParser &parser) const
{
    if (const int status = checkUsage(session, parser); status != Cli::Success)
        return status;
    const std::optional<ConfigurationPaths> configuration = open(session, parser.positionalArguments().constFirst());
    if (!configuration)
        return Cli::Failed;
    return runOn(session, parser, *configuration);
}
