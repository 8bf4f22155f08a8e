#include "CliApp.h"

#include "common/AppContext.h"
#include "lang/DefaultStrings.h"

#include <QCommandLineParser>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace {

QString escapeTabular(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': escaped += QLatin1String("\\\\"); break;
        case u'\t': escaped += QLatin1String("\\t"); break;
        case u'\r': escaped += QLatin1String("\\r"); break;
        case u'\n': escaped += QLatin1String("\\n"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

} // namespace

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
    return {
        {QStringLiteral("strings"), QStringLiteral("strings [--language NAME] [--json]"),
         QStringLiteral("Print the string table as the configurator loads it for a language."),
         [](P &p) {
             p.addOption({QStringLiteral("language"), QStringLiteral("Language (default: the settings' language)."),
                          QStringLiteral("NAME")});
             p.addOption({QStringLiteral("json"), QStringLiteral("One JSON array of every text.")});
         },
         [this](P &p) { return cmdStrings(p); }},
        {QStringLiteral("lang-template"), QStringLiteral("lang-template"),
         QStringLiteral("Print a language file that sets every shown entry to its English text."), [](P &) {},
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
        if (option == QLatin1String("--app-dir") && !rest.isEmpty()) {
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
    const int positional = int(parser.positionalArguments().size());
    if (positional < command.minPositional || positional > command.maxPositional)
        return usage(QStringLiteral("usage: talvero-cli [--app-dir DIR] %1").arg(command.synopsis));
    openApplicationFolder();
    return command.run(parser);
}

void CliApp::openApplicationFolder()
{
    // The same start as the configurator's, except that nothing is written.
    m_context = std::make_unique<AppContext>(QDir(m_appDir).absolutePath());
    m_context->settings() = SettingsFile::read(m_context->settingsPath());
    Load_Language(m_context->strings(), m_context->settings().language, m_context->languageDir());
}

int CliApp::usage(const QString &message)
{
    m_err << "talvero-cli: " << message << "\nTry 'talvero-cli --help'.\n";
    return Usage;
}

void CliApp::printHelp()
{
    m_out << "usage: talvero-cli [--app-dir DIR] COMMAND [ARGS]\n\n"
          << "The configurator's workflow without a window. DIR is the application folder\n"
          << "(default: the folder of this program). 'talvero-cli COMMAND --help' describes a command.\n\n"
          << "Commands:\n";
    for (const Command &command : commands())
        m_out << "  " << command.synopsis << "\n      " << command.description << '\n';
}

int CliApp::cmdStrings(QCommandLineParser &parser)
{
    if (parser.isSet(QStringLiteral("language"))) {
        QString language = parser.value(QStringLiteral("language"));
        Load_Language(m_context->strings(), language, m_context->languageDir());
    }
    const StringTable &table = m_context->strings();
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray texts;
        for (int index = 0; index < table.count(); ++index)
            texts.append(table[index]);
        m_out << QJsonDocument(texts).toJson(QJsonDocument::Indented);
        return Success;
    }
    for (int index = 0; index < table.count(); ++index)
        m_out << index << '\t' << escapeTabular(table[index]) << '\n';
    return Success;
}

int CliApp::cmdLangTemplate(QCommandLineParser &)
{
    // UTF-8 with a byte-order mark, so the loader reads the "¶" marks back as written.
    const QChar pilcrow(0x00B6);
    m_out.setEncoding(QStringConverter::Utf8);
    m_out.setGenerateByteOrderMark(true);
    for (const DefaultStrings::Entry *entry = DefaultStrings::begin(); entry != DefaultStrings::end(); ++entry) {
        QString text = QString::fromUtf16(entry->text);
        if (text.startsWith(u' ') || text.endsWith(u' '))
            text = pilcrow + text + pilcrow;
        m_out << "STR" << entry->index << " = " << text << "\r\n";
    }
    return Success;
}
