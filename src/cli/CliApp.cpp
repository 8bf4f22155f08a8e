/*
 * Carries out one command line of the tool: the tool's own options are taken out, the first word
 * left picks a command from the table the constructor fills, and that command runs on the session
 * shared by the whole object. Raw bytes are decoded first and then take the same path as ready
 * strings. Each way out passes through the final check of the output stream, which can replace the
 * status of the command.
 */
#include "CliApp.h"

#include "CommandDocs.h"
#include "Commands.h"

#include "common/Identity.h"

#include <QFileDevice>
#include <QStringDecoder>
#include <QTextStream>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace {

const QString appDirOption = QStringLiteral("--app-dir");

// A reader that stopped reading (`talvero-cli --help | head -1`) wanted no
// more: the rest of the output is no loss to report.
bool readerHasGone(const QTextStream &stream)
{
#ifdef Q_OS_UNIX
    // A stream that writes to a string or a buffer has no file device, so its write errors still
    // count.
    const auto *file = qobject_cast<const QFileDevice *>(stream.device());
    if (!file || file->handle() < 0)
        return false;
    // The write end of a pipe without readers polls as an error at once.
    pollfd output{file->handle(), 0, 0};
    // No events are requested because poll reports POLLERR regardless; the zero timeout keeps it
    // from waiting.
    return ::poll(&output, 1, 0) == 1 && (output.revents & POLLERR) != 0;
#else
    Q_UNUSED(stream);
    return false;
#endif
}

} // namespace

CliApp::CliApp(QTextStream &out, QTextStream &err, const QString &defaultAppDir, bool emptyWhenMissing)
    : m_out(out)
    , m_err(err)
    , m_session(out, err, defaultAppDir, emptyWhenMissing)
{
    addConfigurationCommands(m_commands);
    addFleetCommands(m_commands);
    addFileCommands(m_commands);
    addDeviceCommands(m_commands);
    addDcpCommands(m_commands);
    addStringCommands(m_commands);
    addDocumentationCommands(m_commands);
}

CliApp::~CliApp() = default;

int CliApp::run(const QStringList &arguments) { return finish(dispatch(arguments)); }

int CliApp::runEncoded(const QList<QByteArray> &arguments)
{
    QStringList decoded;
    for (const QByteArray &argument : arguments) {
        // A fresh stateless decoder makes a sequence cut off at the end of one argument an error
        // there, not a carry-over into the next.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        decoded << utf8(argument);
        if (utf8.hasError())
            return finish(m_session.usage(
                QStringLiteral("argument %1 is not UTF-8 text: %2").arg(decoded.size()).arg(decoded.constLast())));
    }
    return run(decoded);
}

int CliApp::dispatch(const QStringList &arguments)
{
    // The tool's options may stand anywhere before "--"; the rest belongs to the command.
    QStringList rest;
    // Help and version are only noted here, so a bad option after them is still refused:
    // "--version --bogus" ends as a usage error.
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (optionsEnded) {
            rest << argument;
            continue;
        }
        if (argument == appDirOption) {
            if (++i == arguments.size())
                return m_session.usage(QStringLiteral("--app-dir needs a folder"));
            m_session.setAppDir(arguments[i]);
        } else if (argument.startsWith(appDirOption + u'=')) {
            m_session.setAppDir(argument.mid(appDirOption.size() + 1));
        } else if (!rest.isEmpty()) {
            // The "--" stays in the list for the command to see. Before a command name it is
            // refused as an unknown option.
            optionsEnded = argument == QLatin1String("--");
            rest << argument;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            help = true;
        } else if (argument == QLatin1String("--version")) {
            version = true;
        } else if (argument.startsWith(u'-') && argument != QLatin1String("-")) {
            return m_session.usage(QStringLiteral("unknown option %1").arg(argument));
        } else {
            rest << argument;
        }
    }
    if (version) {
        m_out << "talvero-cli " << Identity::softwareVersion << '\n';
        return Cli::Success;
    }
    if (help && rest.isEmpty()) {
        CommandDocs::printToolHelp(m_out, m_commands);
        return Cli::Success;
    }
    if (rest.isEmpty())
        return m_session.usage(QStringLiteral("no command given"));
    const QString name = rest.takeFirst();
    const Command *command = findCommand(m_commands, name);
    if (!command)
        return m_session.usage(QStringLiteral("unknown command %1").arg(name));
    // "--help NAME x" thus reaches the command as "x --help".
    if (help)
        rest << QStringLiteral("--help");
    return command->execute(m_session, rest);
}

int CliApp::finish(int status)
{
    // A full disk or a closed pipe must not pass for a complete answer.
    m_out.flush();
    // The stream buffers, so its status tells of a failed write only after the flush above.
    if (m_out.status() == QTextStream::Ok || readerHasGone(m_out))
        return status;
    const auto *device = qobject_cast<QFileDevice *>(m_out.device());
    m_err << "talvero-cli: cannot write to standard output"
          << (device ? QStringLiteral(": %1").arg(device->errorString()) : QString()) << '\n';
    m_err.flush();
    return Cli::Failed;
}
