#pragma once

#include "common/Result.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class AppContext;
class ProgramParameters;
class QCommandLineParser;
class QJsonValue;
class QTextStream;
struct ParGenValues;
namespace Configurations {
struct Creation;
}

// talvero-cli: the configurator's workflow from the command line, on the same
// application folder and through the same code as the windows.
class CliApp
{
public:
    enum Status { Success = 0, Failed = 1, Usage = 2 };

    CliApp(QTextStream &out, QTextStream &err, const QString &defaultAppDir);
    ~CliApp();

    int run(const QStringList &arguments);

    // What the shell completes in a command's operands.
    enum class Operands { None, Configurations, Files, Commands, Shells };

    // One entry of the command table, from which --help, the manual page and the
    // shell completion are all made.
    struct Command
    {
        QString name;
        QString synopsis;
        QString description;
        int minPositional;
        int maxPositional;
        QList<QCommandLineOption> options;
        Operands operands;
        std::function<int(QCommandLineParser &)> run;
        bool needsAppDir = true;
    };

private:
    QList<Command> commands();
    std::optional<Command> findCommand(const QString &name);
    int runCommand(const Command &command, const QStringList &arguments);
    int usage(const QString &message);
    int finish(int status);
    bool openApplicationFolder();

    // The texts made from the command table (CliDocs.cpp).
    void printHelp();
    void printCommandHelp(const Command &command);
    int cmdHelp(QCommandLineParser &parser);
    int cmdCompletion(QCommandLineParser &parser);
    int cmdManual(QCommandLineParser &parser);

    // Refusals and failures: the message on standard error, status Failed.
    int fail(const QString &message);
    // Makes `name` the active configuration when it is one; else says so.
    bool openConfiguration(const QString &name);
    // A path as the user is shown it.
    static QString shown(const QString &path);
    void printJson(const QJsonValue &value);
    // The configurations a command works on: its operands, or every one with --all.
    std::optional<QStringList> targetConfigurations(QCommandLineParser &parser);
    // Runs `each` on every name; a failure does not stop the others.
    int forEachConfiguration(const QStringList &names, const std::function<int(const QString &)> &each);

    // Configurations and their parameters.
    int cmdNew(QCommandLineParser &parser);
    // The refusal of a new configuration: its string, then the system's reason if any.
    QString creationRefusal(const Configurations::Creation &creation) const;
    int cmdList(QCommandLineParser &parser);
    int cmdShow(QCommandLineParser &parser);
    int cmdSet(QCommandLineParser &parser);
    int applyAssignment(ParGenValues &values, const QString &assignment);
    // Sets one element from a value given from outside; refused, with the reason,
    // when it cannot hold it.
    static Result<void> applyValue(ParGenValues &values, const QString &name, const QString &value);

    // Many configurations at once (CliFleetCommands.cpp).
    int cmdExport(QCommandLineParser &parser);
    int cmdImport(QCommandLineParser &parser);
    struct ImportRow;
    std::optional<QList<ImportRow>> importPlan(const QString &source, const QByteArray &bytes);
    // Fills one row's values from its fields; refused, with the reason, when it
    // cannot be written.
    Result<void> planImportRow(ImportRow &row, const QStringList &header, const QStringList &fields);
    bool writeImport(const QString &source, const QList<ImportRow> &rows);
    static QString importRefusal(const QString &source, int line, const QString &name, const QString &message);
    int cmdCheck(QCommandLineParser &parser);

    // The files made from the parameters.
    int cmdImage(QCommandLineParser &parser);
    int imageOf(const QString &name, const QString &target);
    int cmdInspect(QCommandLineParser &parser);
    int cmdGsdml(QCommandLineParser &parser);
    int gsdmlOf(const QString &name, const QString &fileName, QCommandLineParser &parser);
    // A file, or standard input for "-", of at most `limit` bytes; else says why.
    std::optional<QByteArray> readInput(const QString &path, qint64 limit, const QString &tooLargeFor);
    static QString inputName(const QString &path);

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
