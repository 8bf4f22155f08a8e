#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class AppContext;
class QCommandLineParser;
class QTextStream;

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
        std::function<void(QCommandLineParser &)> declare;
        std::function<int(QCommandLineParser &)> run;
        int minPositional = 0;
        int maxPositional = 0;
    };

    QList<Command> commands();
    int runCommand(const Command &command, const QStringList &arguments);
    int usage(const QString &message);
    void printHelp();
    void openApplicationFolder();

    int cmdStrings(QCommandLineParser &parser);
    int cmdLangTemplate(QCommandLineParser &parser);

    QTextStream &m_out;
    QTextStream &m_err;
    QString m_appDir;
    std::unique_ptr<AppContext> m_context;
};
