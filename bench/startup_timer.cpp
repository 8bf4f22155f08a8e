// Times the configurator's start-up beside a minimal Qt Widgets program showing
// one label, its floor (any window with text pays the font set-up): each run from
// the process start to the "idle" it writes once its window is shown and its event
// loop idle, alternating the programs; the peak memory of each run from the
// system's accounting of the ended child. The same window without the label is
// timed for reference.
//   talvero-startup-timer RUNS CONFIGURATOR_PROGRAM MINIMAL_PROGRAM
#include "Fixtures.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// A guard against regressions, not a figure to chase: start-up at most this many
// times the one-label window's, and at most this much more peak memory.
constexpr double maxTimeRatio = 1.35;
constexpr double maxExtraMegabytes = 15;

struct Sample
{
    double milliseconds = 0;
    double peakMegabytes = 0;
};

struct Program
{
    const char *name;
    std::vector<std::string> arguments;
    std::vector<Sample> samples;
};

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "talvero-startup-timer: %s\n", what.c_str());
    std::exit(1);
}

// Until the child writes a line or ends.
std::string readLine(int fd)
{
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

Sample runOnce(const Program &program)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        fail("cannot create a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char *> argv;
    for (const std::string &argument : program.arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0)
        fail("cannot start " + program.arguments[0] + ": " + std::strerror(spawned));
    const std::string line = readLine(pipeFds[0]);
    const auto idle = std::chrono::steady_clock::now();
    close(pipeFds[0]);

    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || line != "idle")
        fail(program.arguments[0] + " did not start and end cleanly");
    Sample sample;
    sample.milliseconds = std::chrono::duration<double, std::milli>(idle - start).count();
    sample.peakMegabytes = double(usage.ru_maxrss) * 1024 / 1e6; // kilobytes on Linux
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double medianOf(const Program &program, double Sample::*field)
{
    std::vector<double> values;
    for (const Sample &sample : program.samples)
        values.push_back(sample.*field);
    return median(values);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: talvero-startup-timer RUNS CONFIGURATOR_PROGRAM MINIMAL_PROGRAM\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    QTemporaryDir appDir;
    QTemporaryDir runtimeDir; // private to this user, as Qt wants it
    if (!appDir.isValid() || !runtimeDir.isValid())
        fail("cannot create a temporary folder");
    setenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit().constData(), 0);
    Fixtures::createApplicationFolder(appDir.path());

    Program configurator{"configurator", {argv[2], appDir.path().toStdString()}, {}};
    // The floor: one line of text, the first of which initialises the system's
    // font configuration.
    Program withText{"one-label window", {argv[3], "--label"}, {}};
    Program minimal{"empty window", {argv[3]}, {}};
    const std::initializer_list<Program *> programs{&configurator, &withText, &minimal};
    // Warm the file cache first; alternate so that the machine's load falls on all alike.
    for (Program *program : programs)
        runOnce(*program);
    for (int run = 0; run < runs; ++run) {
        for (Program *program : programs)
            program->samples.push_back(runOnce(*program));
    }

    std::printf("start-up, process start to main window shown and event loop idle, %d runs each:\n", runs);
    for (const Program *program : programs) {
        std::printf("  %-20s median %7.1f ms   peak memory median %6.1f MB\n", program->name,
                    medianOf(*program, &Sample::milliseconds), medianOf(*program, &Sample::peakMegabytes));
    }
    const auto timeRatio = [](const Program &a, const Program &b) {
        return medianOf(a, &Sample::milliseconds) / medianOf(b, &Sample::milliseconds);
    };
    const double ratio = timeRatio(configurator, withText);
    const double extra = medianOf(configurator, &Sample::peakMegabytes) - medianOf(withText, &Sample::peakMegabytes);
    const bool timeMet = ratio <= maxTimeRatio;
    const bool memoryMet = extra <= maxExtraMegabytes;
    std::printf("  time ratio to the one-label window  %.2f     (target <= %.2f) %s\n", ratio, maxTimeRatio,
                timeMet ? "" : "MISSED");
    std::printf("  extra peak memory                %+6.1f MB  (target <= +%.0f MB) %s\n", extra, maxExtraMegabytes,
                memoryMet ? "" : "MISSED");
    std::printf("  for reference: one-label window / empty window %.2f\n", timeRatio(withText, minimal));
    return timeMet && memoryMet ? 0 : 1;
}
