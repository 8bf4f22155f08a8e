#include "ConfigurationCommand.h"

#include "CliOptions.h"
#include "CliText.h"

#include "context/AppContext.h"
#include "image/BankFile.h"
#include "shell/Configurations.h"

#include <QCommandLineParser>

std::optional<ConfigurationPaths> ConfigurationCommand::open(CliSession &session, const QString &name)
{
    // The rule of the configurator's start for the remembered configuration.
    std::optional<ConfigurationPaths> paths = session.context().existingConfiguration(name);
    if (!paths)
        session.fail(Configurations::notValidMessage()
                     + QStringLiteral(": there is no configuration \"%1\".").arg(CliText::escapeControls(name)));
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
    const Configurations::Listing listing = Configurations::listConfigurations(session.context().projectsDir());
    for (const QString &name : listing.unreadable)
        session.warn(QStringLiteral("Skipped the folder \"%1\" in PROJECTS: its name is not UTF-8 text.")
                         .arg(CliText::escapeControls(name)));
    // The file system's order differs between systems and runs; a script wants one.
    QStringList all = listing.names;
    all.sort();
    return all;
}

std::optional<QByteArray> ConfigurationCommand::image(CliSession &session, const ConfigurationPaths &paths, bool strict)
{
    Result<BuiltImage> built = buildImage(paths.parGen());
    if (!built) {
        session.fail(built.error()); // names ParGen.xml
        return std::nullopt;
    }
    if (!built->parGenExists) {
        const QString missing = QStringLiteral("%1: no parameter document; ").arg(CliSession::shown(paths.parGen()));
        if (strict) {
            session.fail(missing + QStringLiteral("--strict writes no image."));
            return std::nullopt;
        }
        session.warn(missing + QStringLiteral("the image takes the default values."));
    }
    return std::move(built->image);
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
