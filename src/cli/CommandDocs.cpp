/*
 * Produces the help texts, the manual page and the bash completion script from one command table,
 * so a new command or option shows up in all of them. Each printer walks the table in order and
 * writes straight to the stream it is given. The manual passes the commands' texts through roff()
 * and first merges options that several commands share. The completion script sorts options by the
 * name of their value and, when it runs, calls the tool again to learn the configuration and
 * language names.
 */
#include "CommandDocs.h"

#include "common/Identity.h"
#include "params/ParGenDocument.h"

#include <QCommandLineParser>
#include <QSet>
#include <QTextStream>
#include <algorithm>

namespace CommandDocs {
namespace {

const QString toolSynopsis = QStringLiteral("talvero-cli [--app-dir DIR] COMMAND [ARGS]");
// Help prints these line breaks as they are, while the manual page lets roff fill the lines anew.
const QString toolDescription =
    QStringLiteral("The configurator's workflow without a window, on the same application folder and through the\n"
                   "same code. DIR is the application folder (default: $TALVERO_APP_DIR when it is set, else the\n"
                   "configurator's own: the program's folder for a portable copy, the user's data folder for an\n"
                   "installed one); --app-dir may stand before or after the command. A missing folder is made by\n"
                   "the first command that writes; a reading command refuses one that was named.\n"
                   "Data goes to standard output, messages to standard error.");
const QString exitStatus =
    QStringLiteral("0 done (check: no warning), 1 refused, failed, a warning found or standard output\n"
                   "not written, 2 wrong usage.");

// One-letter names get one dash and longer ones two: "h" and "help" give "-h, --help", and a value
// name follows after a blank, as in "--language NAME".
QString optionSynopsis(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    const QString value = option.valueName().isEmpty() ? QString() : u' ' + option.valueName();
    return names.join(QLatin1String(", ")) + value;
}

// Text for roff: no escape, hyphen or control line of roff's own.
QString roff(const QString &text)
{
    QString escaped = text;
    // Backslashes go first; otherwise those put before the hyphens would be escaped in turn.
    // "a\b-c" becomes "a\eb\-c".
    escaped.replace(u'\\', QLatin1String("\\e")).replace(u'-', QLatin1String("\\-"));
    // The lines of a description are filled again, except where one starts a list
    // of output fields or a command line.
    QString filled;
    for (QString line : escaped.split(u'\n')) {
        // Roff takes a line that begins with a dot or an apostrophe for a request. The invisible
        // \& in front makes it text, and it is added after the replacement above so that its own
        // backslash stays.
        if (line.startsWith(u'.') || line.startsWith(u'\''))
            line.prepend(QLatin1String("\\&"));
        // The lines are already escaped here, so the option has to be looked for as "\-\-json". A
        // line that starts with it or with "talvero" gets a break of its own; the others are
        // joined by the filling.
        if (!filled.isEmpty())
            filled += line.startsWith(QLatin1String("\\-\\-json")) || line.startsWith(QLatin1String("talvero"))
                ? QLatin1String("\n.br\n")
                : QLatin1String("\n");
        filled += line;
    }
    return filled;
}

QString words(const QStringList &list) { return list.join(u' '); }

} // namespace

const QCommandLineOption &helpOption()
{
    // execute() registers and queries this same option, and it is not part of a command's
    // options(), so the printers have to add it themselves.
    static const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                         QStringLiteral("Show this help."));
    return help;
}

void printToolHelp(QTextStream &out, const CommandTable &table)
{
    out << "usage: " << toolSynopsis << "\n\n"
        << toolDescription << "\n'talvero-cli COMMAND --help' (or -h, or 'help COMMAND') describes a command;\n"
        << "--version prints the version.\nExit status: " << exitStatus << "\n\nCommands:\n";
    // Further lines of a description are indented by six blanks, in line with its first.
    for (const std::unique_ptr<Command> &command : table)
        out << "  " << command->synopsis() << "\n      "
            << QString(command->description()).replace(u'\n', QLatin1String("\n      ")) << '\n';
}

void printCommandHelp(QTextStream &out, const Command &command)
{
    out << "usage: talvero-cli [--app-dir DIR] " << command.synopsis() << "\n\n"
        << command.description() << "\n\n"
        << "Options:\n";
    QList<QCommandLineOption> options{helpOption()};
    for (const CommandOption &option : command.options())
        options << option.option;
    // A first pass finds the widest option so that the descriptions line up. With "-h, --help" (10
    // characters) and "--language NAME" (15), the first is padded by five blanks, and two more
    // separate the columns.
    qsizetype width = 0;
    for (const QCommandLineOption &option : options)
        width = qMax(width, optionSynopsis(option).size());
    for (const QCommandLineOption &option : options)
        out << "  " << optionSynopsis(option).leftJustified(width) << "  " << option.description() << '\n';
}

namespace {

// Each option once: the commands that take it, and what it does for each
// where that differs.
struct ManualOption
{
    QCommandLineOption option;
    QStringList commands;
    QStringList descriptions; // one per command, in the same order
};

QList<ManualOption> optionsOfCommands(const CommandTable &table)
{
    QList<ManualOption> options;
    for (const std::unique_ptr<Command> &command : table) {
        for (const CommandOption &commandOption : command->options()) {
            // Two options are the same when names and value name agree; the description does not
            // count. An option whose value is named differently elsewhere therefore gets an entry
            // of its own.
            auto same = std::find_if(options.begin(), options.end(), [&](const ManualOption &known) {
                return known.option.names() == commandOption.option.names()
                    && known.option.valueName() == commandOption.option.valueName();
            });
            // Inserting may move the list's elements, so the iterator is taken anew from insert().
            if (same == options.end())
                same = options.insert(options.end(), ManualOption{commandOption.option, {}, {}});
            // Both lists grow together; printManualOption() relies on equal positions belonging to
            // the same command.
            same->commands << command->name();
            same->descriptions << commandOption.option.description();
        }
    }
    return options;
}

void printManualOption(QTextStream &out, const ManualOption &option)
{
    // The commands of each meaning, in the order the table first gives it.
    QStringList meanings;
    QList<QStringList> commands;
    for (qsizetype i = 0; i < option.commands.size(); ++i) {
        // Equal descriptions are found by their text. If the first and third of three commands
        // share one and the second differs, there are two meanings, the first with two commands
        // and the second with one.
        qsizetype meaning = meanings.indexOf(option.descriptions[i]);
        if (meaning < 0) {
            meaning = meanings.size();
            meanings << option.descriptions[i];
            commands << QStringList();
        }
        commands[meaning] << option.commands[i];
    }
    // .TP takes the next line as the tag and indents what follows, so the option must stand alone
    // on its line.
    out << ".TP\n" << roff(optionSynopsis(option.option)) << '\n';
    // A single meaning is followed by its commands in brackets. Several meanings are each led by
    // their commands, and .br puts each after the first on a new line.
    for (qsizetype i = 0; i < meanings.size(); ++i) {
        const QString which = commands[i].join(QLatin1String(", "));
        out << (i ? ".br\n" : "")
            << roff(meanings.size() == 1 ? meanings[i] + QStringLiteral(" (%1)").arg(which)
                                         : QStringLiteral("%1: %2").arg(which, meanings[i]))
            << '\n';
    }
}

// The README's fleet, as the manual page's example.
const QString fleetExample =
    QStringLiteral("cli=\"talvero-cli --app-dir /opt/talvero\"\n"
                   "for n in 1 2 3; do $cli new \"Line $n\"; done >/dev/null\n"
                   "$cli export > fleet.csv\n"
                   "awk -F, -v OFS=, 'NR > 1 { n = substr($1, 6); $5 = 10 + n; $16 = \"gw-line\" n; $22 = 1 } 1' \\\n"
                   "    fleet.csv > new.csv\n"
                   "$cli import new.csv\n"
                   "$cli check --all\n"
                   "$cli image --all\n"
                   "$cli gsdml --all --date 20240305");

} // namespace

// The fixed text in this function carries its roff escapes already. Only plain texts go through
// roff(), which would escape a backslash a second time.
void printManual(QTextStream &out, const CommandTable &table)
{
    out << ".TH TALVERO\\-CLI 1 \"" << QLatin1String(TALVERO_RELEASE_DATE) << "\" \"talvero-cli "
        << Identity::softwareVersion << "\" \"User Commands\"\n"
        << ".SH NAME\ntalvero\\-cli \\- the gateway configurator's workflow without a window\n"
        << ".SH SYNOPSIS\n"
        << roff(toolSynopsis) << "\n"
        << ".SH DESCRIPTION\n"
        << roff(toolDescription) << "\n"
        << ".SH COMMANDS\n";
    for (const std::unique_ptr<Command> &command : table)
        out << ".TP\n.B " << roff(command->synopsis()) << '\n' << roff(command->description()) << '\n';
    // These options belong to the tool as a whole and are written by hand; the loop below adds
    // those that the commands register.
    out << ".SH OPTIONS\n"
        << ".TP\n\\-\\-app\\-dir DIR\nThe application folder; it may stand before or after the command.\n"
        << ".TP\n\\-h, \\-\\-help\nDescribe the tool, or the command it follows.\n"
        << ".TP\n\\-\\-version\nPrint the program name and version.\n";
    for (const ManualOption &option : optionsOfCommands(table))
        printManualOption(out, option);
    // The example stands between .nf and .fi, which keep its line ends. It still needs roff(): the
    // backslash that ends its awk line would otherwise join that line to the next.
    out << ".SH EXIT STATUS\n"
        << roff(exitStatus) << '\n'
        << ".SH ENVIRONMENT\n.TP\nTALVERO_APP_DIR\nThe application folder when no \\-\\-app\\-dir is given.\n"
        << ".SH FILES\n"
        << ".TP\n~/.local/share/Talvero\nThe application folder of an installed copy.\n"
        << ".TP\nTalvero.xml\nThe configurator's settings, in the application folder; read, never written.\n"
        << ".TP\nPROJECTS/NAME/ParGen.xml, PROJECTS/NAME/bin/bank.bin\n"
        << "A configuration's parameters and its configuration image.\n"
        << ".TP\nLANGUAGE/NAME.lng\nThe language files.\n"
        << ".TP\nTCP_40215_Update.exe, MASTER/sim40215.sim\n"
        << "The maker's device updater and firmware, which this package does not include.\n"
        << ".TP\n/usr/share/talvero/languages\nThe shipped languages, copied into LANGUAGE where they are missing.\n"
        << ".SH EXAMPLES\n"
        << "Export the parameters of three gateways, give them their addresses and names, import them,\n"
        << "check them and build every image and GSDML file:\n"
        << ".PP\n.nf\n.RS\n"
        << roff(fleetExample) << "\n.RE\n.fi\n"
        << ".SH SEE ALSO\n"
        << ".BR talvero (1)\n";
}

namespace {

// The operands the shell completes, as the script's case names them.
QString operandKind(const Command &command)
{
    // These words must match the branches of "case $kind" in printBashCompletion(). "none" has no
    // branch there, so nothing is offered for such a command.
    switch (command.completion()) {
    case Command::Completion::None:
        break;
    case Command::Completion::Configurations:
        // A command with this completion must have at least one operand, since the first one is
        // read without a test.
        return command.operands().constFirst().count == Operand::Count::One ? QStringLiteral("configuration")
                                                                            : QStringLiteral("configurations");
    case Command::Completion::Parameters:
        return QStringLiteral("parameters");
    case Command::Completion::Files:
        return QStringLiteral("files");
    case Command::Completion::Commands:
        return QStringLiteral("commands");
    case Command::Completion::Shells:
        return QStringLiteral("shells");
    }
    return QStringLiteral("none");
}

// A word for the shell, quoted as bash's printf %q would leave it readable.
QString shellWord(const QString &text) { return u'\'' + QString(text).replace(u'\'', QLatin1String("'\\''")) + u'\''; }

// "ELEMENT=": the names of set; after it, the entries of a list.
void printParameterCases(QTextStream &out)
{
    QStringList elements;
    for (const ParGenDocument::Element &element : ParGenDocument::elements())
        elements << element.name + u'=';
    // The shell function has two halves. Before an equals sign it offers the element names, with
    // nospace so that the value can follow at once; after it, the entries of that element's list.
    out << "_talvero_cli_parameters()\n{\n"
        << "    local cur=$1 entry\n"
        << "    if [[ $cur != *=* ]]; then\n"
        << "        compopt -o nospace\n"
        << "        COMPREPLY=($(compgen -W \"" << words(elements) << "\" -- \"$cur\"))\n"
        << "        return\n    fi\n"
        << "    local entries=()\n"
        << "    case ${cur%%=*} in\n";
    for (const ParGenDocument::Element &element : ParGenDocument::elements()) {
        // An element without a list gets no branch, so `entries` stays empty and no value is
        // offered.
        if (!element.list)
            continue;
        QStringList quoted;
        // Single quotes keep blanks and dollar signs literal in the script. An apostrophe closes
        // the quotes, stands escaped and opens them again: it's becomes 'it'\''s'.
        for (const QString &entry : *element.list)
            quoted << shellWord(entry);
        out << "        " << element.name << ") entries=(" << words(quoted) << ") ;;\n";
    }
    // Each entry is quoted by printf %q before it is compared, so a blank has to be typed with its
    // backslash to match, and the word offered can stand on the command line as it is.
    out << "    esac\n"
        << "    for entry in \"${entries[@]}\"; do\n"
        << "        entry=${cur%%=*}=$(printf '%q' \"$entry\")\n"
        << "        [[ $entry == \"$cur\"* ]] && COMPREPLY+=(\"$entry\")\n"
        << "    done\n}\n";
}

} // namespace

void printBashCompletion(QTextStream &out, const CommandTable &table)
{
    QStringList names;
    QSet<QString> fileOptions;
    QSet<QString> folderOptions;
    QSet<QString> valueOptions;
    for (const std::unique_ptr<Command> &command : table) {
        names << command->name();
        for (const CommandOption &option : command->options()) {
            const QString valueName = option.option.valueName();
            // The value's name decides what the shell offers: FILE means files, DIR means folders,
            // and another name only says that a value follows. --language is left out because it
            // has a branch of its own, and flags land in no set. The sets drop options that
            // several commands repeat.
            if (valueName == QLatin1String("FILE"))
                fileOptions << option.longName();
            else if (valueName == QLatin1String("DIR"))
                folderOptions << option.longName();
            else if (!valueName.isEmpty() && option.longName() != QLatin1String("--language"))
                valueOptions << option.longName();
        }
    }
    const auto alternatives = [](const QSet<QString> &set) {
        QStringList list(set.begin(), set.end());
        // A set has no fixed order; sorting gives the same script on each run. An empty list would
        // leave an empty pattern, which bash rejects, so a word is put there instead.
        list.sort();
        return list.isEmpty() ? QStringLiteral("--app-dir-none") : list.join(u'|');
    };
    // These options use up the next word. The script's scan skips that word, so in "strings
    // --language English" the last word is not counted as an operand.
    const QString optionsWithValues =
        QStringLiteral("--app-dir|--language|%1|%2|%3")
            .arg(alternatives(folderOptions), alternatives(fileOptions), alternatives(valueOptions));

    out << "# bash completion of talvero-cli; made by 'talvero-cli completion bash'.\n";
    printParameterCases(out);
    // The scan stops before the word being completed. The first free word is the command and later
    // ones are counted: in "--app-dir /tmp/a show X", completed at X, `command` is show and
    // `operands` is 0. --app-dir is kept so that calls back to the tool see the same folder; its
    // own branch must stand before the general one, since bash takes the first pattern that
    // matches. An option right before the cursor then decides alone what is offered, even when no
    // command is given yet.
    out << "_talvero_cli_files()\n{\n"
        << "    # bash-completion's own: ~, blanks and quotes as the user expects.\n"
        << "    if declare -F _filedir >/dev/null; then _filedir \"$@\"; return; fi\n"
        << "    COMPREPLY=($(compgen ${1:--f} -- \"${cur/#\\~/$HOME}\"))\n"
        << "}\n"
        << "_talvero_cli()\n{\n"
        << "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        << "    local i command= appdir=() operands=0\n"
        << "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        << "        case ${COMP_WORDS[i]} in\n"
        << "            --app-dir) appdir=(--app-dir \"${COMP_WORDS[i+1]}\"); ((i++)) ;;\n"
        << "            --app-dir=*) appdir=(\"${COMP_WORDS[i]}\") ;;\n"
        << "            " << optionsWithValues << ") ((i++)) ;;\n"
        << "            -*) ;;\n"
        << "            *) if [[ -z $command ]]; then command=${COMP_WORDS[i]}; else ((operands++)); fi ;;\n"
        << "        esac\n    done\n"
        << "    COMPREPLY=()\n"
        << "    case $prev in\n"
        << "        --app-dir|" << alternatives(folderOptions) << ") _talvero_cli_files -d; return ;;\n"
        << "        " << alternatives(fileOptions) << ") _talvero_cli_files; return ;;\n"
        << "        --language)\n"
        << "            COMPREPLY=($(compgen -W \"$(\"${COMP_WORDS[0]}\" \"${appdir[@]}\" languages 2>/dev/null)\" "
           "-- \"$cur\"))\n"
        << "            return ;;\n"
        << "        " << alternatives(valueOptions) << ") return ;;\n"
        << "    esac\n"
        << "    if [[ -z $command ]]; then\n"
        << "        COMPREPLY=($(compgen -W \"--app-dir --help --version " << words(names) << "\" -- \"$cur\"))\n"
        << "        return\n    fi\n"
        << "    local options= kind=\n"
        << "    case $command in\n";
    for (const std::unique_ptr<Command> &command : table) {
        // These two are accepted with each command but are not in its options(), so they are put
        // in front.
        QStringList options{QStringLiteral("--help"), QStringLiteral("--app-dir")};
        for (const CommandOption &option : command->options())
            options << option.longName();
        // The strings command, for example, gives: strings) options="--help --app-dir --language
        // --json" kind=none ;;
        out << "        " << command->name() << ") options=\"" << words(options) << "\" kind=" << operandKind(*command)
            << " ;;\n";
    }
    out << "        *) return ;;\n    esac\n"
        << "    if [[ $cur == -* ]]; then\n"
        << "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
        << "        return\n    fi\n"
        << "    # A command of one configuration takes its name once; set then its parameters.\n"
        << "    case $kind in\n"
        << "        configuration) ((operands == 0)) && kind=configurations ;;\n"
        << "        parameters) ((operands == 0)) && kind=configurations ;;\n"
        << "    esac\n"
        << "    case $kind in\n"
        << "        configurations)\n"
        << "            local name typed=${cur//\\\\/}\n"
        << "            typed=${typed#[\\\"\\']}\n"
        << "            while IFS= read -r name; do\n"
        << "                [[ $name == \"$typed\"* ]] && COMPREPLY+=(\"$(printf '%q' \"$name\")\")\n"
        << "            done < <(\"${COMP_WORDS[0]}\" \"${appdir[@]}\" list 2>/dev/null) ;;\n"
        << "        parameters) _talvero_cli_parameters \"$cur\" ;;\n"
        << "        files) _talvero_cli_files ;;\n"
        << "        commands) COMPREPLY=($(compgen -W \"" << words(names) << "\" -- \"$cur\")) ;;\n"
        << "        shells) COMPREPLY=($(compgen -W \"bash\" -- \"$cur\")) ;;\n"
        << "    esac\n}\n"
        << "complete -F _talvero_cli talvero-cli\n";
}

} // namespace CommandDocs
