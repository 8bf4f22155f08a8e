#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class TestAppDir;

// One run of the built talvero-cli on a test's application folder.
struct CliRun
{
    int status = -1; // -1: did not start or did not end in time
    QString out;
    QString err;
    QByteArray outBytes;

    QStringList outLines() const;
    // Standard error without its final line break.
    QString message() const;
};

// Runs `talvero-cli --app-dir <app> arguments...`, processing events while it
// runs so that servers of the test can answer it.
CliRun runCli(const TestAppDir &app, const QStringList &arguments);
// The same without the application folder option.
CliRun runCliBare(const QStringList &arguments);
// The same with `input` on standard input and, if given, standard output sent to
// the file `outputFile`.
CliRun runCliBare(const QStringList &arguments, const QByteArray &input, const QString &outputFile = {});
CliRun runCli(const TestAppDir &app, const QStringList &arguments, const QByteArray &input,
              const QString &outputFile = {});
// Runs `program` (the built talvero-cli or a copy of it) in `environment`.
CliRun runProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                  const QByteArray &input = {}, const QString &outputFile = {});
// The built talvero-cli.
QString cliProgram();

// Every folder and file below `root`, hidden ones too, with the files'
// contents: the same before and after a run that wrote nothing there.
QMap<QString, QByteArray> filesBelow(const QString &root);
// The same below PROJECTS.
QMap<QString, QByteArray> projectFiles(const TestAppDir &app);

// A configuration's path below the application folder, as the tool shows it.
QString shownPath(const TestAppDir &app, const QString &relative);
