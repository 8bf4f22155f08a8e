// The network: the version check and the device update.
#include "CliOptions.h"
#include "Commands.h"
#include "ConfigurationCommand.h"

#include "context/AppContext.h"
#include "image/BankFile.h"
#include "lang/StringIds.h"
#include "options/VersionCheck.h"
#include "options/WebEndpoints.h"
#include "update/EchoClient.h"
#include "update/IpAddress.h"
#include "update/PingTest.h"
#include "update/ProgramLauncher.h"
#include "update/UpdateCommand.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonObject>
#include <QTextStream>

namespace {

// Asks the update server for a newer version, and updates a device by running the external
// updater. The update is a fixed chain: check the address, write bank.bin under the writer lock,
// ping, put the parameters together, then print them or start the program. A step that fails
// returns its status and the later ones do not run. Standard output gets results only; progress
// and reasons go to standard error, so the output can be piped.
class CheckVersionCommand : public Command
{
public:
    CheckVersionCommand()
        : Command(
            QStringLiteral("check-version"),
            QStringLiteral("Ask the update server whether a newer version exists and print the verdict. An explicit\n"
                           "request: the configurator's two internet settings are not consulted. Exit 0 when the\n"
                           "server answered, 1 when it could not be asked (the reason on standard error).\n"
                           "--json: {\"newer\": true|false, \"message\", \"downloadPage\" (null unless newer)}."),
            {}, Completion::None)
    {
        addOption(m_server);
        addOption(CliOptions::json);
    }

protected:
    // The application folder is needed here for the message texts alone.
    Cli::FolderUse folderUse(const QCommandLineParser &) const override { return Cli::FolderUse::Texts; }

    int run(CliSession &session, const QCommandLineParser &parser) const override
    {
        // Stays as constructed by default unless --server names another one. An address that
        // cannot be read is a usage error and no request is made.
        VersionCheck::Server server;
        if (parser.isSet(m_server)) {
            const QString address = parser.value(m_server);
            const std::optional<VersionCheck::Server> given = VersionCheck::serverAt(address);
            if (!given)
                return session.usage(
                    QStringLiteral("--server takes a base address such as http://127.0.0.1:8080, not %1").arg(address));
            server = *given;
        }
        // Unlike the window, a pipeline must tell "no newer version" from "could not ask".
        const Result<bool> answer = VersionCheck::ask(server);
        // Tests whether there is an answer, not what it says: a Result holding false passes here
        // and means that no newer version exists. The verdict is read with the star below.
        if (!answer)
            return session.fail(QStringLiteral("The update server could not be asked: %1.").arg(answer.error()));
        const bool newer = *answer;
        // The window's text for a newer version asks for a click on it; a terminal gets the address.
        const QString message = session.context().text(newer ? Str::NewVersionForTerminal : Str::NoUpdateAvailable);
        const QString page = WebEndpoints::downloadPage().toString();
        // Both forms tell of the page only when there is something to download: JSON writes null
        // otherwise, the text form leaves the line out.
        if (parser.isSet(CliOptions::json)) {
            session.printJson(QJsonObject{{QStringLiteral("newer"), newer},
                                          {QStringLiteral("message"), message},
                                          {QStringLiteral("downloadPage"), newer ? QJsonValue(page) : QJsonValue()}});
            return Cli::Success;
        }
        session.out() << message << '\n';
        if (newer)
            session.out() << page << '\n';
        return Cli::Success;
    }

private:
    const QCommandLineOption m_server =
        makeOption("server", "Base address of the update server (scheme, host, port).", "URL");
};

class UpdateDeviceCommand : public SingleConfigurationCommand
{
public:
    UpdateDeviceCommand()
        : SingleConfigurationCommand(
            QStringLiteral("update"),
            QStringLiteral("Build bank.bin, ping the device and start the device updater, waiting for its end.\n"
                           "Exit 1 when the updater fails (its exit status or signal on standard error). A missing\n"
                           "ParGen.xml or firmware file is said on standard error."),
            {{QStringLiteral("NAME")}}, Completion::Configurations)
    {
        addOption(m_ip, CommandOption::Presence::Required);
        // Listed by address so that the options are not copied into the list. They are members and
        // already built when this body runs.
        for (const QCommandLineOption *option : {&m_noFirmware, &m_noReadFirmware, &m_noProject, &m_noReadProject,
                                                 &m_skipPing, &m_dryRun, &CliOptions::strictImage})
            addOption(*option);
    }

protected:
    // Holds for --dry-run as well, since bank.bin is written in that case too.
    Cli::FolderUse folderUse(const QCommandLineParser &) const override { return Cli::FolderUse::Write; }

    int runOn(CliSession &session, const QCommandLineParser &parser,
              const ConfigurationPaths &configuration) const override
    {
        const QString address = parser.value(m_ip);
        AppContext &context = session.context();
        // The address goes into the updater's command line, so nothing but a plain
        // dotted address may: no blanks or quotes that would split it differently.
        if (!numericIpv4(address))
            return session.fail(context.text(Str::CheckIpAddress));

        // Comes before the ping and does not depend on --no-project or --dry-run: bank.bin is
        // built and written on each run that has a valid address.
        if (const int status = saveImage(session, configuration, parser.isSet(CliOptions::strictImage));
            status != Cli::Success)
            return status;
        // The ping is skipped through the order of the two conditions. pingFinds has reported the
        // reason when it returns false.
        if (!parser.isSet(m_skipPing) && !pingFinds(session, address))
            return Cli::Failed;

        // The options say what to leave out, the fields what to do, hence the negations. The four
        // values are matched by position, and as all are bool a swap would compile unnoticed.
        // --no-firmware alone gives false, true, true, true.
        const UpdateCommand::Options options{!parser.isSet(m_noFirmware), !parser.isSet(m_noReadFirmware),
                                             !parser.isSet(m_noProject), !parser.isSet(m_noReadProject)};
        warnOfMissingFirmware(session, options);
        const QString program = UpdateCommand::program(context.appDir());
        // The same object is printed by --dry-run or handed to the launcher, so the dry run shows
        // what would be started.
        const ProgramParameters parameters =
            UpdateCommand::parameters(address, options, context.masterDir(), configuration.bank());
        if (parser.isSet(m_dryRun)) {
            session.out() << program << '\n' << parameters.text() << '\n';
            return Cli::Success;
        }
        return startUpdater(session, program, parameters);
    }

private:
    // The lock only for this write: the updater may run for minutes.
    static int saveImage(CliSession &session, const ConfigurationPaths &configuration, bool strict)
    {
        // Taken before the image is built, so no other holder of the lock can change the
        // configuration between reading it and writing bank.bin. It ends with this function, ahead
        // of the ping.
        const std::optional<WriterLock> lock = session.lockForWriting();
        if (!lock)
            return Cli::Failed;
        const std::optional<QByteArray> built = image(session, configuration, strict);
        if (!built)
            return Cli::Failed;
        if (const Result<void> saved = Save_Bank_File(configuration.bank(), *built); !saved)
            return session.fail(saved.error()); // names the file at fault
        return Cli::Success;
    }

    // The updater decides what a missing firmware means; the user hears of it first.
    static void warnOfMissingFirmware(CliSession &session, const UpdateCommand::Options &options)
    {
        const QString firmware = UpdateCommand::firmwarePath(session.context().masterDir());
        // Reading back needs the file as much as writing does, so --no-firmware alone does not
        // silence the warning; it takes --no-read-firmware too. The warning does not stop the
        // update.
        if ((options.firmware || options.readFirmware) && !QFileInfo::exists(firmware))
            session.warn(QStringLiteral("%1: no such file; the updater is handed its path all the same.")
                             .arg(CliSession::shown(firmware)));
    }

    static bool pingFinds(CliSession &session, const QString &address)
    {
        // Declared before the test, which works on it by reference and so must be destroyed first.
        const std::unique_ptr<EchoClient> client = createSystemEchoClient();
        PingTest test(*client);
        const PingTest::Outcome outcome = test.run(address);
        // An outcome without a message of its own falls back to the text about checking the
        // address.
        const QString message = session.context().text(PingTest::messageOf(outcome).value_or(Str::CheckIpAddress));
        if (outcome != PingTest::Outcome::Found) {
            session.warn(message);
            // Some outcomes have a known cause, which follows as a second message.
            if (const std::optional<int> cause = PingTest::causeOf(outcome))
                session.warn(PingTest::causeText(session.context().text(*cause)));
            return false;
        }
        session.warn(message); // a message, not data
        return true;
    }

    // Waits for the updater up to the launcher's limit and turns each way it can end into an exit
    // status. Only an exit status of 0 counts as success.
    static int startUpdater(CliSession &session, const QString &program, const ProgramParameters &parameters)
    {
        // The updater shares our output: what we said so far comes first.
        session.out().flush();
        session.err().flush();
        const std::unique_ptr<ProgramLauncher> launcher = createSystemLauncher();
        const ProgramLauncher::Outcome outcome = launcher->run(program, parameters, ProgramLauncher::Window::Normal);
        switch (outcome.result) {
        case LaunchResult::Ended:
            // Has to be asked first: exitStatus then holds the signal number. A process killed by
            // signal 9 would otherwise be reported as ended with exit status 9.
            if (outcome.endedBySignal)
                return session.fail(QStringLiteral("%1 was ended by signal %2.").arg(program).arg(outcome.exitStatus));
            if (outcome.exitStatus != 0)
                return session.fail(
                    QStringLiteral("%1 ended with exit status %2.").arg(program).arg(outcome.exitStatus));
            return Cli::Success;
        case LaunchResult::NotStarted:
            return session.fail(ProgramLauncher::notStartedMessage(program, outcome.error));
        // Leaves the switch for the message below. There is no default branch, so a compiler can
        // warn when LaunchResult gains a value that is not handled.
        case LaunchResult::TimedOut:
            break;
        }
        // The limit is kept in milliseconds and told in seconds. The status is a failure because
        // the result of the update is not known yet.
        return session.fail(QStringLiteral("%1 is still running after %2 s; it goes on running.")
                                .arg(program)
                                .arg(ProgramLauncher::defaultWaitLimit / 1000));
    }

    // --ip is the one required option; the others below are switches that take no value.
    const QCommandLineOption m_ip = makeOption("ip", "IPv4 address of the device.", "ADDRESS");
    const QCommandLineOption m_noFirmware = makeOption("no-firmware", "Do not write the firmware.");
    const QCommandLineOption m_noReadFirmware = makeOption("no-read-firmware", "Do not read the firmware back.");
    const QCommandLineOption m_noProject = makeOption("no-project", "Do not write the configuration image.");
    const QCommandLineOption m_noReadProject =
        makeOption("no-read-project", "Do not read the configuration image back.");
    const QCommandLineOption m_skipPing = makeOption("skip-ping", "Start without pinging the device first.");
    const QCommandLineOption m_dryRun =
        makeOption("dry-run", "Print the program and its parameters instead of starting it.");
};

} // namespace

// Appends to the table, which owns the commands from then on.
void addDeviceCommands(CommandTable &table)
{
    table.push_back(std::make_unique<CheckVersionCommand>());
    table.push_back(std::make_unique<UpdateDeviceCommand>());
}
