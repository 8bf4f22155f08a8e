/*
 * Runs the command-line tool as a separate process and judges it from outside: by its exit status,
 * standard output, standard error and the files it leaves behind. A test usually fills an
 * application folder of its own, calls the tool on it through runCli, or through runCliBare when
 * the arguments have to name the folder themselves, and then compares. Functions ending in _data
 * supply rows of arguments and expected text to the test of the same name. Saved parameters are
 * read back in this process through ParGenDocument, so what the tool wrote is checked by the
 * parser and not by its own output. Status 0 stands for success, 1 for a refused or failed request
 * and 2 for a command line that is wrong in itself. No state passes from one test to another, so
 * their order is free.
 */
#include "CliRun.h"
#include "context/Settings.h"
#include "params/ParGenDocument.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// The tool's conventions, the configurations and their parameters.
class tst_CliParameters : public TestCase
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: it calls X_data first and then X once for each row added
    // there. Rename the two together, because X fetches its columns by name and has none without
    // its table.
    void helpOfTheToolAndEachCommand_data();
    void helpOfTheToolAndEachCommand();
    void usageErrors_data();
    void usageErrors();
    void argumentNotUtf8();
    void globalOptionsAnywhere_data();
    void globalOptionsAnywhere();
    void versionAndCompletion();
    void manualPage();
    void completionOffers_data();
    void completionOffers();
    void failedStandardOutput();
    void closedPipeEndsQuietly_data();
    void closedPipeEndsQuietly();
    void missingApplicationFolder_data();
    void missingApplicationFolder();

    void newCreatesTheFolders();
    void newRefusals_data();
    void newRefusals();
    void newGivesTheSystemsReason();
    void listShowsFoldersOnly();
    void listAsJson();
    void folderNotUtf8IsSkippedWithAWarning_data();
    void folderNotUtf8IsSkippedWithAWarning();

    void showAsTheDialogLoads();
    void showKeepsWhatTheDialogShows();
    void showRefusals_data();
    void showRefusals();
    void showOutputSetsItBack_data();
    void showOutputSetsItBack();
    void showAsJson();

    void setWritesValidDocuments_data();
    void setWritesValidDocuments();
    void setRefusals_data();
    void setRefusals();
    void setRepairsTheBinFolder();

    void messagesInTheSettingsLanguage();
};

namespace {

const QString plant = QStringLiteral("Plant A");
// Relative to the application folder. Several tests take the absence of this file as proof that a
// refused or read-only command saved nothing.
const QString parGen = QStringLiteral("PROJECTS/Plant A/ParGen.xml");

// Leaves a configuration that was never saved: the folder and its bin exist, but no ParGen.xml.
// Tests that need a saved document write it themselves afterwards.
void createPlant(const TestAppDir &app) { app.mkpath(QStringLiteral("PROJECTS/Plant A/bin")); }

QString elementText(const ParGenValues &values, const QString &name)
{
    // The name has to be an element of the document, since the result of the lookup is
    // dereferenced at once.
    return ParGenDocument::text(values, *ParGenDocument::findElement(name));
}

} // namespace

// A synopsis is looked for in three places: at the start of the command's own help, as a line of
// the tool's help and, with its hyphens escaped, in the manual page. Changing a command's options
// therefore means changing its row here too.
void tst_CliParameters::helpOfTheToolAndEachCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("synopsis");
    QTest::newRow("new") << "new"
                         << "new NAME";
    QTest::newRow("list") << "list"
                          << "list [--json]";
    QTest::newRow("show") << "show"
                          << "show NAME [--json]";
    QTest::newRow("set") << "set"
                         << "set NAME ELEMENT=VALUE...";
    QTest::newRow("export") << "export"
                            << "export [NAME...]";
    QTest::newRow("import") << "import"
                            << "import FILE|- [--dry-run]";
    QTest::newRow("check") << "check"
                           << "check NAME...|--all [--json]";
    QTest::newRow("image") << "image"
                           << "image NAME...|--all [--out FILE] [--strict]";
    QTest::newRow("inspect") << "inspect"
                             << "inspect FILE|- [--json]";
    QTest::newRow("gsdml")
        << "gsdml"
        << "gsdml NAME...|--all [--user-part TEXT] [--dir DIR] [--date YYYYMMDD] [--force] [--strict]";
    QTest::newRow("check-version") << "check-version"
                                   << "check-version [--server URL] [--json]";
    // The two literals join into one line of text, so the blank that ends the first belongs to the
    // synopsis.
    QTest::newRow("update") << "update"
                            << "update NAME --ip ADDRESS [--no-firmware] [--no-read-firmware] [--no-project] "
                               "[--no-read-project] [--skip-ping] [--dry-run] [--strict]";
    QTest::newRow("strings") << "strings"
                             << "strings [--language NAME] [--json]";
    QTest::newRow("languages") << "languages"
                               << "languages";
    QTest::newRow("lang-template") << "lang-template"
                                   << "lang-template";
    QTest::newRow("help") << "help"
                          << "help [COMMAND]";
    QTest::newRow("completion") << "completion"
                                << "completion bash";
    QTest::newRow("manual") << "manual"
                            << "manual";
}

// Takes the output of COMMAND --help as the reference, then holds the tool's help, the other
// spellings and the manual page against it or against the synopsis.
void tst_CliParameters::helpOfTheToolAndEachCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, synopsis);
    TestAppDir app;
    const CliRun own = runCli(app, {command, QStringLiteral("--help")});
    QCOMPARE(own.status, 0);
    QVERIFY2(own.out.startsWith("usage: talvero-cli [--app-dir DIR] " + synopsis + "\n"), qPrintable(own.out));
    QVERIFY(own.err.isEmpty());

    const CliRun tool = runCliBare({QStringLiteral("--help")});
    QCOMPARE(tool.status, 0);
    QVERIFY(tool.out.contains("\n  " + synopsis + "\n"));
    // Asking for help must not create MASTER, LANGUAGE or PROJECTS. The folder's existence is
    // tested first because QDir::isEmpty is also true for a folder that is missing.
    QVERIFY(app.exists(QStringLiteral(".")) && QDir(app.path()).isEmpty());

    // Every spelling of the request gives the same text, wherever it stands.
    const QList<QStringList> spellings{{command, "-h"}, {"help", command}, {"--help", command}, {"-h", command}};
    for (const QStringList &spelling : spellings) {
        const CliRun same = runCli(app, spelling);
        QCOMPARE(same.status, 0);
        QCOMPARE(same.out, own.out);
    }
    // The manual page is made from the same table.
    const CliRun manual = runCliBare({QStringLiteral("manual")});
    QCOMPARE(manual.status, 0);
    // In roff a plain hyphen may be set as a typographic one, so the manual writes \- instead. The
    // row "list [--json]" is thus searched for as ".B list [\-\-json]".
    QVERIFY(manual.out.contains(".B " + QString(synopsis).replace(u'-', QLatin1String("\\-")) + '\n'));
}

void tst_CliParameters::globalOptionsAnywhere_data()
{
    QTest::addColumn<QStringList>("arguments"); // %1: the application folder
    QTest::addColumn<QString>("output");        // its start
    QTest::newRow("before") << QStringList{"--app-dir", "%1", "list"} << "Plant A\n";
    QTest::newRow("after") << QStringList{"list", "--app-dir", "%1"} << "Plant A\n";
    QTest::newRow("joined, after") << QStringList{"list", "--app-dir=%1"} << "Plant A\n";
    // The option and its value stand between the command and its operand, so the folder must not
    // be taken for the configuration's name. The expected line is the first one show prints for a
    // configuration never saved.
    QTest::newRow("between operands") << QStringList{"show", "--app-dir", "%1", "Plant A"} << "PROFINET_IP1=192\n";
    // Behind -- the text --app-dir=x is an operand, so new makes a configuration of that name
    // instead of switching to the folder x.
    QTest::newRow("-- ends the options") << QStringList{"--app-dir", "%1", "new", "--", "--app-dir=x"}
                                         << "%1/PROJECTS/--app-dir=x\n";
}

void tst_CliParameters::globalOptionsAnywhere()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    TestAppDir app;
    createPlant(app);
    // The folder's path is known only now, so the rows carry %1 for it. QFETCH gives this run its
    // own copies, and replacing in them leaves the table as it was.
    for (QString &argument : arguments)
        argument.replace(QLatin1String("%1"), app.path());
    // Called bare so that the --app-dir of the row is the only one; runCli would put its own in
    // front and hide a misplaced option.
    const CliRun run = runCliBare(arguments);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // Only the start is compared, since show goes on with further lines. The conversion matters
    // for the row that expects a path, which comes out with backslashes on Windows.
    QVERIFY2(run.out.startsWith(QDir::toNativeSeparators(output.replace(QLatin1String("%1"), app.path()))),
             qPrintable(run.out));
}

void tst_CliParameters::versionAndCompletion()
{
    const CliRun version = runCliBare({QStringLiteral("--version")});
    QCOMPARE(version.status, 0);
    // Compared whole, version number included, so a new version of the tool needs a change here.
    QCOMPARE(version.out, QStringLiteral("talvero-cli 1.207\n"));

    const CliRun completion = runCliBare({QStringLiteral("completion"), QStringLiteral("bash")});
    QCOMPARE(completion.status, 0);
    QVERIFY(completion.out.endsWith("complete -F _talvero_cli talvero-cli\n"));
    // One case line of the generated script: it ties the command to its options, in this order and
    // with the global ones first, and to the kind of operand it completes. Spacing counts as well.
    QVERIFY(completion.out.contains("        gsdml) options=\"--help --app-dir --all --user-part --dir --date --force "
                                    "--strict\" kind=configurations ;;\n"));
    // An unsupported shell is a usage error and not an empty script, which a shell would source
    // without a word.
    QCOMPARE(runCliBare({QStringLiteral("completion"), QStringLiteral("zsh")}).status, 2);
}

void tst_CliParameters::manualPage()
{
    const CliRun manual = runCliBare({QStringLiteral("manual")});
    QCOMPARE(manual.status, 0);
    const QStringList lines = manual.out.split(u'\n');
    // The date is matched by its form only, so the test does not depend on its value. The name has
    // its hyphen escaped for roff while the date keeps plain ones.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\.TH TALVERO\\\\-CLI 1 \"\\d{4}-\\d{2}-\\d{2}\" "))
                 .match(lines.constFirst())
                 .hasMatch(),
             qPrintable(lines.constFirst()));
    QStringList sections;
    for (const QString &line : lines) {
        // Collects the headings in the order of the page by cutting off the four characters of
        // ".SH ". The comparison below therefore fails on a section that is moved as well as on
        // one that is missing.
        if (line.startsWith(QLatin1String(".SH ")))
            sections << line.mid(4);
    }
    QCOMPARE(sections,
             (QStringList{"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "EXIT STATUS", "ENVIRONMENT",
                          "FILES", "EXAMPLES", "SEE ALSO"}));
    // Each option once, however many commands take it.
    const QStringList options = lines.filter(QRegularExpression(QStringLiteral("^\\\\-")));
    // Lines beginning with \- are the option headings. A set drops duplicates, so equal sizes mean
    // no heading occurs twice: --json listed for two commands separately would give a list one
    // longer than its set.
    QCOMPARE(options.size(), QSet<QString>(options.cbegin(), options.cend()).size());
    // Also shows that the filter found something, since an empty list would pass the comparison of
    // sizes.
    QVERIFY(options.contains(QStringLiteral("\\-\\-json")));
    // Commands that share a description of --json are named together in front of it, while strings
    // has a text of its own after a line break within the same entry.
    QVERIFY(manual.out.contains(
        QStringLiteral("list, show, check, inspect, check\\-version, discover: Print JSON.\n.br\nstrings: ")));
}

// The words are written as they stand on a bash command line, blanks escaped, and the offers as
// bash would insert them. Offers have to be listed in sorted order, because the test sorts what it
// gets before comparing.
void tst_CliParameters::completionOffers_data()
{
    QTest::addColumn<QStringList>("words"); // after talvero-cli --app-dir APP; the last is completed
    QTest::addColumn<QStringList>("offers");
    QTest::newRow("commands") << QStringList{"che"} << QStringList{"check", "check-version"};
    QTest::newRow("a configuration") << QStringList{"show", "Pl"} << QStringList{"Plant\\ A", "Plant\\ B"};
    QTest::newRow("one name only") << QStringList{"show", "Plant\\ A", ""} << QStringList{};
    // The value of --ip is no operand, yet Plant A behind it is: the completion has to skip
    // options with their values when it counts the names already given.
    QTest::newRow("one name, options between")
        << QStringList{"update", "--ip", "10.0.0.7", "Plant\\ A", ""} << QStringList{};
    // A command taking several names goes on offering, and does not leave out a name already on
    // the line.
    QTest::newRow("names for several") << QStringList{"check", "Plant\\ A", "Plant\\ "}
                                       << QStringList{"Plant\\ A", "Plant\\ B"};
    QTest::newRow("set: the name first") << QStringList{"set", "Plant\\ B"} << QStringList{"Plant\\ B"};
    // An element name is offered with its equals sign, so that the value can follow directly.
    QTest::newRow("set: element names") << QStringList{"set", "Plant\\ A", "MODBUS_SLAVE_S"}
                                        << QStringList{"MODBUS_SLAVE_SERIAL=", "MODBUS_SLAVE_STOPBITS="};
    // The offer repeats ELEMENT= in front of the entry because the whole word is replaced, and the
    // blanks in the entry are escaped to keep it one word.
    QTest::newRow("set: a list's entries")
        << QStringList{"set", "Plant\\ A", "PROFINET_IP4=9", "MODBUS_SLAVE_STOPBITS="}
        << QStringList{"MODBUS_SLAVE_STOPBITS=1\\ Stop\\ Bit", "MODBUS_SLAVE_STOPBITS=2\\ Stop\\ Bits"};
    QTest::newRow("set: no entries for a number") << QStringList{"set", "Plant\\ A", "PROFINET_IP4="} << QStringList{};
    // Only Deutsch.lng is written by the test, so English has to be offered without a file.
    QTest::newRow("languages") << QStringList{"strings", "--language", ""} << QStringList{"Deutsch", "English"};
    QTest::newRow("files, ~ for home") << QStringList{"import", "~/fle"} << QStringList{"HOME/fleet.csv"};
}

// Plays the part of bash pressing Tab: it loads the generated script, fills COMP_WORDS and
// COMP_CWORD, calls the function and prints COMPREPLY, one offer a line. For the words show and Pl
// the array holds the tool, --app-dir, the folder, show and Pl, so COMP_CWORD is 4. compopt is
// replaced by an empty function because the builtin fails when no completion is running.
void tst_CliParameters::completionOffers()
{
#ifdef Q_OS_UNIX
    QFETCH(QStringList, words);
    QFETCH(QStringList, offers);
    TestAppDir app;
    createPlant(app);
    app.mkpath(QStringLiteral("PROJECTS/Plant B"));
    app.write(QStringLiteral("LANGUAGE/Deutsch.lng"), "STR12 = Hilfe\r\n");
    app.write(QStringLiteral("home/fleet.csv"), "configuration\r\n");
    // What bash offers for the last word, without bash-completion's helpers.
    const QString driver = QStringLiteral("source <(\"$0\" completion bash)\n"
                                          "COMP_WORDS=(\"$0\" \"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                                          "compopt() { :; }\n"
                                          "_talvero_cli\n"
                                          "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Makes ~ lead to a folder with known contents, so that ~/fle has exactly one match whoever
    // runs the test.
    environment.insert(QStringLiteral("HOME"), app.filePath(QStringLiteral("home")));
    // With bash -c the first argument after the script becomes $0, here the tool, and the rest
    // become $@. The words reach the function uncut, whereas an interactive bash also breaks them
    // at characters such as the equals sign.
    const CliRun run = runProgram(
        QStringLiteral("/bin/bash"),
        QStringList{QStringLiteral("-c"), driver, cliProgram(), QStringLiteral("--app-dir"), app.path()} + words,
        environment);
    QCOMPARE(run.status, 0);
    // With no offers printf still prints one line break. Skipping empty parts turns that into an
    // empty list, which is what the rows without offers expect.
    QStringList offered = run.out.split(u'\n', Qt::SkipEmptyParts);
    offered.sort();
    offers.replaceInStrings(QStringLiteral("HOME"), app.filePath(QStringLiteral("home")));
    QCOMPARE(offered, offers);
#else
    QSKIP("bash completion is for POSIX shells");
#endif
}

void tst_CliParameters::failedStandardOutput()
{
    // A full disk: the data is lost, and the status says so.
    TestAppDir app;
    createPlant(app);
    // Writes to /dev/full fail as on a full disk. The command itself is one that succeeds
    // elsewhere in these tests, so status 1 can come only from the lost output.
    const CliRun run = runCli(app, {QStringLiteral("show"), plant}, QByteArray(), QStringLiteral("/dev/full"));
    QCOMPARE(run.status, 1);
    // The system's own reason follows the colon and differs between systems, hence the comparison
    // of the start only.
    QVERIFY2(run.message().startsWith("talvero-cli: cannot write to standard output: "), qPrintable(run.err));
}

void tst_CliParameters::closedPipeEndsQuietly_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("help") << QStringList{"--help"} << 0;
    QTest::newRow("show") << QStringList{"show", plant} << 0;
    QTest::newRow("strings, more than a buffer") << QStringList{"strings"} << 0;
    // The closed pipe turns no failure into success: the missing configuration still gives 1.
    QTest::newRow("a failure keeps its status") << QStringList{"show", "Nowhere"} << 1;
}

// Starts the tool with a standard output whose reading end is already closed, then checks that it
// ends by itself, with its usual status and without a complaint about the output.
void tst_CliParameters::closedPipeEndsQuietly()
{
#ifdef Q_OS_UNIX
    // `talvero-cli ... | head -1`: the reader has gone before the tool writes.
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    TestAppDir app;
    createPlant(app);
    int ends[2];
    // Close-on-exec keeps the two original descriptors out of the tool. The copy that dup2 makes
    // does not inherit the flag, so standard output stays open there. The reading end is closed
    // before the start, so that even the first write finds no reader.
    QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    const int writeEnd = ends[1];
    QProcess process;
    process.setProgram(cliProgram());
    process.setArguments(QStringList{QStringLiteral("--app-dir"), app.path()} + arguments);
    // Runs in the child between fork and exec, after QProcess has set up its own channels, and so
    // replaces the pipe QProcess made for standard output. Only calls that are safe in a forked
    // child belong here, and dup2 is one. Standard error stays with QProcess and can be read
    // below.
    process.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
    process.start();
    // The result is kept and checked later because a failing QVERIFY returns from the function,
    // which would leave the descriptor open.
    const bool finished = process.waitForFinished(30000);
    ::close(writeEnd);
    QVERIFY(finished);
    // A tool killed by SIGPIPE would show up here as CrashExit.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Other messages are allowed, since the row with the missing configuration reports its own
    // failure.
    QVERIFY2(!err.contains(QLatin1String("standard output")), qPrintable(err));
#else
    QSKIP("a pipe's closed reader is a POSIX matter");
#endif
}

void tst_CliParameters::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("no command") << QStringList{} << "no command given";
    QTest::newRow("unknown command") << QStringList{"remove", "x"} << "unknown command remove";
    QTest::newRow("unknown global option") << QStringList{"--verbose", "list"} << "unknown option --verbose";
    // An unknown option behind the command is reported in another wording than one in front of it,
    // as the row above shows.
    QTest::newRow("unknown command option") << QStringList{"list", "--all"} << "Unknown option 'all'";
    QTest::newRow("name missing") << QStringList{"show"} << "usage: talvero-cli [--app-dir DIR] show NAME";
    QTest::newRow("one name too many") << QStringList{"new", "a", "b"} << "usage: talvero-cli [--app-dir DIR] new NAME";
    QTest::newRow("set without assignment") << QStringList{"set", "Plant A"} << "set NAME ELEMENT=VALUE...";
    QTest::newRow("assignment without =")
        << QStringList{"set", "Plant A", "PROFINET_IP1"} << "PROFINET_IP1 is no ELEMENT=VALUE assignment";
    QTest::newRow("update without address")
        << QStringList{"update", "Plant A", "--dry-run"} << "update needs --ip ADDRESS";
    QTest::newRow("--app-dir without a folder") << QStringList{"list", "--app-dir"} << "--app-dir needs a folder";
    QTest::newRow("option value missing") << QStringList{"image", "Plant A", "--out"} << "Missing value after '--out'";
    // The option takes eight digits that form a real date: 2024035 has seven, 20241301 names a
    // thirteenth month and 2024-03-05 has separators. The complaint is the same for the three.
    QTest::newRow("date of seven digits") << QStringList{"gsdml", "Plant A", "--date", "2024035"} << "--date takes";
    QTest::newRow("date of month 13") << QStringList{"gsdml", "Plant A", "--date", "20241301"} << "--date takes";
    QTest::newRow("date with dashes") << QStringList{"gsdml", "Plant A", "--date", "2024-03-05"} << "--date takes";
    // The address is a server only, so a path behind the port is refused, and so is a scheme such
    // as ftp in the next row.
    QTest::newRow("server with a path") << QStringList{"check-version", "--server", "http://127.0.0.1:9/x"}
                                        << "--server takes";
    QTest::newRow("server of another scheme")
        << QStringList{"check-version", "--server", "ftp://127.0.0.1"} << "--server takes";
}

void tst_CliParameters::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, complaint);
    TestAppDir app;
    createPlant(app);
    const CliRun run = runCli(app, arguments);
    // Status 2 tells a script that the command line was wrong, as against 1 for a well-formed
    // request that was refused. Nothing may have been saved by then, not even by set.
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(complaint), qPrintable(run.err));
    QVERIFY(run.err.contains("talvero-cli --help"));
    QVERIFY(run.out.isEmpty());
    QVERIFY(!app.exists(parGen));
}

// The shell gets the tool as $0 and the folder as $1, and printf makes the byte 0xFF, which occurs
// nowhere in UTF-8. QProcess takes arguments as QString and could not pass that byte itself.
// Through exec the tool takes the shell's place, so the status is its own.
void tst_CliParameters::argumentNotUtf8()
{
#ifdef Q_OS_UNIX
    // Only a shell hands a program bytes that are no text.
    TestAppDir app;
    createPlant(app);
    const CliRun run =
        runProgram(QStringLiteral("/bin/sh"),
                   {"-c", "exec \"$0\" --app-dir \"$1\" set \"Plant A\" \"$(printf 'PROFINET_NAME_STA=a\\377b')\"",
                    cliProgram(), app.path()},
                   QProcessEnvironment::systemEnvironment());
    QCOMPARE(run.status, 2);
    // The count leaves out the program: --app-dir is 1, the folder 2, set 3, Plant A 4 and the
    // assignment 5.
    QVERIFY2(run.err.startsWith("talvero-cli: argument 5 is not UTF-8 text: PROFINET_NAME_STA=a"), qPrintable(run.err));
    QVERIFY(!app.exists(parGen));
#else
    QSKIP("arguments reach a Windows program as UTF-16");
#endif
}

void tst_CliParameters::missingApplicationFolder_data()
{
    // The configurator's rule: a writer makes the folder named, parents too.
    QTest::addColumn<QString>("folder"); // below the test's folder
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("complaint"); // empty: made and used
    QTest::newRow("missing, a writer") << "nowhere/deeper"
                                       << "new"
                                       << "";
    QTest::newRow("missing, a reader") << "nowhere/deeper"
                                       << "list"
                                       << "The application folder %1 does not exist.";
    QTest::newRow("a file") << "file"
                            << "new"
                            << "The application folder %1 is a file, not a folder.";
    // Here the folder cannot be made because one of its parents is a file. The message ends in the
    // system's reason, so the row stops at the colon.
    QTest::newRow("below a file") << "file/deeper"
                                  << "new"
                                  << "Cannot create the folder %1: ";
}

void tst_CliParameters::missingApplicationFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, command);
    QFETCH(QString, complaint);
    TestAppDir app;
    app.write(QStringLiteral("file"), "a file");
    const QString named = app.filePath(folder);
    QStringList arguments{QStringLiteral("--app-dir"), named, command};
    if (command == QLatin1String("new"))
        arguments << plant;
    const CliRun run = runCliBare(arguments);
    // An empty complaint marks the row that must succeed. Its checks end with the return, and what
    // follows is for refusals only.
    if (complaint.isEmpty()) {
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY(QFileInfo(named + QStringLiteral("/PROJECTS/Plant A/bin")).isDir());
        return;
    }
    QCOMPARE(run.status, 1);
    QVERIFY2(run.message().startsWith(complaint.arg(QDir::toNativeSeparators(named))), qPrintable(run.err));
    // A refused call leaves nothing half made: the parent folder nowhere must not appear, and the
    // file in the way keeps its contents.
    QVERIFY(!app.exists(QStringLiteral("nowhere")));
    QCOMPARE(app.read(QStringLiteral("file")), QByteArray("a file"));
}

void tst_CliParameters::newCreatesTheFolders()
{
    TestAppDir app;
    const CliRun run = runCli(app, {QStringLiteral("new"), plant});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, shownPath(app, QStringLiteral("PROJECTS/Plant A")) + '\n');
    QVERIFY(run.err.isEmpty());
    QVERIFY(QDir(app.filePath(QStringLiteral("PROJECTS/Plant A/bin"))).isEmpty());
    // A new configuration holds bin and nothing else. ParGen.xml comes only with the first set,
    // and until then show prints the defaults.
    QCOMPARE(QDir(app.filePath(QStringLiteral("PROJECTS/Plant A"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"bin"});
    // The configurator's own folders, as at its start; never the settings file.
    QVERIFY(app.exists(QStringLiteral("MASTER")) && app.exists(QStringLiteral("LANGUAGE")));
    QVERIFY(!app.exists(QStringLiteral("Talvero.xml")));
}

void tst_CliParameters::newRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Messages are compared whole in this test, so the capital letter of Project in this row and
    // the small one in the others are both significant.
    QTest::newRow("empty") << ""
                           << "Error! Name Project is not valid";
    QTest::newRow("exists") << "Plant A"
                            << "Error! Name project is not valid because directory already exists";
    QTest::newRow("path separator") << "Plant A/sub"
                                    << "Error! Name project is not valid";
    QTest::newRow("parent folder") << ".."
                                   << "Error! Name project is not valid";
    QTest::newRow("C0 control") << "Plant\u0001B"
                                << "Error! Name project is not valid";
    QTest::newRow("U+FFFE") << "Plant \uFFFE"
                            << "Error! Name project is not valid";
#ifndef Q_OS_WIN
    // A folder with such a name would not be shown by list, which passes over .hidden in
    // listShowsFoldersOnly.
    QTest::newRow("leading dot") << ".Plant B"
                                 << "Error! Name project is not valid";
#endif
}

void tst_CliParameters::newRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    TestAppDir app;
    createPlant(app);
    // Taken after the configuration is made and compared again at the end, which catches a refusal
    // that changed files on its way, above all for the name that exists already.
    const QMap<QString, QByteArray> before = projectFiles(app);
    const CliRun run = runCli(app, {QStringLiteral("new"), name});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.message(), message);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(projectFiles(app), before);
}

void tst_CliParameters::newGivesTheSystemsReason()
{
    TestAppDir app;
    // A file of this name blocks the folder that new has to create first, which makes the system
    // itself refuse.
    app.write(QStringLiteral("PROJECTS"), "a file where the folder belongs");
    const CliRun run = runCli(app, {QStringLiteral("new"), plant});
    QCOMPARE(run.status, 1);
    // The cause: PROJECTS itself cannot be made.
    const QString refusal =
        QStringLiteral("Cannot create the folder %1: ").arg(QDir::toNativeSeparators(app.filePath("PROJECTS")));
    // The second condition asks for text behind the colon: the message must carry a reason and not
    // just name the folder.
    QVERIFY2(run.message().startsWith(refusal) && run.message().size() > refusal.size(), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
}

void tst_CliParameters::listAsJson()
{
    TestAppDir app;
    // Without any PROJECTS folder the output is still a complete JSON array, so a reader needs no
    // special case for an empty list.
    QCOMPARE(runCli(app, {QStringLiteral("list"), QStringLiteral("--json")}).out, QStringLiteral("[\n]\n"));
    createPlant(app);
    const CliRun run = runCli(app, {QStringLiteral("list"), QStringLiteral("--json")});
    QCOMPARE(run.status, 0);
    QCOMPARE(QJsonDocument::fromJson(run.outBytes).array(), QJsonArray{plant});
}

void tst_CliParameters::listShowsFoldersOnly()
{
    TestAppDir app;
    // A PROJECTS folder that does not exist counts as an empty list and not as a failure.
    const CliRun empty = runCli(app, {QStringLiteral("list")});
    QCOMPARE(empty.status, 0);
    QVERIFY(empty.out.isEmpty());

    // Made in an order no file system keeps; listed sorted, as --all takes them.
    // (neither forward nor backward)
    app.mkpath(QStringLiteral("PROJECTS/Line 2"));
    app.mkpath(QStringLiteral("PROJECTS/empty one"));
    app.mkpath(QStringLiteral("PROJECTS/Line 10"));
    createPlant(app);
    app.mkpath(QStringLiteral("PROJECTS/.hidden"));
#ifndef Q_OS_WIN
    // A folder made by another program, with a name that new would refuse, is left out of the
    // list. Windows does not allow such a name, hence the condition.
    app.mkpath(QStringLiteral("PROJECTS/made\u0001outside"));
#endif
    app.write(QStringLiteral("PROJECTS/notes.txt"), "not a configuration");
    const CliRun run = runCli(app, {QStringLiteral("list")});
    QCOMPARE(run.status, 0);
    const QStringList sorted{"Line 10", "Line 2", "Plant A", "empty one"};
    QCOMPARE(run.outLines(), sorted);
    const CliRun json = runCli(app, {QStringLiteral("list"), QStringLiteral("--json")});
    QCOMPARE(QJsonDocument::fromJson(json.outBytes).array().toVariantList(), QVariant(sorted).toList());
}

void tst_CliParameters::folderNotUtf8IsSkippedWithAWarning_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output"); // what it prints of Plant A
    QTest::newRow("list") << QStringList{"list"} << "Plant A\n";
    QTest::newRow("list --json") << QStringList{"list", "--json"} << "[\n    \"Plant A\"\n]\n";
    // The line break in front belongs to the header row, so this finds Plant A as the start of a
    // record, with the first part of its default address behind it.
    QTest::newRow("export") << QStringList{"export"} << "\r\nPlant A,192,";
    QTest::newRow("check --all") << QStringList{"check", "--all"} << "Plant A: MODBUS_SLAVE_PARITY";
    QTest::newRow("image --all") << QStringList{"image", "--all"} << "bank.bin\n";
}

void tst_CliParameters::folderNotUtf8IsSkippedWithAWarning()
{
#ifdef Q_OS_UNIX
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    TestAppDir app;
    createPlant(app);
    // The last part is appended as raw bytes. 0xE4 announces a sequence of three bytes in UTF-8,
    // but an n follows, so the name is not valid text. The hex escape ends before that n, which is
    // no hex digit.
    const QByteArray foreign = QFile::encodeName(app.filePath(QStringLiteral("PROJECTS/"))) + "Pl\xE4nt B";
    // The system call is used directly because QDir takes a QString, which cannot carry this byte.
    QCOMPARE(::mkdir(foreign.constData(), 0777), 0);

    const CliRun run = runCli(app, arguments);

    QVERIFY2(run.out.contains(output), qPrintable(run.out));
    // Only the first line is compared, since a command may report more after the warning. The byte
    // that cannot be decoded appears as U+FFFD.
    QCOMPARE(run.err.section(u'\n', 0, 0),
             QStringLiteral("Skipped the folder \"Pl\uFFFDnt B\" in PROJECTS: its name is not UTF-8 text."));
    // The skipped folder alone must not make a command fail. check is let off because it has a
    // finding on the defaults of Plant A, as its row expects, and may end with another status for
    // that.
    QVERIFY2(run.status == 0 || arguments.constFirst() == QLatin1String("check"), qPrintable(run.err));
#else
    QSKIP("Windows names folders in UTF-16");
#endif
}

void tst_CliParameters::showAsTheDialogLoads()
{
    TestAppDir app;
    createPlant(app);
    const CliRun run = runCli(app, {QStringLiteral("show"), plant});
    QCOMPARE(run.status, 0);
    // The order of the lines is fixed as well, and later tests count on it: index 13 is the port,
    // 14 the name of station, 18 the baud rate and 22 the last flag. Elements with a list, such as
    // the baud rate, hold the index of an entry and not its text.
    QCOMPARE(run.outLines(),
             (QStringList{"PROFINET_IP1=192",
                          "PROFINET_IP2=168",
                          "PROFINET_IP3=0",
                          "PROFINET_IP4=5",
                          "PROFINET_SM1=255",
                          "PROFINET_SM2=255",
                          "PROFINET_SM3=255",
                          "PROFINET_SM4=0",
                          "PROFINET_GAT1=192",
                          "PROFINET_GAT2=168",
                          "PROFINET_GAT3=0",
                          "PROFINET_GAT4=1",
                          "PROFINET_EN_GAT=0",
                          "PROFINET_PORT=34964",
                          "PROFINET_NAME_STA=devicename1",
                          "MODBUS_SLAVE_NB_IN=512",
                          "MODBUS_SLAVE_NB_OUT=512",
                          "MODBUS_SLAVE_SERIAL=0",
                          "MODBUS_SLAVE_BAUDRATE=7",
                          "MODBUS_SLAVE_PARITY=0",
                          "MODBUS_SLAVE_STOPBITS=0",
                          "MODBUS_SLAVE_IDDEVICE=10",
                          "MODBUS_SLAVE_READ_INPUT_REG=1"}));
    // Showing the defaults must not save them.
    QVERIFY(!app.exists(parGen));
}

void tst_CliParameters::showKeepsWhatTheDialogShows()
{
    TestAppDir app;
    app.write(parGen,
              "<Par_Gen><PROFINET_IP1>abc</PROFINET_IP1><PROFINET_PORT>2000</PROFINET_PORT>"
              "<MODBUS_SLAVE_BAUDRATE>12</MODBUS_SLAVE_BAUDRATE>"
              "<PROFINET_NAME_STA>A Name Longer Than Thirty-One Characters</PROFINET_NAME_STA></Par_Gen>");
    const CliRun run = runCli(app, {QStringLiteral("show"), plant});
    QCOMPARE(run.status, 0);
    const QStringList lines = run.outLines();
    // The document holds four elements, yet the 23 lines are complete, the missing ones being
    // filled in.
    QCOMPARE(lines.size(), 23);
    QCOMPARE(lines[0], QStringLiteral("PROFINET_IP1=abc"));
    // The port is fixed, so the 2000 in the file is not shown.
    QCOMPARE(lines[13], QStringLiteral("PROFINET_PORT=34964"));
    QCOMPARE(lines[14], QStringLiteral("PROFINET_NAME_STA=A\\sName\\sLonger\\sThan\\sThirty-One\\sCharacters"));
    // 12 is no index of the list of baud rates and is shown as -1, that is, no entry chosen. The
    // text abc in an address, by contrast, is kept as it is.
    QCOMPARE(lines[18], QStringLiteral("MODBUS_SLAVE_BAUDRATE=-1"));
    // A saved document without the option reads it as clear.
    QCOMPARE(lines[22], QStringLiteral("MODBUS_SLAVE_READ_INPUT_REG=0"));
}

void tst_CliParameters::showRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("message");
    QTest::newRow("malformed document") << "Plant A" << QByteArray("<Par_Gen><PROFINET_IP1>") << "ParGen.xml: ";
    QTest::newRow("no such configuration")
        << "Plant B" << QByteArray() << "Error! Project not Valid: there is no configuration \"Plant B\".";
    // The path leads to a folder that exists, and is refused all the same: a configuration is
    // given by its name and not by a path.
    QTest::newRow("name leaving PROJECTS")
        << "../PROJECTS/Plant A" << QByteArray() << "Error! Project not Valid: there is no configuration";
    // The expected text ends with the line break, which shows that the name was escaped and the
    // message stayed on one line.
    QTest::newRow("control characters in the name")
        << "Plant\nB\x01" << QByteArray()
        << "Error! Project not Valid: there is no configuration \"Plant\\nB\\x01\".\n";
}

void tst_CliParameters::showRefusals()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, document);
    QFETCH(QString, message);
    TestAppDir app;
    createPlant(app);
    // An empty document in a row means that no file is written.
    if (!document.isEmpty())
        app.write(parGen, document);
    const CliRun run = runCli(app, {QStringLiteral("show"), name});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
}

void tst_CliParameters::showOutputSetsItBack_data()
{
    QTest::addColumn<QString>("stationName");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "gw-1"
                           << "gw-1";
    // Blanks are written as \s wherever they stand, so that a line of show remains one word when a
    // shell splits it.
    QTest::newRow("blanks") << " a  b "
                            << "\\sa\\s\\sb\\s";
    QTest::newRow("line breaks and tab") << "a\r\nb\tc"
                                         << "a\\r\\nb\\tc";
    // A backslash is doubled, so a name that contains \s as two characters is not read back as a
    // blank.
    QTest::newRow("backslashes") << "\\s\\"
                                 << "\\\\s\\\\";
    // Put together from parts because "\x7Fb" would be read as one longer hex escape, the b being
    // a hex digit.
    QTest::newRow("a control character") << QString("a") + QChar(0x7F) + "b"
                                         << "a\\x7Fb";
    QTest::newRow("equals signs and quotes") << "a=b\"'"
                                             << "a=b\"'";
    QTest::newRow("not ASCII") << QStringLiteral("\u00e9\u4e2d") << QStringLiteral("\u00e9\u4e2d");
    QTest::newRow("printable ASCII") << "~!#$%&()+,-./:;<>@^_`{|}"
                                     << "~!#$%&()+,-./:;<>@^_`{|}";
    // An unquoted $(show NAME) also goes through the shell's file name matching, so *, ? and [ are
    // written as hex escapes. A closing bracket alone matches nothing and stays.
    QTest::newRow("what a shell expands") << "a*b?c[d]"
                                          << "a\\x2Ab\\x3Fc\\x5Bd]";
}

void tst_CliParameters::showOutputSetsItBack()
{
    QFETCH(QString, stationName);
    QFETCH(QString, shown);
    TestAppDir app;
    createPlant(app);
    ParGenValues values = ParGenValues::noFileDefaults();
    values.stationName = stationName;
    // Differs from the default, so the comparison at the end also fails if set saves only the name
    // of station and leaves the rest at its defaults.
    values.ip4 = QStringLiteral("77");
    app.write(parGen, ParGenDocument::toXml(values));
    const CliRun show = runCli(app, {QStringLiteral("show"), plant});
    QCOMPARE(show.status, 0);
    // value() gives an empty string when there are too few lines, so short output fails the
    // comparison instead of stopping the program.
    QCOMPARE(show.outLines().value(14), "PROFINET_NAME_STA=" + shown);

    // set NAME $(show NAME): every line one word, taken back as it is, port included.
    TestAppDir other;
    createPlant(other);
    // Passes the lines as separate arguments, as a shell would after splitting. A second folder is
    // used so that nothing can be left over from the first.
    const CliRun set = runCli(other, QStringList{QStringLiteral("set"), plant} + show.outLines());
    QCOMPARE(set.status, 0);
    QVERIFY2(set.err.isEmpty(), qPrintable(set.err));
    QCOMPARE(*ParGenDocument::fromXml(other.read(parGen)), values);
}

void tst_CliParameters::showAsJson()
{
    TestAppDir app;
    createPlant(app);
    ParGenValues values = ParGenValues::noFileDefaults();
    values.stationName = QStringLiteral("a b\n\\");
    app.write(parGen, ParGenDocument::toXml(values));
    const CliRun run = runCli(app, {QStringLiteral("show"), plant, QStringLiteral("--json")});
    QCOMPARE(run.status, 0);
    const QJsonObject object = QJsonDocument::fromJson(run.outBytes).object();
    QCOMPARE(object.size(), 23);
    // JSON has escapes of its own, so the value comes back with its real blank, line break and
    // backslash and without the escapes of the plain output. Numbers are strings here too, as the
    // lines below show.
    QCOMPARE(object.value("PROFINET_NAME_STA").toString(), values.stationName);
    QCOMPARE(object.value("PROFINET_PORT").toString(), QStringLiteral("34964"));
    QCOMPARE(object.value("MODBUS_SLAVE_BAUDRATE").toString(), QStringLiteral("7"));
}

void tst_CliParameters::setWritesValidDocuments_data()
{
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QStringList>("stored"); // ELEMENT=TEXT as read back
    // A list element takes the text of an entry or its index and stores the index: EVEN is the
    // third of NONE, ODD and EVEN and becomes 2.
    QTest::newRow("entry texts") << QStringList{"MODBUS_SLAVE_PARITY=EVEN", "MODBUS_SLAVE_BAUDRATE=19200",
                                                "MODBUS_SLAVE_SERIAL=RS485"}
                                 << QStringList{"MODBUS_SLAVE_PARITY=2", "MODBUS_SLAVE_BAUDRATE=4",
                                                "MODBUS_SLAVE_SERIAL=1"};
    QTest::newRow("two stop bits with no parity") << QStringList{"MODBUS_SLAVE_STOPBITS=2 Stop Bits"}
                                                  << QStringList{"MODBUS_SLAVE_STOPBITS=1", "MODBUS_SLAVE_PARITY=0"};
    QTest::newRow("indexes") << QStringList{"MODBUS_SLAVE_BAUDRATE=9", "MODBUS_SLAVE_PARITY=1"}
                             << QStringList{"MODBUS_SLAVE_BAUDRATE=9", "MODBUS_SLAVE_PARITY=1"};
    // Numbers are checked by value but stored as typed, so the leading zero and the plus sign
    // survive.
    QTest::newRow("numbers as typed") << QStringList{"PROFINET_IP1=010", "PROFINET_IP4=+7"}
                                      << QStringList{"PROFINET_IP1=010", "PROFINET_IP4=+7"};
    QTest::newRow("bounds") << QStringList{"MODBUS_SLAVE_IDDEVICE=247", "MODBUS_SLAVE_NB_IN=1",
                                           "MODBUS_SLAVE_NB_OUT=1439"}
                            << QStringList{"MODBUS_SLAVE_IDDEVICE=247", "MODBUS_SLAVE_NB_IN=1",
                                           "MODBUS_SLAVE_NB_OUT=1439"};
    // 999 is out of range, but the gateway's numbers are checked only while PROFINET_EN_GAT is 1.
    // The row "gateway while on" of setRefusals_data shows the other case.
    QTest::newRow("gateway unchecked while off")
        << QStringList{"PROFINET_GAT1=999"} << QStringList{"PROFINET_GAT1=999", "PROFINET_EN_GAT=0"};
    QTest::newRow("gateway on") << QStringList{"PROFINET_EN_GAT=1", "PROFINET_GAT4=254"}
                                << QStringList{"PROFINET_EN_GAT=1", "PROFINET_GAT4=254"};
    // The argument is split at its first equals sign, so the value may contain further ones.
    QTest::newRow("flag cleared, name free")
        << QStringList{"MODBUS_SLAVE_READ_INPUT_REG=0", "PROFINET_NAME_STA=gw a=b"}
        << QStringList{"MODBUS_SLAVE_READ_INPUT_REG=0", "PROFINET_NAME_STA=gw a=b"};
    // Accepted only because the value is the fixed one. Without this the output of show could not
    // be given back to set.
    QTest::newRow("the fixed port as show prints it")
        << QStringList{"PROFINET_PORT=34964", "PROFINET_IP4=6"} << QStringList{"PROFINET_IP4=6"};
    QTest::newRow("escapes") << QStringList{"PROFINET_NAME_STA=a\\sb\\x41\\\\"}
                             << QStringList{"PROFINET_NAME_STA=a bA\\"};
    QTest::newRow("lower-case hex") << QStringList{"PROFINET_NAME_STA=a\\x7eb\\x7E"}
                                    << QStringList{"PROFINET_NAME_STA=a~b~"};
    QTest::newRow("later assignment wins")
        << QStringList{"PROFINET_IP4=7", "PROFINET_IP4=8"} << QStringList{"PROFINET_IP4=8"};
    QTest::newRow("the longest value") << QStringList{"PROFINET_NAME_STA=" + QString(240, u'x')}
                                       << QStringList{"PROFINET_NAME_STA=" + QString(240, u'x')};
    // The assignments are applied first and the result is checked afterwards, so a wrong value
    // that a later one replaces does no harm.
    QTest::newRow("a fault corrected in the same call")
        << QStringList{"MODBUS_SLAVE_IDDEVICE=0", "MODBUS_SLAVE_IDDEVICE=1"} << QStringList{"MODBUS_SLAVE_IDDEVICE=1"};
}

void tst_CliParameters::setWritesValidDocuments()
{
    QFETCH(QStringList, assignments);
    QFETCH(QStringList, stored);
    TestAppDir app;
    createPlant(app);
    const CliRun run = runCli(app, QStringList{QStringLiteral("set"), plant} + assignments);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.out, shownPath(app, parGen) + '\n');

    // Starting from a configuration never saved: every other element keeps those values.
    const Result<ParGenDocument::Loaded> written = ParGenDocument::load(app.filePath(parGen));
    QVERIFY2(written, qPrintable(written.error()));
    QVERIFY(written->fileExists);
    const ParGenValues defaults = ParGenValues::noFileDefaults();
    // Goes through the whole document and not just the elements assigned, so a value that spills
    // into another element is found as well.
    for (const ParGenDocument::Element &element : ParGenDocument::elements()) {
        QString expected = elementText(defaults, element.name);
        for (const QString &pair : stored) {
            // Takes what follows the first equals sign up to the end, so "PROFINET_NAME_STA=gw
            // a=b" gives "gw a=b".
            if (pair.section(u'=', 0, 0) == element.name)
                expected = pair.section(u'=', 1);
        }
        // The name is put in front on both sides only so that a failure tells which element
        // differs.
        QCOMPARE(element.name + '=' + ParGenDocument::text(written->values, element), element.name + '=' + expected);
    }
}

void tst_CliParameters::setRefusals_data()
{
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QString>("message");
    // The first assignment is valid. Since the test compares the saved file byte for byte, the row
    // also shows that set saves the assignments together or not at all.
    QTest::newRow("unknown element") << QStringList{"PROFINET_IP1=1", "PROFINET_IP5=1"}
                                     << "PROFINET_IP5 is no element of the parameter document.";
    QTest::newRow("element name case") << QStringList{"profinet_ip1=1"}
                                       << "profinet_ip1 is no element of the parameter document.";
    QTest::newRow("another port") << QStringList{"PROFINET_PORT=2000"}
                                  << "PROFINET_PORT cannot be set: it is always 34964.";
    QTest::newRow("an unknown escape") << QStringList{"PROFINET_NAME_STA=a\\qb"}
                                       << "PROFINET_NAME_STA: \"a\\qb\" holds a backslash that is none of the escapes";
    QTest::newRow("a short escape") << QStringList{"PROFINET_NAME_STA=a\\x4"}
                                    << "PROFINET_NAME_STA: \"a\\x4\" holds a backslash";
    QTest::newRow("a backslash at the end")
        << QStringList{"PROFINET_NAME_STA=a\\"} << "PROFINET_NAME_STA: \"a\\\" holds a backslash";
    // The list has three entries, so the indexes end at 2 and 3 is the first one refused.
    QTest::newRow("index past the list") << QStringList{
        "MODBUS_SLAVE_PARITY=3"} << "MODBUS_SLAVE_PARITY cannot hold \"3\": it takes NONE, ODD, EVEN or 0 to 2.";
    QTest::newRow("no such baud rate") << QStringList{"MODBUS_SLAVE_BAUDRATE=19201"}
                                       << "MODBUS_SLAVE_BAUDRATE cannot hold \"19201\"";
    QTest::newRow("no such interface") << QStringList{"MODBUS_SLAVE_SERIAL=RS422"}
                                       << "MODBUS_SLAVE_SERIAL cannot hold \"RS422\": it takes RS232, RS485 or 0 to 1.";
    QTest::newRow("flag") << QStringList{"PROFINET_EN_GAT=true"}
                          << "PROFINET_EN_GAT cannot hold \"true\": it takes 1 or 0.";
    // Both values are wrong, and the address is reported although it was assigned second: the
    // order of the checks decides, not that of the arguments.
    QTest::newRow("first check first") << QStringList{"MODBUS_SLAVE_IDDEVICE=0", "PROFINET_IP1=abc"}
                                       << "Error PROFINET!! IP Address 1 must be between 0 and 255";
    QTest::newRow("mask") << QStringList{"PROFINET_SM4=256"}
                          << "Error PROFINET!! SUBNET Mask 4 must be between 0 and 255";
    QTest::newRow("gateway while on") << QStringList{"PROFINET_EN_GAT=1", "PROFINET_GAT4=256"}
                                      << "Error PROFINET!! GATEWAY IP 4 must be between 0 and 255";
    // The 1 is an index and means two stop bits, while the parity is given by its text. Each value
    // is valid alone, and only the pair is refused.
    QTest::newRow("two stop bits with parity")
        << QStringList{"MODBUS_SLAVE_STOPBITS=1", "MODBUS_SLAVE_PARITY=EVEN"}
        << "Error Modbus Slave!! Two Stop Bits must be used only with None Parity";
    QTest::newRow("slave address 248") << QStringList{"MODBUS_SLAVE_IDDEVICE=248"}
                                       << "Error Modbus Slave!! ID Device must be between 1 and 247";
    QTest::newRow("bytes in 0") << QStringList{"MODBUS_SLAVE_NB_IN=0"}
                                << "Error PROFINET!! Number Bytes IN must be between 1 and 1439";
    QTest::newRow("bytes out 1440") << QStringList{"MODBUS_SLAVE_NB_OUT=1440"}
                                    << "Error PROFINET!! Number Bytes OUT must be between 1 and 1439";
    const QString notXml = QStringLiteral(" cannot hold that value: it has a character that XML cannot hold.");
    QTest::newRow("C0 control in the name of station")
        << QStringList{"PROFINET_NAME_STA=a\u0001b"} << "PROFINET_NAME_STA" + notXml;
    // The range of the gateway is not checked while it is off, but a character that would make the
    // document unreadable is refused even there.
    QTest::newRow("C0 control in an unchecked gateway")
        << QStringList{"PROFINET_GAT1=1\u0002"} << "PROFINET_GAT1" + notXml;
    QTest::newRow("U+FFFE in the name of station")
        << QStringList{"PROFINET_NAME_STA=\uFFFE"} << "PROFINET_NAME_STA" + notXml;
    QTest::newRow("a value too long") << QStringList{"PROFINET_NAME_STA=" + QString(241, u'a')}
                                      << "PROFINET_NAME_STA cannot hold a value of 241 characters: a value has at "
                                         "most 240, as many as the longest PROFINET name of station.";
    // As a number this is 1 and within range. It is refused for its length alone, 300 zeros and
    // one digit.
    QTest::newRow("a number too long") << QStringList{"PROFINET_IP1=" + QString(300, u'0') + "1"}
                                       << "PROFINET_IP1 cannot hold a value of 301 characters";
    // Quoted in the refusal with the escapes of show, on one line.
    QTest::newRow("a control character quoted")
        << QStringList{"MODBUS_SLAVE_PARITY=a\tb\n"} << "MODBUS_SLAVE_PARITY cannot hold \"a\\tb\\n\": it takes";
    QTest::newRow("an escape quoted") << QStringList{"PROFINET_NAME_STA=a\tb\\q"}
                                      << "PROFINET_NAME_STA: \"a\\tb\\q\" holds a backslash";
}

void tst_CliParameters::setRefusals()
{
    QFETCH(QStringList, assignments);
    QFETCH(QString, message);
    TestAppDir app;
    createPlant(app);
    // Starts from a saved document, unlike setWritesValidDocuments, so that its bytes can be
    // compared after the refusal.
    const QByteArray saved = ParGenDocument::toXml(ParGenValues::noFileDefaults());
    app.write(parGen, saved);
    const CliRun run = runCli(app, QStringList{QStringLiteral("set"), plant} + assignments);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.message().startsWith(message), qPrintable(run.err));
    // Values with line breaks are quoted in some refusals, and scripts read messages line by line,
    // so the break has to be escaped.
    QVERIFY(!run.message().contains(u'\n'));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(app.read(parGen), saved);
}

void tst_CliParameters::setRepairsTheBinFolder()
{
    TestAppDir app;
    // Only the folder itself is made, without the bin that new would add. set has to create it,
    // and the run of image at the end has to succeed on the result.
    app.mkpath(QStringLiteral("PROJECTS/Plant A"));
    const CliRun run = runCli(app, {QStringLiteral("set"), plant, QStringLiteral("PROFINET_IP4=9")});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(QFileInfo(app.filePath(QStringLiteral("PROJECTS/Plant A/bin"))).isDir());
    QCOMPARE(runCli(app, {QStringLiteral("image"), plant}).status, 0);
}

void tst_CliParameters::messagesInTheSettingsLanguage()
{
    TestAppDir app;
    createPlant(app);
    Settings settings;
    settings.language = QStringLiteral("Deutsch");
    // A configuration the test uses nowhere else: if the tool remembered the one it worked on, the
    // settings file would change and the last comparison fail.
    settings.projectName = QStringLiteral("Elsewhere");
    const QByteArray settingsFile = SettingsFile::toXml(settings);
    app.write(QStringLiteral("Talvero.xml"), settingsFile);
    // Holds just the two texts the refusals below need: STR44 for a folder that exists and STR177
    // for the slave address.
    app.write(QStringLiteral("LANGUAGE/Deutsch.lng"),
              "STR44 = Fehler! Den Ordner gibt es schon\r\n"
              "STR177 = Fehler! Adresse 1 bis 247\r\n");

    const CliRun exists = runCli(app, {QStringLiteral("new"), plant});
    QCOMPARE(exists.status, 1);
    QCOMPARE(exists.message(), QStringLiteral("Fehler! Den Ordner gibt es schon"));
    const CliRun invalid = runCli(app, {QStringLiteral("set"), plant, QStringLiteral("MODBUS_SLAVE_IDDEVICE=0")});
    QCOMPARE(invalid.status, 1);
    QCOMPARE(invalid.message(), QStringLiteral("Fehler! Adresse 1 bis 247"));
    // Two calls that succeed and do write files, so the comparison below covers more than refused
    // commands.
    QVERIFY(runCli(app, {QStringLiteral("set"), plant, QStringLiteral("PROFINET_IP4=9")}).status == 0);
    QVERIFY(runCli(app, {QStringLiteral("new"), QStringLiteral("Plant B")}).status == 0);

    // Read, never written: neither the language nor the remembered configuration changed.
    QCOMPARE(app.read(QStringLiteral("Talvero.xml")), settingsFile);
}

// Runs without a graphical application, so no display is needed. The class is declared in a source
// file and not in a header, so the code moc generates for it has to be included below it.
QTEST_GUILESS_MAIN(tst_CliParameters)
#include "tst_cli_parameters.moc"
