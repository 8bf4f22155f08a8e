#include "CliApp.h"

#include "common/ApplicationFolder.h"
#include "common/Identity.h"
#include "context/AppContext.h"
#include "shell/Configurations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTextStream>

#include <climits>

namespace {

const QString appDirOption = QStringLiteral("--app-dir");

QCommandLineOption option(const char *name, const char *description, const char *value = nullptr)
{
    return {QLatin1String(name), QLatin1String(description), value ? QLatin1String(value) : QString()};
}

QCommandLineOption jsonOption(const char *description) { return option("json", description); }

const QCommandLineOption allOption = option("all", "Every configuration.");

} // namespace

CliApp::CliApp(QTextStream &out, QTextStream &err, const QString &defaultAppDir)
    : m_out(out)
    , m_err(err)
    , m_appDir(defaultAppDir)
{ }

CliApp::~CliApp() = default;

QList<CliApp::Command> CliApp::commands()
{
    using P = QCommandLineParser;
    using O = Operands;
    return {
        {QStringLiteral("new"),
         QStringLiteral("new NAME"),
         QStringLiteral("Create the configuration NAME (a folder under PROJECTS with its bin folder)."),
         1,
         1,
         {},
         O::None,
         [this](P &p) { return cmdNew(p); }},
        {QStringLiteral("list"),
         QStringLiteral("list [--json]"),
         QStringLiteral("List the configurations, one per line.\n"
                        "--json: one JSON array of the names."),
         0,
         0,
         {jsonOption("Print JSON.")},
         O::None,
         [this](P &p) { return cmdList(p); }},
        {QStringLiteral("show"),
         QStringLiteral("show NAME [--json]"),
         QStringLiteral("Print the parameters of a configuration as ELEMENT=VALUE lines in document order, lists as\n"
                        "their index. In a value a backslash, a blank and the control characters are written as\n"
                        "\\\\, \\s, \\t, \\n, \\r or \\xHH, so each line stays one word that set reads back:\n"
                        "talvero-cli set NAME $(talvero-cli show NAME) works.\n"
                        "--json: one object with the element names as keys and the values as texts, unescaped."),
         1,
         1,
         {jsonOption("Print JSON.")},
         O::Configurations,
         [this](P &p) { return cmdShow(p); }},
        {QStringLiteral("set"),
         QStringLiteral("set NAME ELEMENT=VALUE..."),
         QStringLiteral("Change parameters of a configuration; ParGen.xml is written only when all checks pass.\n"
                        "A list takes its index or the text of an entry, a flag 1 or 0, PROFINET_PORT only 34964.\n"
                        "A value takes the escapes that show writes."),
         2,
         INT_MAX,
         {},
         O::Configurations,
         [this](P &p) { return cmdSet(p); }},
        {QStringLiteral("export"),
         QStringLiteral("export [NAME...]"),
         QStringLiteral("Print the parameters of every (or each named) configuration as CSV (RFC 4180, UTF-8,\n"
                        "CR LF): a header of \"configuration\" and the 23 element names in document order, then\n"
                        "one row per configuration with the values as show --json gives them."),
         0,
         INT_MAX,
         {},
         O::Configurations,
         [this](P &p) { return cmdExport(p); }},
        {QStringLiteral("import"),
         QStringLiteral("import FILE|- [--dry-run]"),
         QStringLiteral("Read CSV as export writes it (\"configuration\" and any element names, in any order) from\n"
                        "FILE or, for -, standard input. Each row creates its configuration when it is missing and\n"
                        "sets its values through the checks of set. All or nothing: when any row fails, nothing\n"
                        "is written and the message names the line, the configuration and the reason. Prints the\n"
                        "parameter document of each configuration written."),
         1,
         1,
         {option("dry-run", "Check every row; write nothing.")},
         O::Files,
         [this](P &p) { return cmdImport(p); }},
        {QStringLiteral("check"),
         QStringLiteral("check NAME...|--all [--json]"),
         QStringLiteral("Warn about what makes a gateway fail on a real network although the checks of the\n"
                        "Set Communication dialog pass: the PROFINET name of station, the IP suite, the cyclic\n"
                        "data against the PROFINET frame, the Modbus character frame. One line per warning,\n"
                        "NAME: ELEMENT,...: reason; nothing for a clean configuration. Exit 1 when there is any.\n"
                        "--json: an array of {\"configuration\", \"warnings\": [{\"elements\": [...], \"reason\"}]}."),
         0,
         INT_MAX,
         {allOption, jsonOption("Print JSON.")},
         O::Configurations,
         [this](P &p) { return cmdCheck(p); }},
        {QStringLiteral("image"),
         QStringLiteral("image NAME...|--all [--out FILE]"),
         QStringLiteral("Build the configuration image of each configuration and write it to its bin/bank.bin\n"
                        "(or FILE, for one configuration); print each path."),
         0,
         INT_MAX,
         {allOption, option("out", "Write the image to FILE instead.", "FILE")},
         O::Configurations,
         [this](P &p) { return cmdImage(p); }},
        {QStringLiteral("inspect"),
         QStringLiteral("inspect FILE|- [--json]"),
         QStringLiteral("Print the fields of an image (- reads standard input) and whether its length and\n"
                        "checksum are right; exit 1 when either is wrong.\n"
                        "--json: {\"fields\": {FIELD: VALUE}, \"length\", \"lengthOk\", \"storedChecksum\" (null when\n"
                        "the image is too short), \"computedChecksum\", \"checksumOk\"}."),
         1,
         1,
         {jsonOption("Print JSON.")},
         O::Files,
         [this](P &p) { return cmdInspect(p); }},
        {QStringLiteral("gsdml"),
         QStringLiteral("gsdml NAME...|--all [--user-part TEXT] [--dir DIR] [--date YYYYMMDD] [--force] [--strict]"),
         QStringLiteral("Write the GSDML file of each configuration (default folder: the configuration's; --dir\n"
                        "for one configuration only); print each path. A missing or malformed ParGen.xml gives\n"
                        "the file the default lengths and name, which is said on standard error."),
         0,
         INT_MAX,
         {allOption, option("user-part", "Text added to the fixed part of the file name.", "TEXT"),
          option("dir", "Folder of the file.", "DIR"),
          option("date", "Date in the file name instead of today's.", "YYYYMMDD"),
          option("force", "Replace an existing file."),
          option("strict", "Write nothing and exit 1 when ParGen.xml is missing or malformed.")},
         O::Configurations,
         [this](P &p) { return cmdGsdml(p); }},
        {QStringLiteral("check-version"),
         QStringLiteral("check-version [--server URL] [--json]"),
         QStringLiteral("Ask the update server whether a newer version exists and print the verdict. An explicit\n"
                        "request: the configurator's two internet settings are not consulted. Exit 0 when the\n"
                        "server answered, 1 when it could not be asked (the reason on standard error).\n"
                        "--json: {\"newer\": true|false, \"message\", \"downloadPage\" (null unless newer)}."),
         0,
         0,
         {option("server", "Base address of the update server (scheme, host, port).", "URL"),
          jsonOption("Print JSON.")},
         O::None,
         [this](P &p) { return cmdCheckVersion(p); }},
        {QStringLiteral("update"),
         QStringLiteral("update NAME --ip ADDRESS [--no-firmware] [--no-read-firmware] [--no-project] "
                        "[--no-read-project] [--skip-ping] [--dry-run]"),
         QStringLiteral("Build bank.bin, ping the device and start the device updater, waiting for its end."),
         1,
         1,
         {option("ip", "IPv4 address of the device.", "ADDRESS"), option("no-firmware", "Do not write the firmware."),
          option("no-read-firmware", "Do not read the firmware back."),
          option("no-project", "Do not write the configuration image."),
          option("no-read-project", "Do not read the configuration image back."),
          option("skip-ping", "Start without pinging the device first."),
          option("dry-run", "Print the program and its parameters instead of starting it.")},
         O::Configurations,
         [this](P &p) { return cmdUpdate(p); }},
        {QStringLiteral("strings"),
         QStringLiteral("strings [--language NAME] [--json]"),
         QStringLiteral("Print the string table as the configurator loads it for a language."),
         0,
         0,
         {option("language", "Language (default: the settings' language).", "NAME"),
          jsonOption("One JSON array of every text.")},
         O::None,
         [this](P &p) { return cmdStrings(p); }},
        {QStringLiteral("lang-template"),
         QStringLiteral("lang-template"),
         QStringLiteral("Print a language file that sets every shown entry to its English text."),
         0,
         0,
         {},
         O::None,
         [this](P &p) { return cmdLangTemplate(p); }},
        {QStringLiteral("help"),
         QStringLiteral("help [COMMAND]"),
         QStringLiteral("Describe the tool, or one command as COMMAND --help does."),
         0,
         1,
         {},
         O::Commands,
         [this](P &p) { return cmdHelp(p); },
         false},
        {QStringLiteral("completion"),
         QStringLiteral("completion bash"),
         QStringLiteral("Print the completion script of a shell (bash)."),
         1,
         1,
         {},
         O::Shells,
         [this](P &p) { return cmdCompletion(p); },
         false},
        {QStringLiteral("manual"),
         QStringLiteral("manual"),
         QStringLiteral("Print the manual page talvero-cli(1) as roff."),
         0,
         0,
         {},
         O::None,
         [this](P &p) { return cmdManual(p); },
         false},
    };
}

std::optional<CliApp::Command> CliApp::findCommand(const QString &name)
{
    for (const Command &command : commands()) {
        if (command.name == name)
            return command;
    }
    return std::nullopt;
}

int CliApp::run(const QStringList &arguments)
{
    // The global options may stand anywhere before "--"; the rest belongs to the command.
    QStringList rest;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (optionsEnded) {
            rest << argument;
        } else if (argument == appDirOption) {
            if (++i == arguments.size())
                return finish(usage(QStringLiteral("--app-dir needs a folder")));
            m_appDir = arguments[i];
        } else if (argument.startsWith(appDirOption + u'=')) {
            m_appDir = argument.mid(appDirOption.size() + 1);
        } else if (!rest.isEmpty()) {
            optionsEnded = argument == QLatin1String("--");
            rest << argument;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            help = true;
        } else if (argument == QLatin1String("--version")) {
            version = true;
        } else if (argument.startsWith(u'-') && argument != QLatin1String("-")) {
            return finish(usage(QStringLiteral("unknown option %1").arg(argument)));
        } else {
            rest << argument;
        }
    }
    if (version) {
        m_out << "talvero-cli " << Identity::softwareVersion << '\n';
        return finish(Success);
    }
    if (help && rest.isEmpty()) {
        printHelp();
        return finish(Success);
    }
    if (rest.isEmpty())
        return finish(usage(QStringLiteral("no command given")));
    const QString name = rest.takeFirst();
    const std::optional<Command> command = findCommand(name);
    if (!command)
        return finish(usage(QStringLiteral("unknown command %1").arg(name)));
    if (help)
        rest << QStringLiteral("--help");
    return finish(runCommand(*command, rest));
}

int CliApp::finish(int status)
{
    // A full disk or a closed pipe must not pass for a complete answer.
    m_out.flush();
    if (m_out.status() == QTextStream::Ok)
        return status;
    const auto *device = qobject_cast<QFileDevice *>(m_out.device());
    m_err << "talvero-cli: cannot write to standard output"
          << (device ? QStringLiteral(": %1").arg(device->errorString()) : QString()) << '\n';
    m_err.flush();
    return Failed;
}

int CliApp::runCommand(const Command &command, const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(command.description);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    parser.addOption(help);
    parser.addOptions(command.options);
    if (!parser.parse(QStringList{QStringLiteral("talvero-cli")} + arguments))
        return usage(parser.errorText());
    if (parser.isSet(help)) {
        printCommandHelp(command);
        return Success;
    }
    const qsizetype positional = parser.positionalArguments().size();
    if (positional < command.minPositional || positional > command.maxPositional)
        return usage(QStringLiteral("usage: talvero-cli [--app-dir DIR] %1").arg(command.synopsis));
    if (command.needsAppDir && !openApplicationFolder())
        return Failed;
    return command.run(parser);
}

bool CliApp::openApplicationFolder()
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

bool CliApp::openConfiguration(const QString &name)
{
    // The rule of the configurator's start for the remembered configuration.
    m_context->settings().projectName = name;
    m_context->restoreConfiguration();
    if (m_context->hasActiveConfiguration())
        return true;
    fail(Configurations::notValidMessage() + QStringLiteral(": there is no configuration \"%1\".").arg(name));
    return false;
}

std::optional<QStringList> CliApp::targetConfigurations(QCommandLineParser &parser)
{
    const QStringList named = parser.positionalArguments();
    if (parser.isSet(allOption) == !named.isEmpty()) {
        usage(QStringLiteral("name the configurations or give --all, not both"));
        return std::nullopt;
    }
    if (!named.isEmpty())
        return named;
    QStringList all = Configurations::Load_Existing_Configuration(m_context->projectsDir());
    all.sort();
    return all;
}

int CliApp::forEachConfiguration(const QStringList &names, const std::function<int(const QString &)> &each)
{
    int status = Success;
    for (const QString &name : names)
        status = qMax(status, each(name));
    return status;
}

int CliApp::fail(const QString &message)
{
    m_err << message << '\n';
    return Failed;
}

QString CliApp::shown(const QString &path) { return QDir::toNativeSeparators(path); }

void CliApp::printJson(const QJsonValue &value)
{
    const QByteArray text = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented)
                                            : QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented);
    m_out << QString::fromUtf8(text);
}

int CliApp::usage(const QString &message)
{
    m_err << "talvero-cli: " << message << "\nTry 'talvero-cli --help'.\n";
    return Usage;
}
