#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class AppContext;
class ProgramParameters;
class QCommandLineParser;
class QTextStream;
struct ParGenValues;

// talvero-cli: the configurator's workflow from the command line, on the same
// application folder and through the same code as the windows.
class CliApp
{
public:
    enum Status { Success = 0, Failed = 1, Usage = 2 };

    CliApp(QTextStream &out, QTextStream &err, const QString &defaultAppDir);
    ~CliApp();

    int run(const QStringList &arguments);

private:
    struct Command
    {
        QString name;
        QString synopsis;
        QString description;
        int minPositional;
        int maxPositional;
        std::function<void(QCommandLineParser &)> declare;
        std::function<int(QCommandLineParser &)> run;
    };

    QList<Command> commands();
    int runCommand(const Command &command, const QStringList &arguments);
    int usage(const QString &message);
    void printHelp();
    bool openApplicationFolder();

    // Refusals and failures: the message on standard error, status Failed.
    int fail(const QString &message);
    // Makes `name` the active configuration when it is one; else says so.
    bool openConfiguration(const QString &name);
    // A path as the user is shown it.
    static QString shown(const QString &path);

    // Configurations and their parameters.
    int cmdNew(QCommandLineParser &parser);
    int cmdList(QCommandLineParser &parser);
    int cmdShow(QCommandLineParser &parser);
    int cmdSet(QCommandLineParser &parser);
    int applyAssignment(ParGenValues &values, const QString &assignment);

    // The files made from the parameters.
    int cmdImage(QCommandLineParser &parser);
    int cmdInspect(QCommandLineParser &parser);
    int cmdGsdml(QCommandLineParser &parser);

    // The network: the version check and the device update.
    int cmdCheckVersion(QCommandLineParser &parser);
    int cmdUpdate(QCommandLineParser &parser);
    bool pingFinds(const QString &address);
    int startUpdater(const QString &program, const ProgramParameters &parameters);

    // The string table.
    int cmdStrings(QCommandLineParser &parser);
    int cmdLangTemplate(QCommandLineParser &parser);

    QTextStream &m_out;
    QTextStream &m_err;
    QString m_appDir;
    std::unique_ptr<AppContext> m_context;
};
