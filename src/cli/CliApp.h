#pragma once

#include "CliSession.h"
#include "Command.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

class QTextStream;

// talvero-cli: the configurator's workflow from the command line, on the same
// application folder and through the same code as the windows. This class reads
// the options of the tool itself and hands the rest to the command named.
class CliApp
{
public:
    // `defaultAppDir` holds unless the arguments name another; see CliSession
    // for `emptyWhenMissing`.
    CliApp(QTextStream &out, QTextStream &err, const QString &defaultAppDir, bool emptyWhenMissing);
    ~CliApp();

    int run(const QStringList &arguments);
    // The arguments as the system passed them: each must be UTF-8 text, else it
    // is refused rather than stored with replacement characters.
    int runEncoded(const QList<QByteArray> &arguments);

private:
    int dispatch(const QStringList &arguments);
    // The status, unless standard output could not be written.
    int finish(int status);

    QTextStream &m_out;
    QTextStream &m_err;
    CliSession m_session;
    CommandTable m_commands;
};
