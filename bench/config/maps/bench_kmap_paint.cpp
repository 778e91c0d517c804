// One whole repaint of the K map as the editor shows it: the whole program starts against the
// simulated ECU (free link, virtual time), the editor opens on its MAPPA page, and the real
// DrawGridK (714 x 240 at 96 dpi) is repainted whole, synchronously, again and again (tint cache
// warm). Each repaint's CPU time is taken on the thread clock; minimum, median and maximum are
// printed in milliseconds (aim: median at most 1 ms) and as fractions of the 50 ms tick.
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_kmap_paint [repaints]
#include "BenchProgram.h"
#include "BenchEditor.h"
#include "config/editor/ConfigS.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/DrawGrid.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    benchkit::prepareHome(home);
    QApplication application(argc, argv);
    benchkit::ProgramServices services(home);
    const int repaints = argc > 1 ? std::max(10, std::atoi(argv[1])) : 500;

    app::Startup program;
    config::TFormConfig *e = benchkit::openEditorOnMappa(program, "bench_kmap_paint");
    if (!e)
        return 1;
    auto *grid = e->ctl<kit::TDrawGrid>("DrawGridK");
    if (!grid || !grid->isVisible()) {
        std::fprintf(stderr, "bench_kmap_paint: the K map is not shown\n");
        return 1;
    }
    grid->repaint(); // warms the tint cache
    std::vector<double> ms;
    ms.reserve(std::size_t(repaints));
    for (int i = 0; i < repaints; ++i) {
        const double t0 = benchkit::threadCpuMs();
        grid->repaint();
        ms.push_back(benchkit::threadCpuMs() - t0);
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("K map %d x %d cells, %d x %d pixels, whole repaint CPU ms: min %.3f, median %.3f, max %.3f "
                "(aim: median <= 1); median / 50 ms tick %.4f\n",
                grid->ColCount(), grid->RowCount(), grid->width(), grid->height(), ms.front(), median, ms.back(),
                median / 50.0);
    e->close();
    return 0;
}
