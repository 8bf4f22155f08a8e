// The string table, as translators see it.
#include "CliText.h"
#include "Commands.h"

#include "context/AppContext.h"
#include "lang/DefaultStrings.h"
#include "options/LanguageFiles.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace {

// The loader trims blanks and control characters from both ends of a value
// unless it stands between two pilcrows.
bool loaderWouldTrim(const QString &text)
{
    // The empty test comes first because front() and back() need at least one character. Code 32
    // is the blank, so "Port: " counts because of its last character, while "Port:" does not.
    return !text.isEmpty() && (text.front().unicode() <= 32 || text.back().unicode() <= 32);
}

class StringsCommand : public Command
{
public:
    StringsCommand()
        : Command(QStringLiteral("strings"),
                  QStringLiteral("Print the string table as the configurator loads it for a language."), {},
                  Completion::None)
    {
        // The options are members and so exist before this body runs. addOption() puts each one
        // into the base's list, from which parser, help and completion are built; run() asks the
        // parser with the same members.
        addOption(m_language);
        addOption(m_json);
    }

protected:
    int run(CliSession &session, const QCommandLineParser &parser) const override
    {
        AppContext &context = session.context();
        if (parser.isSet(m_language)) {
            const QString asked = parser.value(m_language);
            // The loader gets a name of its own that it may change, so `asked` keeps what the user
            // typed for the comparison and the message. The load fills the context's string table,
            // the one printed below.
            QString language = asked;
            Load_Language(context.strings(), language, context.languageDir());
            // The loader falls back to English; a name asked for by hand that is
            // not there is a mistake the user should hear of.
            if (language != asked)
                return session.fail(QStringLiteral("There is no language \"%1\" in %2.")
                                        .arg(CliText::escapeControls(asked), CliSession::shown(context.languageDir())));
        }
        // Without --language this is the table that was read when execute() opened the folder, in
        // the language of the settings.
        const StringTable &table = context.strings();
        if (parser.isSet(m_json)) {
            // A text's position in the array is its index in the table, so no entry may be left
            // out, not even an empty one.
            QJsonArray texts;
            for (int index = 0; index < table.count(); ++index)
                texts.append(CliText::withValidUnicode(table[index])); // every JSON reader takes it
            session.out() << QJsonDocument(texts).toJson(QJsonDocument::Indented);
            return Cli::Success;
        }
        // Each entry is one line: index, tab, text. A tab or line break inside the text is written
        // as a backslash and a letter, so the first tab ends the index and a line end ends the
        // entry.
        for (int index = 0; index < table.count(); ++index)
            session.out() << index << '\t' << CliText::escapeTabular(table[index]) << '\n';
        return Cli::Success;
    }

private:
    const QCommandLineOption m_language = makeOption(
        "language", "Language (default: the settings' language); one that is not there is an error.", "NAME");
    const QCommandLineOption m_json = makeOption("json", "One JSON array of every text.");
};

class LangTemplateCommand : public Command
{
public:
    LangTemplateCommand()
        : Command(QStringLiteral("lang-template"),
                  QStringLiteral("Print a language file that sets every shown entry to its English text."), {},
                  Completion::None)
    { }

protected:
    Cli::FolderUse folderUse(const QCommandLineParser &) const override { return Cli::FolderUse::Texts; }

    int run(CliSession &session, const QCommandLineParser &) const override
    {
        // UTF-8 with a byte-order mark, so the loader reads the pilcrows back as written.
        const QChar pilcrow(0x00B6);
        QTextStream &out = session.out();
        // Both settings must come before the first write, since the mark can only stand at the
        // very start of the output.
        out.setEncoding(QStringConverter::Utf8);
        out.setGenerateByteOrderMark(true);
        for (const DefaultStrings::Entry *entry = DefaultStrings::begin(); entry != DefaultStrings::end(); ++entry) {
            // Without a length, fromUtf16() reads up to the terminating zero.
            QString text = QString::fromUtf16(entry->text);
            // " mm" would lose its blank on loading and is written as "¶ mm¶". A text that begins
            // with a pilcrow of its own is wrapped as well, so that the outer pair is the added
            // one.
            if (loaderWouldTrim(text) || text.startsWith(pilcrow))
                text = pilcrow + text + pilcrow;
            out << "STR" << entry->index << " = " << text << "\r\n";
        }
        return Cli::Success;
    }
};

// What --language takes; the shell's completion asks it.
class LanguagesCommand : public Command
{
public:
    LanguagesCommand()
        : Command(QStringLiteral("languages"),
                  QStringLiteral("List the languages of the application folder, one per line: the names\n"
                                 "strings --language takes; English is always there."),
                  {}, Completion::None)
    { }

protected:
    Cli::FolderUse folderUse(const QCommandLineParser &) const override { return Cli::FolderUse::Texts; }

    int run(CliSession &session, const QCommandLineParser &) const override
    {
        QStringList names{QStringLiteral("English")};
        for (const QString &file : LanguageFiles::list(session.context().languageDir()))
            names << LanguageFiles::languageName(file);
        // A language file may give the name English again. The comparison minds case, so "english"
        // would stay beside "English".
        names.removeDuplicates();
        names.sort(Qt::CaseInsensitive);
        // Bash completion runs this command for the values of --language, so its output must stay
        // plain names.
        for (const QString &name : std::as_const(names))
            session.out() << CliText::escapeControls(name) << '\n';
        return Cli::Success;
    }
};

} // namespace

// The table owns the commands. Help, manual page and completion walk it from the front, so the
// order here is the order shown there.
void addStringCommands(CommandTable &table)
{
    table.push_back(std::make_unique<StringsCommand>());
    table.push_back(std::make_unique<LanguagesCommand>());
    table.push_back(std::make_unique<LangTemplateCommand>());
}
