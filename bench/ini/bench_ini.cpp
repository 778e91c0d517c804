// The configuration file store on a file the program itself saved: the simulated ECU's image
// is read through the real transfer and saved as a configuration file (scrambled, sealed), and
// that file is then
//   - loaded (unscrambled into the working copy, parsed, seal checked, every key read), against
//     a plain read of the same bytes;
//   - saved (every key written into a new working copy, sealed, scrambled, replaced on disk with
//     its flush), against a plain write of the same bytes with fsync.
// Each figure is the thread's CPU time per operation, minimum / median / maximum over the runs
// (aim: load and save each at most 1 ms of CPU), with the wall-clock median beside it, and the
// mean split of that CPU between the program itself (user) and the kernel (system: file
// creation, writes, fsync, rename, unlink) over all the runs.
// Run: build/bin/bench_ini [runs]
#include "BenchClock.h"
#include "XferFixture.h"
#include "platform/FileIo.h"
#include "transfer/ConfigFileStore.h"
#include "transfer/IniFile.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace transfer;

namespace {

using benchkit::threadCpuMs;

struct Key {
    QString section, key, value;
};

double ms(const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; }

// Runs op `runs` times and prints its CPU and wall figures.
void measure(const char *what, int runs, const std::function<bool()> &op)
{
    std::vector<double> cpu, wall;
    rusage before{}, after{};
    getrusage(RUSAGE_THREAD, &before);
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer w;
        w.start();
        const double t0 = threadCpuMs();
        if (!op()) {
            std::printf("%s: failed\n", what);
            return;
        }
        cpu.push_back(threadCpuMs() - t0);
        wall.push_back(double(w.nsecsElapsed()) / 1e6);
    }
    getrusage(RUSAGE_THREAD, &after);
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    std::printf("%-44s CPU ms min %.3f, median %.3f, max %.3f; wall median %.3f ms; mean user %.3f, system %.3f ms\n",
                what, cpu.front(), cpu[cpu.size() / 2], cpu.back(), wall[wall.size() / 2],
                (ms(after.ru_utime) - ms(before.ru_utime)) / runs, (ms(after.ru_stime) - ms(before.ru_stime)) / runs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 50;
    XferFixture f;
    qputenv("TMPDIR", QFile::encodeName(f.folder.path()));
    f.dm->UseExtendedLayout = false;
    const QString saved = f.path(QStringLiteral("saved.gas"));
    if (!f.connect() || !f.run(XFER_FROM_ECU) || !f.run(XFER_TO_FILE, saved)) {
        std::fprintf(stderr, "bench_ini: the configuration could not be read and saved\n");
        return 1;
    }
    IniFile plain;
    plain.parse(f.plain(QStringLiteral("saved.gas")));
    std::vector<Key> keys;
    for (const QString &s : plain.sectionNames())
        for (const QString &k : plain.keyNames(s))
            keys.push_back({s, k, plain.readString(s, k, QString())});
    QByteArray scrambled;
    if (!platform::fileio::readFile(saved, &scrambled))
        return 1;
    std::printf("the program's own file: %zu keys, %lld sections, %.1f KB\n", keys.size(),
                qlonglong(plain.sectionNames().size()), scrambled.size() / 1024.0);

    ConfigFileStore &store = f.service->store();
    store.SetQntxPass(QByteArrayView("secret"));
    store.SetQntxFileName(saved);
    measure("load (unscramble, parse, seal, every key)", runs, [&] {
        store.OpenQntxFile(true);
        QString v;
        int found = 0;
        for (const Key &k : keys)
            found += store.QntxReadString(&v, k.key, k.section, 4096);
        store.DiscardQntxFile();
        return found == int(keys.size());
    });
    measure("plain read of the same bytes", runs, [&] {
        QByteArray data;
        return platform::fileio::readFile(saved, &data) && data.size() == scrambled.size();
    });
    const QString target = f.path(QStringLiteral("again.gas"));
    store.SetQntxFileName(target);
    measure("save (every key, seal, scramble, replace)", runs, [&] {
        store.OpenQntxFile(false);
        for (const Key &k : keys)
            store.QntxWriteString(k.value, k.key, k.section);
        store.CloseQntxFile(false);
        return true;
    });
    const QString raw = f.path(QStringLiteral("raw.bin"));
    measure("plain write of the same bytes with fsync", runs, [&] {
        QFile out(raw);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(scrambled) != scrambled.size())
            return false;
        out.flush();
        return ::fsync(out.handle()) == 0;
    });
    return 0;
}
