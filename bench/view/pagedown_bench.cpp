// Holding Page Down through a 1 GiB document in a maximised document window
// (1920 x 1080 pixels, 16 bytes per line): each press is the key-down, the
// page scroll it posts and the full repaint that follows. Reports the mean
// time per press and the worst press of each run of presses.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise. The
// document is a sparse file, loaded whole: the run needs 1 GiB of memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_editor.h"
#include "core/document.h"
#include "document/lifecycle.h"
#include "platform/gui.h"
#include "platform/mdi.h"
#include "platform/templates.h"
#include "platform/window.h"
#include "qt_bench_main.h"
#include "resources/menus.h"
#include "shell/mdi_child.h"
#include "shell/shell_state.h"
#include "shell/startup.h"

namespace {

using namespace karven;

constexpr int kPressesPerRun = 2000;

// A sparse 1 GiB file: the whole of it is loaded, so the run needs 1 GiB of memory.
void writeSparseGiB(const std::string& path) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0 || ::ftruncate(fd, off_t{1} << 30) != 0) std::abort();
    ::close(fd);
}

void BM_HoldPageDown(benchmark::State& state) {
    bench::BenchEditor editor(writeSparseGiB);
    double worst = 0, total = 0;
    long presses = 0;
    for (auto _ : state) {
        // Each run starts at the top and goes 2000 pages down.
        state.PauseTiming();
        editor.record().caret = 0;
        platform::simulateKey(editor.doc, platform::kKeyHome, false, true);
        platform::runPendingMessages();
        state.ResumeTiming();
        for (int i = 0; i < kPressesPerRun; ++i) {
            const auto start = std::chrono::steady_clock::now();
            platform::simulateKey(editor.doc, platform::kKeyPageDown);
            platform::runPendingMessages();
            const double took =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count();
            worst = std::max(worst, took);
            total += took;
            ++presses;
        }
    }
    state.counters["us_per_press"] = total / static_cast<double>(presses);
    state.counters["worst_us"] = worst;
    state.counters["top_line"] = editor.record().topLine;
    state.counters["pane_width"] = platform::clientRect(editor.record().hwndDataPane).width();
    state.counters["pane_height"] = platform::clientRect(editor.record().hwndDataPane).height();
}
BENCHMARK(BM_HoldPageDown)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

KARVEN_QT_BENCHMARK_MAIN()
