// The devices on the wire (PROFINET DCP): finding them, pointing at one and
// giving it a name of station and an IP suite.
#include "CliOptions.h"
#include "CliText.h"
#include "Commands.h"
#include "ConfigurationCommand.h"

#include "context/AppContext.h"
#include "dcp/DcpClient.h"
#include "dcp/DcpNetwork.h"
#include "dcp/DcpSettings.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

#include <functional>

namespace {

// Finds PROFINET devices over DCP, makes one flash, and gives it a name of station and an IP
// suite. A command that talks to devices first turns its operands, options or ParGen.xml into
// checked values, and only then calls withClient with the exchange to run. withClient picks the
// interface, opens it for that one exchange and passes the status of the exchange on as the exit
// status. Bad input therefore ends a command before an interface is opened. Results go to standard
// output, refusals and remarks to standard error.
const QCommandLineOption interfaceOption =
    makeOption("interface", "Network interface to use (see 'interfaces'); needed when several are up.", "IF");
// A command that calls storageOf must add this option: to the parser an undefined option counts as
// not set, which would mean permanent.
const QCommandLineOption temporaryOption =
    makeOption("temporary", "Only until the device's next power cycle (default: kept over it).");

// Permanent is the default, so a setting lasts over a power cycle unless --temporary is given.
Dcp::Storage storageOf(const QCommandLineParser &parser)
{
    return parser.isSet(temporaryOption) ? Dcp::Storage::Temporary : Dcp::Storage::Permanent;
}

// The word in brackets at the end of the confirmation lines.
QString storageText(Dcp::Storage storage)
{
    return storage == Dcp::Storage::Temporary ? QStringLiteral("temporary") : QStringLiteral("permanent");
}

// The device's address from an operand or option; a usage error otherwise.
std::optional<Dcp::MacAddress> macOperand(CliSession &session, const QString &text)
{
    const std::optional<Dcp::MacAddress> mac = Dcp::parseMac(text);
    // The message is printed here, but the status is not handed on: a caller that gets no address
    // has to return Cli::Usage itself. An empty text is shown as a pair of quotes, since the
    // message would otherwise begin with nothing.
    if (!mac)
        session.usage(QStringLiteral("%1 is not a MAC address such as aa:bb:cc:dd:ee:ff or aa-bb-cc-dd-ee-ff")
                          .arg(text.isEmpty() ? QStringLiteral("\"\"") : text));
    return mac;
}

// Opens the interface of --interface (or the only one) and runs `exchange` on it.
int withClient(CliSession &session, const QCommandLineParser &parser,
               const std::function<int(Dcp::Client &, const Dcp::Interface &)> &exchange)
{
    // The order of the locals matters: they are destroyed in reverse, so the client goes before
    // the transport it works on, and the transport before the network that opened it.
    const std::unique_ptr<Dcp::Network> network = Dcp::systemNetwork();
    const Result<QList<Dcp::Interface>> candidates = network->interfaces();
    if (!candidates)
        return session.fail(candidates.error());
    // Without --interface the value is an empty text, so an empty name given on purpose is treated
    // the same as none.
    const Result<Dcp::Interface> chosen = Dcp::chooseInterface(*candidates, parser.value(interfaceOption));
    if (!chosen)
        return session.fail(chosen.error());
    Result<std::unique_ptr<Dcp::Transport>> transport = network->open(chosen->name);
    if (!transport)
        return session.fail(transport.error());
    // The first star reaches the pointer in the Result, the second the transport itself. The
    // Result keeps the ownership, so it has to stay in scope during the exchange.
    Dcp::Client client(**transport);
    // Called once at most, and not at all when an earlier step failed. The client ends with this
    // function, so the exchange must not keep a reference to it.
    return exchange(client, *chosen);
}

// `done` on success, the refusal on standard error otherwise.
int report(CliSession &session, const Result<void> &outcome, const QString &done)
{
    // The exchange is over by now, because callers write it as the argument `outcome`. The text in
    // `done` is built in either case and dropped on a refusal.
    if (!outcome)
        return session.fail(outcome.error());
    session.out() << done << '\n';
    return Cli::Success;
}

QString suiteText(const Dcp::IpSuite &suite)
{
    return QStringLiteral("%1/%2/%3")
        .arg(Dcp::ipv4Text(suite.address), Dcp::ipv4Text(suite.mask), Dcp::ipv4Text(suite.gateway));
}

// Repeats the values that were sent; they are not read back from the device. Passing the three
// texts to one arg call fills the places in a single pass, so a %1 inside a name is not taken for
// a place.
QString nameDone(const Dcp::MacAddress &mac, const QString &name, Dcp::Storage storage)
{
    return QStringLiteral("%1: name of station %2 (%3)").arg(Dcp::macText(mac), name, storageText(storage));
}

// Shared by set-ip and commission, so both confirm a suite in the same words.
QString ipDone(const Dcp::MacAddress &mac, const Dcp::IpSuite &suite, Dcp::Storage storage)
{
    return QStringLiteral("%1: IP suite %2 (%3)").arg(Dcp::macText(mac), suiteText(suite), storageText(storage));
}

// A command that talks to devices on one interface and needs no application folder.
class DcpCommand : public Command
{
public:
    DcpCommand(QString name, QString description, QList<Operand> operands)
        : Command(std::move(name), std::move(description), std::move(operands), Completion::None)
    {
        // withClient asks the parser for --interface, so whatever calls it must have added the
        // option. CommissionCommand has another base class and adds it itself.
        addOption(interfaceOption);
    }

protected:
    // Holds for the commands derived from here because none of them asks the session for its
    // context. One that needs texts or paths of the application has to override this.
    Cli::FolderUse folderUse(const QCommandLineParser &) const override { return Cli::FolderUse::None; }
};

// Not a DcpCommand: it opens no interface, so --interface would have no meaning for it.
class InterfacesCommand : public Command
{
public:
    InterfacesCommand()
        : Command(QStringLiteral("interfaces"),
                  QStringLiteral("List the network interfaces the DCP commands can use (up, not the loopback), one\n"
                                 "a line: name, MAC address, IPv4 addresses (\"-\" for none) and description."),
                  {}, Completion::None)
    { }

protected:
    Cli::FolderUse folderUse(const QCommandLineParser &) const override { return Cli::FolderUse::None; }

    int run(CliSession &session, const QCommandLineParser &) const override
    {
        // The network object lives for this statement only; the list in the Result outlasts it.
        const Result<QList<Dcp::Interface>> candidates = Dcp::systemNetwork()->interfaces();
        if (!candidates)
            return session.fail(candidates.error());
        // With no usable interface nothing is printed and the command still succeeds.
        for (const Dcp::Interface &candidate : *candidates)
            session.out() << Dcp::interfaceLine(candidate) << '\n';
        return Cli::Success;
    }
};

class DiscoverCommand : public DcpCommand
{
public:
    DiscoverCommand()
        : DcpCommand(
            QStringLiteral("discover"),
            QStringLiteral(
                "Find the PROFINET devices on the interface (DCP Identify All) and list them, one a line: MAC\n"
                "address, name of station, IP address/subnet mask/gateway, vendor:device ID, type of station.\n"
                "\"-\" (in JSON null) stands for what a device did not say. Exit 0 also when nobody answered.\n"
                "--json: {\"interface\", \"devices\": [{\"mac\", \"name\", \"ip\", \"mask\", \"gateway\", "
                "\"ipOrigin\",\n"
                "\"ipConflict\", \"vendorId\", \"deviceId\", \"deviceRole\", \"role\", \"type\"}], \"malformed\" "
                "(answers\n"
                "skipped because their lengths did not add up)}."),
            {})
    {
        // Members are built after the base class and before this body, so m_timeout can be added
        // here but could not be passed to the DcpCommand constructor.
        addOption(m_timeout);
        addOption(CliOptions::json);
    }

protected:
    int run(CliSession &session, const QCommandLineParser &parser) const override
    {
        int listenMs = Dcp::Client::defaultListenMs;
        if (parser.isSet(m_timeout)) {
            bool number = false;
            // toInt clears the flag for text that is no number or does not fit an int, so "2s" is
            // refused. Of the numbers, 99 is refused and 100 and 60000 are accepted. This happens
            // before an interface is opened.
            listenMs = parser.value(m_timeout).toInt(&number);
            if (!number || listenMs < minimumMs || listenMs > maximumMs)
                return session.usage(QStringLiteral("--timeout takes milliseconds from %1 to %2, not %3")
                                         .arg(minimumMs)
                                         .arg(maximumMs)
                                         .arg(parser.value(m_timeout)));
        }
        // Capturing by reference works because withClient runs the lambda before it returns, while
        // the locals of run still exist.
        return withClient(session, parser, [&](Dcp::Client &client, const Dcp::Interface &chosen) {
            const Result<Dcp::Discovery> found = client.identifyAll(listenMs);
            if (!found)
                return session.fail(found.error());
            if (parser.isSet(CliOptions::json))
                session.printJson(jsonOf(*found, chosen));
            else
                printLines(session, *found, chosen, listenMs);
            // The conversion is needed: the return type is deduced, and the enumerator would not
            // match the int that the other return statements give.
            return int(Cli::Success);
        });
    }

private:
    // Both limits are also written out in the help text of m_timeout and have to be changed there
    // too.
    static constexpr int minimumMs = 100;
    static constexpr int maximumMs = 60000;

    // Pads to four hexadecimal digits: 42 gives 002a. A device that told neither ID is printed as
    // -:-.
    static QString hex4(const std::optional<quint16> &value)
    {
        return value ? QStringLiteral("%1").arg(*value, 4, 16, QLatin1Char('0')) : QStringLiteral("-");
    }

    // An empty field would move the later columns for a reader that splits at blanks; the dash
    // holds its place.
    static QString orDash(const QString &text) { return text.isEmpty() ? QStringLiteral("-") : text; }

    // Only device lines go to standard output, so a pipeline gets nothing else; the remarks below
    // go to standard error.
    static void printLines(CliSession &session, const Dcp::Discovery &found, const Dcp::Interface &chosen, int listenMs)
    {
        // The type of station may keep its blanks and so has to stay last; a new column belongs
        // before it.
        for (const Dcp::Device &device : found.devices) {
            // What a device sends is text from outside: one word each but the last field.
            session.out() << Dcp::macText(device.mac) << "  " << orDash(CliText::escapeValue(device.stationName))
                          << "  " << (device.ip ? suiteText(*device.ip) : QStringLiteral("-")) << "  "
                          << hex4(device.vendorId) << ':' << hex4(device.deviceId) << "  "
                          << orDash(CliText::escapeTabular(device.typeOfStation)) << '\n';
        }
        // A remark and not a failure: run returns success after it.
        if (found.devices.isEmpty())
            session.err() << "No device answered on " << chosen.name << " within " << listenMs << " ms.\n";
        // Independent of the check above. When the only answers were malformed, both remarks
        // appear.
        if (found.malformed > 0)
            session.err() << found.malformed << (found.malformed == 1 ? " answer was" : " answers were")
                          << " malformed and skipped.\n";
    }

    // A default QJsonValue is null. An ID of 42 becomes the number 42 here, where the text form
    // shows 002a.
    static QJsonValue numberOrNull(const std::optional<quint16> &value)
    {
        return value ? QJsonValue(int(*value)) : QJsonValue();
    }

    static QJsonObject jsonOf(const Dcp::Device &device)
    {
        // Picks one part of the suite through a pointer to member. Without a suite there is
        // nothing to read, so address, mask and gateway are null together.
        const auto address = [&](quint32 Dcp::IpSuite::*part) {
            return device.ip ? QJsonValue(Dcp::ipv4Text((*device.ip).*part)) : QJsonValue();
        };
        // The keys come out sorted and not in the order written here. Texts from the device are
        // only made valid Unicode; JSON escapes control characters itself. ipOrigin depends on the
        // suite being there, while ipConflict is written in any case.
        return QJsonObject{
            {QStringLiteral("mac"), Dcp::macText(device.mac)},
            {QStringLiteral("name"), CliText::withValidUnicode(device.stationName)},
            {QStringLiteral("ip"), address(&Dcp::IpSuite::address)},
            {QStringLiteral("mask"), address(&Dcp::IpSuite::mask)},
            {QStringLiteral("gateway"), address(&Dcp::IpSuite::gateway)},
            {QStringLiteral("ipOrigin"), device.ip ? QJsonValue(Dcp::ipOriginText(device.ipOrigin)) : QJsonValue()},
            {QStringLiteral("ipConflict"), device.ipConflict},
            {QStringLiteral("vendorId"), numberOrNull(device.vendorId)},
            {QStringLiteral("deviceId"), numberOrNull(device.deviceId)},
            {QStringLiteral("deviceRole"), device.deviceRole ? QJsonValue(int(*device.deviceRole)) : QJsonValue()},
            {QStringLiteral("role"),
             device.deviceRole ? QJsonValue(Dcp::deviceRoleText(*device.deviceRole)) : QJsonValue()},
            {QStringLiteral("type"), CliText::withValidUnicode(device.typeOfStation)},
        };
    }

    // Without devices the array is empty, not null. The count of malformed answers is part of the
    // object, so a program reading it need not look at standard error.
    static QJsonObject jsonOf(const Dcp::Discovery &found, const Dcp::Interface &chosen)
    {
        QJsonArray devices;
        for (const Dcp::Device &device : found.devices)
            devices.append(jsonOf(device));
        return QJsonObject{{QStringLiteral("interface"), chosen.name},
                           {QStringLiteral("devices"), devices},
                           {QStringLiteral("malformed"), found.malformed}};
    }

    const QCommandLineOption m_timeout =
        makeOption("timeout", "How long to listen for answers, in milliseconds (100 to 60000, default 2000).", "MS");
};

class SignalCommand : public DcpCommand
{
public:
    SignalCommand()
        : DcpCommand(QStringLiteral("signal"),
                     QStringLiteral("Make the device flash its LED, to tell which one it is. Exit 1 when it\n"
                                    "refuses (its reason on standard error) or does not answer."),
                     {{QStringLiteral("MAC")}})
    { }

protected:
    int run(CliSession &session, const QCommandLineParser &parser) const override
    {
        const std::optional<Dcp::MacAddress> mac = macOperand(session, parser.positionalArguments().constFirst());
        // macOperand has already printed the usage error, so only the status is left to return.
        if (!mac)
            return Cli::Usage;
        // The second parameter, the chosen interface, is unused here but belongs to the signature
        // withClient expects.
        return withClient(session, parser, [&](Dcp::Client &client, const Dcp::Interface &) {
            return report(session, client.signal(*mac), QStringLiteral("%1: flashes its LED").arg(Dcp::macText(*mac)));
        });
    }
};

class SetNameCommand : public DcpCommand
{
public:
    SetNameCommand()
        : DcpCommand(QStringLiteral("set-name"),
                     QStringLiteral("Give the device a name of station. The name is checked by the rules of\n"
                                    "'check' before anything is sent. Exit 1 when it breaks them, when the device\n"
                                    "refuses (its reason on standard error) or does not answer."),
                     {{QStringLiteral("MAC")}, {QStringLiteral("NAME")}})
    {
        addOption(temporaryOption);
    }

protected:
    int run(CliSession &session, const QCommandLineParser &parser) const override
    {
        // Kept in a local because `name` below refers to an element of it; a reference into the
        // temporary list would dangle. The two indexes rely on both operands being declared in the
        // constructor.
        const QStringList operands = parser.positionalArguments();
        const std::optional<Dcp::MacAddress> mac = macOperand(session, operands[0]);
        if (!mac)
            return Cli::Usage;
        const QString &name = operands[1];
        // Judged without the device. A name that breaks the rules gives the failure status and not
        // the usage status, unlike a bad MAC address.
        if (const Result<void> checked = Dcp::checkStationName(name); !checked)
            return session.fail(checked.error());
        const Dcp::Storage storage = storageOf(parser);
        return withClient(session, parser, [&](Dcp::Client &client, const Dcp::Interface &) {
            return report(session, client.setName(*mac, name, storage), nameDone(*mac, name, storage));
        });
    }
};

class SetIpCommand : public DcpCommand
{
public:
    SetIpCommand()
        : DcpCommand(QStringLiteral("set-ip"),
                     QStringLiteral("Give the device an IP suite; without GATEWAY it has none (0.0.0.0). The\n"
                                    "suite is checked by the rules of Set Communication and 'check' before\n"
                                    "anything is sent. Exit 1 when it breaks them, when the device refuses\n"
                                    "(its reason on standard error) or does not answer."),
                     {{QStringLiteral("MAC")},
                      {QStringLiteral("IP")},
                      {QStringLiteral("MASK")},
                      {QStringLiteral("GATEWAY"), Operand::Count::Optional}})
    {
        addOption(temporaryOption);
    }

protected:
    int run(CliSession &session, const QCommandLineParser &parser) const override
    {
        const QStringList operands = parser.positionalArguments();
        const std::optional<Dcp::MacAddress> mac = macOperand(session, operands[0]);
        if (!mac)
            return Cli::Usage;
        // value(3) gives an empty text when GATEWAY was left out, where operands[3] would be out
        // of range. The empty text stands for no gateway.
        const Result<Dcp::IpSuite> suite = Dcp::ipSuiteOf(operands[1], operands[2], operands.value(3));
        if (!suite)
            return session.fail(suite.error());
        const Dcp::Storage storage = storageOf(parser);
        return withClient(session, parser, [&](Dcp::Client &client, const Dcp::Interface &) {
            return report(session, client.setIpSuite(*mac, *suite, storage), ipDone(*mac, *suite, storage));
        });
    }
};

// Takes its values from a configuration, hence the base class with the configuration's paths
// instead of DcpCommand. What DcpCommand would bring for the exchange is added by hand.
class CommissionCommand : public SingleConfigurationCommand
{
public:
    CommissionCommand()
        : SingleConfigurationCommand(
            QStringLiteral("commission"),
            QStringLiteral("Give the device the name of station and the IP suite of the configuration NAME\n"
                           "(its ParGen.xml), the name first. Both are checked as Set Communication and 'check'\n"
                           "do before anything is sent. Exit 1 when they break the rules, when the device\n"
                           "refuses (its reason on standard error) or does not answer."),
            {{QStringLiteral("NAME")}}, Completion::Configurations)
    {
        addOption(m_mac, CommandOption::Presence::Required);
        addOption(interfaceOption);
        addOption(temporaryOption);
    }

protected:
    int checkUsage(CliSession &session, const QCommandLineParser &parser) const override
    {
        // Checks the form of the address only if one was given; that --mac must be there is
        // declared by Presence::Required in the constructor.
        if (parser.isSet(m_mac) && !macOperand(session, parser.value(m_mac)))
            return Cli::Usage;
        return Cli::Success;
    }

    int runOn(CliSession &session, const QCommandLineParser &parser,
              const ConfigurationPaths &configuration) const override
    {
        // Read without a test because checkUsage has parsed the same text before. It must stay
        // that way: loosening that check, or making --mac optional, would leave this dereference
        // without a value.
        const Dcp::MacAddress mac = *Dcp::parseMac(parser.value(m_mac));
        // Reads and checks name and suite together, so a bad suite stops the command before the
        // name is sent.
        const Result<Dcp::Commission> settings =
            Dcp::commissionOfFile(configuration.parGen(), session.context().strings());
        if (!settings)
            return session.fail(settings.error());
        const Dcp::Storage storage = storageOf(parser);
        return withClient(session, parser, [&](Dcp::Client &client, const Dcp::Interface &) {
            const Result<void> done = Dcp::commission(client, mac, *settings, storage);
            if (!done)
                return session.fail(done.error());
            // Both lines are printed together, and only after both settings went through.
            session.out() << nameDone(mac, settings->stationName, storage) << '\n'
                          << ipDone(mac, settings->suite, storage) << '\n';
            return int(Cli::Success);
        });
    }

private:
    const QCommandLineOption m_mac = makeOption("mac", "MAC address of the device.", "MAC");
};

} // namespace

// Appends to the table, which owns the commands from then on.
void addDcpCommands(CommandTable &table)
{
    table.push_back(std::make_unique<InterfacesCommand>());
    table.push_back(std::make_unique<DiscoverCommand>());
    table.push_back(std::make_unique<SignalCommand>());
    table.push_back(std::make_unique<SetNameCommand>());
    table.push_back(std::make_unique<SetIpCommand>());
    table.push_back(std::make_unique<CommissionCommand>());
}
