#pragma once

#include "Command.h"

#include "context/ConfigurationPaths.h"
#include "params/ParGenDocument.h"

#include <QByteArray>
#include <functional>
#include <optional>

// A command on configurations: finding them by name, their paths and their
// parameters, with the failures said the same way by every command.
class ConfigurationCommand : public Command
{
public:
    using Command::Command;

protected:
    // The paths of the configuration `name`; says so when there is none.
    static std::optional<ConfigurationPaths> open(CliSession &session, const QString &name);
    // Its parameters as the Set Communication dialog loads them; says why not.
    static std::optional<ParGenDocument::Loaded> load(CliSession &session, const ConfigurationPaths &paths);
    // Both steps for the configuration `name`.
    static std::optional<ParGenDocument::Loaded> load(CliSession &session, const QString &name);
    // Every configuration, sorted by name; a folder whose name is no text is
    // left out with a warning.
    static QStringList allConfigurations(CliSession &session);
    // The configuration's image; without its parameter document the image takes
    // the defaults, which is said, or is refused under `strict`.
    static std::optional<QByteArray> image(CliSession &session, const ConfigurationPaths &paths, bool strict);
    // The operands, or every configuration with --all; a usage error when
    // neither or both are given.
    static std::optional<QStringList> targets(CliSession &session, const QCommandLineParser &parser);
    // Runs `each` on every name; a failure does not stop the others.
    static int forEach(const QStringList &names, const std::function<int(const QString &)> &each);
};

// A command on the one configuration its first operand names, opened before it runs.
class SingleConfigurationCommand : public ConfigurationCommand
{
public:
    using ConfigurationCommand::ConfigurationCommand;

protected:
    // Complaints about the other arguments, before the configuration is opened.
    virtual int checkUsage(CliSession &, const QCommandLineParser &) const { return Cli::Success; }
    virtual int runOn(CliSession &session, const QCommandLineParser &parser,
                      const ConfigurationPaths &configuration) const = 0;

private:
    int run(CliSession &session, const QCommandLineParser &parser) const final;
};
