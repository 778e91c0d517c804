// The program's start-up against the simulated ECU with a free link (scenario "baud=0,
// turnaround=0"): the benchmark starts itself again as a child process that does what the
// program's main() does (same windows, real clock, real message boxes), and the child stops at
// the main window's first idle moment after its automatic connect. Per run it reports
//   - the wall time from the start of the child process to that moment, less the waits the
//     program is asked to make: the splash's fade and hold as they are meant to last (127 steps
//     of 10 ms and 2 s; the fade shortens a pause after a late step, so its requested pauses
//     add up to less), and every other sleep requested through the platform clock (the
//     transfer's 650 ms), counted by the child;
//   - the main thread's CPU time up to that moment (dynamic loading and relocation included);
//   - the peak resident memory.
// Printed as minimum / median / maximum over the runs (aim: median own time at most 200 ms on a
// machine at a load below 8).
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_startup [runs]
#include "BenchProgram.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/widgets/WidgetServices.h"
#include "program/ProgramWindows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

double monotonicMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

using benchkit::peakResidentKb;

// The real clock, adding up the waits it is asked for; the splash's are taken at the length
// the fade and the hold are meant to have.
class CountingClock : public platform::SystemClock {
public:
    explicit CountingClock(const app::Startup &startup) : m_startup(startup) {}
    double askedMs() const { return m_otherMs + (m_splashWaited ? kSplashMs : 0.0); }
    // Every wait comes here, those that hold the person's input too.
    void sleep(int ms) override
    {
        count(ms);
        SystemClock::sleep(ms);
    }

private:
    static constexpr double kSplashMs = 127 * 10 + 2000;
    void count(int ms)
    {
        const app::TFormMain *main = m_startup.mainForm();
        if (main && main->splash())
            m_splashWaited = true;
        else
            m_otherMs += std::max(0, ms);
    }
    const app::Startup &m_startup;
    double m_otherMs = 0;
    bool m_splashWaited = false;
};

// The child: main() of the program, ended at the first idle moment after the connect.
int child(int argc, char **argv, double startMs)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("gasworkshop"));
    QApplication::setApplicationName(QStringLiteral("gasworkshop"));
    platform::installWidgetServices();
    QTemporaryDir documents;
    platform::paths::setDocumentsFolder(documents.path());
    app::Startup startup;
    CountingClock clock(startup);
    platform::ScopedService<platform::Clock> useClock{&clock};
    startup.setUpperWindows(program::programWindows());
    bool idle = false;
    startup.run([&] {
        QObject::connect(startup.mainForm(), &app::TFormMain::firstIdleDone, startup.mainForm(), [&] {
            const double wall = monotonicMs() - startMs;
            std::printf("RESULT %.3f %.3f %.3f %ld\n", wall, clock.askedMs(), benchkit::threadCpuMs(),
                        peakResidentKb());
            std::fflush(stdout);
            idle = true;
            QCoreApplication::exit(0);
        });
        return QApplication::exec();
    });
    return idle ? 0 : 1;
}

struct Run {
    double ownMs = 0, cpuMs = 0, peakMb = 0;
};

// Starts this program as a child and reads its result line.
bool runChild(const char *self, Run *out)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string start = std::to_string(monotonicMs());
    setenv("GW_BENCH_START_MS", start.c_str(), 1);
    char childFlag[] = "--child";
    char *args[] = {const_cast<char *>(self), childFlag, nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, std::size_t(n));
    close(pipeFds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    const std::size_t at = output.find("RESULT ");
    if (at == std::string::npos)
        return false;
    double wall = 0, asked = 0, cpu = 0;
    long kb = 0;
    if (std::sscanf(output.c_str() + at, "RESULT %lf %lf %lf %ld", &wall, &asked, &cpu, &kb) != 4)
        return false;
    out->ownMs = wall - asked;
    out->cpuMs = cpu;
    out->peakMb = double(kb) / 1024.0;
    return true;
}

void printSpread(const char *what, std::vector<double> v, const char *unit)
{
    std::sort(v.begin(), v.end());
    std::printf("%s: min %.1f, median %.1f, max %.1f %s\n", what, v.front(), v[v.size() / 2], v.back(), unit);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == "--child") {
        const char *start = std::getenv("GW_BENCH_START_MS");
        return child(argc, argv, start ? std::atof(start) : monotonicMs());
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir home;
    benchkit::prepareHome(home);
    const QString scenario = home.filePath(QStringLiteral("free-link.txt"));
    {
        QFile f(scenario);
        if (!f.open(QIODevice::WriteOnly) || f.write("baud=0\nturnaround=0\n") < 0)
            return 1;
    }
    qputenv("GW_SIM_SCENARIO", QFile::encodeName(scenario));
    qputenv("HOME", QFile::encodeName(home.path()));
    // A temporary folder of its own: the start-up's sweep of leftovers then reads what the
    // program left there, not whatever the machine's shared one holds at the time.
    const QString temp = home.filePath(QStringLiteral("tmp"));
    if (!QDir().mkpath(temp))
        return 1;
    qputenv("TMPDIR", QFile::encodeName(temp));
    std::vector<double> own, cpu, peak;
    for (int i = 0; i < runs; ++i) {
        Run r;
        if (!runChild(argv[0], &r)) {
            std::fprintf(stderr, "bench_startup: run %d did not reach the first idle moment\n", i + 1);
            return 1;
        }
        own.push_back(r.ownMs);
        cpu.push_back(r.cpuMs);
        peak.push_back(r.peakMb);
    }
    std::printf("start-up over %d runs, simulated ECU with a free link\n", runs);
    printSpread("own time to the first idle after the connect (less the asked waits)", own, "ms (aim: median <= 200)");
    printSpread("main thread CPU", cpu, "ms");
    printSpread("peak resident memory", peak, "MB");
    return 0;
}
