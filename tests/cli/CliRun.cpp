/*
 * Starts a program as a child process, waits for its end and hands back its exit status and
 * decoded output; it also takes snapshots of folder trees. The runCli forms put the application
 * folder in front and narrow down to runCliBare, which picks the built tool and leads to
 * runProgram, the one place that touches QProcess. When a run does not start or does not end in
 * time, the caller gets a default CliRun, with status -1 and no text.
 */
#include "CliRun.h"

#include "support/TestApp.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

namespace {
constexpr int runLimitMs = 60 * 1000;

// Standard error stays in text mode on Windows, as a console user expects: each
// line break arrives as \r\n there, and exactly that is undone here.
QString messageText(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
#ifdef Q_OS_WIN
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
#endif
    return text;
}
} // namespace

QStringList CliRun::outLines() const
{
    // Two lines of output, each with its line break, split into three parts, the last one empty.
    // Only that one is dropped, so a blank line at the end of the output still counts, and no
    // output at all gives an empty list.
    QStringList lines = out.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString CliRun::message() const { return err.endsWith(u'\n') ? err.chopped(1) : err; }

QString cliProgram() { return QStringLiteral(TALVERO_CLI); }

CliRun runCliBare(const QStringList &arguments) { return runCliBare(arguments, QByteArray()); }

CliRun runCliBare(const QStringList &arguments, const QByteArray &input, const QString &outputFile)
{
    return runProgram(cliProgram(), arguments, QProcessEnvironment::systemEnvironment(), input, outputFile);
}

CliRun runProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                  const QByteArray &input, const QString &outputFile)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    // Connected before the start: a quick program can end while waitForStarted or the write is
    // still running, and a spy made later would miss the signal and wait out the whole limit.
    QSignalSpy finished(&process, &QProcess::finished);
    process.start();
    if (!process.waitForStarted())
        return {};
    process.write(input);
    // Gives the child the end of its standard input once the bytes are written, even when there
    // are none; a command reading to the end would otherwise hang until the limit.
    process.closeWriteChannel();
    if (finished.isEmpty() && !finished.wait(runLimitMs)) {
        process.kill();
        // Reaps the killed child, so that the QProcess is not destroyed while its program still
        // runs.
        process.waitForFinished();
        return {};
    }
    CliRun run;
    // Stays empty when standard output went to outputFile; the caller then reads that file.
    run.outBytes = process.readAllStandardOutput();
    run.out = QString::fromUtf8(run.outBytes);
    run.err = messageText(process.readAllStandardError());
    // A crash counts as -1 too, since exitCode() means nothing after one.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

CliRun runCli(const TestAppDir &app, const QStringList &arguments) { return runCli(app, arguments, QByteArray()); }

CliRun runCli(const TestAppDir &app, const QStringList &arguments, const QByteArray &input, const QString &outputFile)
{
    return runCliBare(QStringList{QStringLiteral("--app-dir"), app.path()} + arguments, input, outputFile);
}

QString shownPath(const TestAppDir &app, const QString &relative)
{
    return QDir::toNativeSeparators(app.filePath(relative));
}

QMap<QString, QByteArray> filesBelow(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator entries(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QString relative = QDir(root).relativeFilePath(path);
        QFile file(path);
        // The slash at the end of the key keeps an empty folder in the snapshot and tells it from
        // an empty file of the same name.
        if (entries.fileInfo().isDir())
            files.insert(relative + u'/', QByteArray());
        else if (!entries.fileInfo().isFile()) // opening a FIFO would wait for a writer
            files.insert(relative, QByteArray("<not a regular file>"));
        else
            files.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

QMap<QString, QByteArray> projectFiles(const TestAppDir &app)
{
    return filesBelow(app.filePath(QStringLiteral("PROJECTS")));
}
