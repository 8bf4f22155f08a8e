#include "CliApp.h"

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
#include <QJsonObject>
#include <QTextStream>

int CliApp::cmdCheckVersion(QCommandLineParser &parser)
{
    VersionCheck::Server server;
    if (parser.isSet(QStringLiteral("server"))) {
        const QString address = parser.value(QStringLiteral("server"));
        const std::optional<VersionCheck::Server> given = VersionCheck::serverAt(address);
        if (!given)
            return usage(
                QStringLiteral("--server takes a base address such as http://127.0.0.1:8080, not %1").arg(address));
        server = *given;
    }
    // Unlike the window, a pipeline must tell "no newer version" from "could not ask".
    const Result<bool> answer = VersionCheck::ask(server);
    if (!answer)
        return fail(QStringLiteral("The update server could not be asked: %1.").arg(answer.error()));
    const bool newer = *answer;
    const QString message = m_context->text(newer ? Str::NewVersionAvailable : Str::NoUpdateAvailable);
    const QString page = WebEndpoints::downloadPage().toString();
    if (parser.isSet(QStringLiteral("json"))) {
        printJson(QJsonObject{{QStringLiteral("newer"), newer},
                              {QStringLiteral("message"), message},
                              {QStringLiteral("downloadPage"), newer ? QJsonValue(page) : QJsonValue()}});
        return Success;
    }
    m_out << message << '\n';
    if (newer)
        m_out << page << '\n';
    return Success;
}

int CliApp::cmdUpdate(QCommandLineParser &parser)
{
    if (!parser.isSet(QStringLiteral("ip")))
        return usage(QStringLiteral("update needs --ip ADDRESS"));
    const QString address = parser.value(QStringLiteral("ip"));
    if (!openConfiguration(parser.positionalArguments().constFirst()))
        return Failed;
    // The address goes into the updater's command line, so nothing but a plain
    // dotted address may: no blanks or quotes that would split it differently.
    if (!numericIpv4(address))
        return fail(m_context->text(Str::CheckIpAddress));

    if (const Result<void> saved = buildAndSaveBankFile(m_context->parGenPath(), m_context->bankPath()); !saved)
        return fail(saved.error()); // names the file at fault
    if (!parser.isSet(QStringLiteral("skip-ping")) && !pingFinds(address))
        return Failed;

    const UpdateCommand::Options options{
        !parser.isSet(QStringLiteral("no-firmware")), !parser.isSet(QStringLiteral("no-read-firmware")),
        !parser.isSet(QStringLiteral("no-project")), !parser.isSet(QStringLiteral("no-read-project"))};
    const QString program = UpdateCommand::program(m_context->appDir());
    const ProgramParameters parameters =
        UpdateCommand::parameters(address, options, m_context->masterDir(), m_context->bankPath());
    if (parser.isSet(QStringLiteral("dry-run"))) {
        m_out << program << '\n' << parameters.text() << '\n';
        return Success;
    }
    return startUpdater(program, parameters);
}

bool CliApp::pingFinds(const QString &address)
{
    const std::unique_ptr<EchoClient> client = createSystemEchoClient();
    PingTest test(*client);
    const PingTest::Outcome outcome = test.run(address);
    const QString message = m_context->text(PingTest::messageOf(outcome).value_or(84));
    if (outcome != PingTest::Outcome::Found) {
        fail(message);
        return false;
    }
    m_out << message << '\n';
    return true;
}

int CliApp::startUpdater(const QString &program, const ProgramParameters &parameters)
{
    // The updater shares our output: what we said so far comes first.
    m_out.flush();
    m_err.flush();
    const std::unique_ptr<ProgramLauncher> launcher = createSystemLauncher();
    const ProgramLauncher::Outcome outcome = launcher->run(program, parameters, ProgramLauncher::Window::Normal);
    switch (outcome.result) {
    case LaunchResult::Ended:
        return Success;
    case LaunchResult::NotStarted:
        return fail(ProgramLauncher::notStartedMessage(program, outcome.error));
    case LaunchResult::TimedOut:
        break;
    }
    return fail(QStringLiteral("%1 is still running after %2 s; it goes on running.")
                    .arg(program)
                    .arg(ProgramLauncher::defaultWaitLimit / 1000));
}
