#include "CliApp.h"

#include "context/AppContext.h"
#include "common/ApplicationFolder.h"
#include "shell/Configurations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <climits>

CliApp::CliApp(QTextStream &out, QTextStream &err, const QString &defaultAppDir)
    : m_out(out)
    , m_err(err)
    , m_appDir(defaultAppDir)
{
}

CliApp::~CliApp() = default;

QList<CliApp::Command> CliApp::commands()
{
    using P = QCommandLineParser;
    const auto option = [](P &p, const char *name, const char *description, const char *value = nullptr) {
        p.addOption({QLatin1String(name), QLatin1String(description), value ? QLatin1String(value) : QString()});
    };
    const auto none = [](P &) {};
    return {
        {QStringLiteral("new"), QStringLiteral("new NAME"),
         QStringLiteral("Create the configuration NAME (a folder under PROJECTS with its bin folder)."), 1, 1, none,
         [this](P &p) { return cmdNew(p); }},
        {QStringLiteral("list"), QStringLiteral("list"), QStringLiteral("List the configurations, one per line."), 0,
         0, none, [this](P &p) { return cmdList(p); }},
        {QStringLiteral("show"), QStringLiteral("show NAME"),
         QStringLiteral("Print the parameters of a configuration as ELEMENT=VALUE lines, lists as their index."), 1,
         1, none, [this](P &p) { return cmdShow(p); }},
        {QStringLiteral("set"), QStringLiteral("set NAME ELEMENT=VALUE..."),
         QStringLiteral("Change parameters of a configuration; ParGen.xml is written only when all checks pass.\n"
                        "A list takes its index or the text of an entry, a flag 1 or 0."),
         2, INT_MAX, none, [this](P &p) { return cmdSet(p); }},
        {QStringLiteral("image"), QStringLiteral("image NAME [--out FILE]"),
         QStringLiteral("Build the configuration image and write it to bin/bank.bin (or FILE); print the path."), 1,
         1, [option](P &p) { option(p, "out", "Write the image to FILE instead.", "FILE"); },
         [this](P &p) { return cmdImage(p); }},
        {QStringLiteral("inspect"), QStringLiteral("inspect FILE"),
         QStringLiteral("Print the fields of an image and whether its length and checksum are right."), 1, 1, none,
         [this](P &p) { return cmdInspect(p); }},
        {QStringLiteral("gsdml"), QStringLiteral("gsdml NAME [--user-part TEXT] [--dir DIR] [--date YYYYMMDD] [--force]"),
         QStringLiteral("Write the GSDML file of a configuration (default folder: the configuration's); print the "
                        "path."),
         1, 1,
         [option](P &p) {
             option(p, "user-part", "Text added to the fixed part of the file name.", "TEXT");
             option(p, "dir", "Folder of the file.", "DIR");
             option(p, "date", "Date in the file name instead of today's.", "YYYYMMDD");
             option(p, "force", "Replace an existing file.");
         },
         [this](P &p) { return cmdGsdml(p); }},
        {QStringLiteral("check-version"), QStringLiteral("check-version [--server URL]"),
         QStringLiteral("Ask the update server whether a newer version exists."), 0, 0,
         [option](P &p) {
             option(p, "server", "Base address of the update server (scheme, host, port).", "URL");
         },
         [this](P &p) { return cmdCheckVersion(p); }},
        {QStringLiteral("update"),
         QStringLiteral("update NAME --ip ADDRESS [--no-firmware] [--no-read-firmware] [--no-project] "
                        "[--no-read-project] [--skip-ping] [--dry-run]"),
         QStringLiteral("Build bank.bin, ping the device and start the device updater, waiting for its end."), 1, 1,
         [option](P &p) {
             option(p, "ip", "IPv4 address of the device.", "ADDRESS");
             option(p, "no-firmware", "Do not write the firmware.");
             option(p, "no-read-firmware", "Do not read the firmware back.");
             option(p, "no-project", "Do not write the configuration image.");
             option(p, "no-read-project", "Do not read the configuration image back.");
             option(p, "skip-ping", "Start without pinging the device first.");
             option(p, "dry-run", "Print the program and its parameters instead of starting it.");
         },
         [this](P &p) { return cmdUpdate(p); }},
        {QStringLiteral("strings"), QStringLiteral("strings [--language NAME] [--json]"),
         QStringLiteral("Print the string table as the configurator loads it for a language."), 0, 0,
         [option](P &p) {
             option(p, "language", "Language (default: the settings' language).", "NAME");
             option(p, "json", "One JSON array of every text.");
         },
         [this](P &p) { return cmdStrings(p); }},
        {QStringLiteral("lang-template"), QStringLiteral("lang-template"),
         QStringLiteral("Print a language file that sets every shown entry to its English text."), 0, 0, none,
         [this](P &p) { return cmdLangTemplate(p); }},
    };
}

int CliApp::run(const QStringList &arguments)
{
    QStringList rest = arguments;
    while (!rest.isEmpty() && rest.first().startsWith(QLatin1String("--"))) {
        const QString option = rest.takeFirst();
        if (option == QLatin1String("--help")) {
            printHelp();
            return Success;
        }
        if (option == QLatin1String("--app-dir")) {
            if (rest.isEmpty())
                return usage(QStringLiteral("--app-dir needs a folder"));
            m_appDir = rest.takeFirst();
        } else if (option.startsWith(QLatin1String("--app-dir="))) {
            m_appDir = option.mid(10);
        } else {
            return usage(QStringLiteral("unknown option %1").arg(option));
        }
    }
    if (rest.isEmpty())
        return usage(QStringLiteral("no command given"));
    const QString name = rest.takeFirst();
    for (const Command &command : commands()) {
        if (command.name == name)
            return runCommand(command, rest);
    }
    return usage(QStringLiteral("unknown command %1").arg(name));
}

int CliApp::runCommand(const Command &command, const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(command.description);
    const QCommandLineOption help(QStringLiteral("help"), QStringLiteral("Show this help."));
    parser.addOption(help);
    command.declare(parser);
    if (!parser.parse(QStringList{QStringLiteral("talvero-cli")} + arguments))
        return usage(parser.errorText());
    if (parser.isSet(help)) {
        const QString options = parser.helpText();
        m_out << "usage: talvero-cli [--app-dir DIR] " << command.synopsis << "\n\n"
              << command.description << "\n\n"
              << options.mid(options.indexOf(QLatin1String("Options:")));
        return Success;
    }
    const qsizetype positional = parser.positionalArguments().size();
    if (positional < command.minPositional || positional > command.maxPositional)
        return usage(QStringLiteral("usage: talvero-cli [--app-dir DIR] %1").arg(command.synopsis));
    if (!openApplicationFolder())
        return Failed;
    return command.run(parser);
}

bool CliApp::openApplicationFolder()
{
    if (!QFileInfo(m_appDir).isDir()) {
        fail(QStringLiteral("The application folder %1 does not exist.").arg(shown(m_appDir)));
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

int CliApp::fail(const QString &message)
{
    m_err << message << '\n';
    return Failed;
}

QString CliApp::shown(const QString &path) { return QDir::toNativeSeparators(path); }

int CliApp::usage(const QString &message)
{
    m_err << "talvero-cli: " << message << "\nTry 'talvero-cli --help'.\n";
    return Usage;
}

void CliApp::printHelp()
{
    m_out << "usage: talvero-cli [--app-dir DIR] COMMAND [ARGS]\n\n"
          << "The configurator's workflow without a window. DIR is the application folder\n"
          << "(default: TALVERO_APP_DIR, else the folder of this program for a portable copy and the\n"
          << "user's data folder for an installed one). 'talvero-cli COMMAND --help' describes a command.\n"
          << "Exit status: 0 done, 1 refused or failed, 2 wrong usage.\n\n"
          << "Commands:\n";
    for (const Command &command : commands())
        m_out << "  " << command.synopsis << "\n      " << QString(command.description).replace(u'\n', QLatin1String("\n      "))
              << '\n';
}
