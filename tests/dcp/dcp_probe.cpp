// Drives the DCP core on a real interface for the network-namespace tests:
//   dcp_probe interfaces
//   dcp_probe discover IF MS
//   dcp_probe signal IF MAC
//   dcp_probe set-name IF MAC NAME temporary|permanent
//   dcp_probe set-ip IF MAC IP MASK GATEWAY temporary|permanent
// Devices one per line, tab-separated; failures on standard error, exit 1.
#include "dcp/DcpClient.h"
#include "dcp/DcpNetwork.h"
#include "dcp/DcpSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

int fail(const QString &text)
{
    QTextStream(stderr) << text << '\n';
    return 1;
}

// Four lower-case hex digits with leading zeros, so 0x2A becomes "002a"; an absent value becomes
// "-" and keeps its column.
QString optionalNumber(const std::optional<quint16> &value)
{
    return value ? QStringLiteral("%1").arg(*value, 4, 16, QLatin1Char('0')) : QStringLiteral("-");
}

int discover(Dcp::Client &client, int listenMs)
{
    QElapsedTimer clock;
    clock.start();
    const Result<Dcp::Discovery> found = client.identifyAll(listenMs);
    if (!found)
        return fail(found.error());
    QTextStream out(stdout);
    for (const Dcp::Device &device : found->devices) {
        // A device that reported no IP suite is printed with a default one, so each device line
        // has the same nine columns.
        const Dcp::IpSuite ip = device.ip.value_or(Dcp::IpSuite());
        out << Dcp::macText(device.mac) << '\t' << device.stationName << '\t' << Dcp::ipv4Text(ip.address) << '\t'
            << Dcp::ipv4Text(ip.mask) << '\t' << Dcp::ipv4Text(ip.gateway) << '\t' << optionalNumber(device.vendorId)
            << '\t' << optionalNumber(device.deviceId) << '\t' << device.deviceRole.value_or(0) << '\t'
            << device.typeOfStation << '\n';
    }
    // Two closing lines follow the devices, each a keyword and a number. The time runs from before
    // the request until the device lines have been written to the stream.
    out << "malformed\t" << found->malformed << '\n' << "elapsed\t" << clock.elapsed() << '\n';
    return 0;
}

int listInterfaces()
{
    // The network object lives only for this statement; the list is returned by value and stays
    // valid after it.
    const Result<QList<Dcp::Interface>> candidates = Dcp::systemNetwork()->interfaces();
    if (!candidates)
        return fail(candidates.error());
    QTextStream out(stdout);
    for (const Dcp::Interface &candidate : *candidates)
        out << Dcp::interfaceLine(candidate) << '\n';
    return 0;
}

Dcp::Storage storageOf(const QString &word)
{
    // Only the exact word "permanent" selects permanent storage; other text, also "Permanent",
    // gives Temporary.
    return word == QLatin1String("permanent") ? Dcp::Storage::Permanent : Dcp::Storage::Temporary;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    // Handled before the argument count is checked, since this command takes no interface and
    // opens no transport. value(0) yields an empty string when there are no arguments.
    if (args.value(0) == QLatin1String("interfaces"))
        return listInterfaces();
    // The indexes 1 and 2 used below depend on this check.
    if (args.size() < 3)
        return fail(QStringLiteral("usage: dcp_probe COMMAND IF ..."));
    const std::unique_ptr<Dcp::Network> network = Dcp::systemNetwork();
    Result<std::unique_ptr<Dcp::Transport>> transport = network->open(args[1]);
    if (!transport)
        return fail(transport.error());
    // The client works on the transport by reference. Being declared last, it is destroyed first,
    // then the transport, then the network.
    Dcp::Client client(**transport);
    const QString &command = args[0];
    if (command == QLatin1String("discover"))
        return discover(client, args[2].toInt());
    const std::optional<Dcp::MacAddress> mac = Dcp::parseMac(args[2]);
    if (!mac)
        return fail(QStringLiteral("not a MAC address: ") + args[2]);
    // This failure stands unless a branch below replaces it. The branches also test the exact
    // argument count, so "set-name" without its storage word ends here too.
    Result<void> done = Result<void>(Failure{QStringLiteral("unknown command ") + command});
    if (command == QLatin1String("signal")) {
        done = client.signal(*mac);
    } else if (command == QLatin1String("set-name") && args.size() == 5) {
        done = client.setName(*mac, args[3], storageOf(args[4]));
    } else if (command == QLatin1String("set-ip") && args.size() == 7) {
        // An empty gateway argument means no gateway, but it must still be passed, since the count
        // has to be 7. A suite that breaks a rule is reported without sending anything.
        const Result<Dcp::IpSuite> suite = Dcp::ipSuiteOf(args[3], args[4], args[5]);
        done = suite ? client.setIpSuite(*mac, *suite, storageOf(args[6])) : Result<void>(Failure{suite.error()});
    }
    return done ? 0 : fail(done.error());
}
