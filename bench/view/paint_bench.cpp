// Painting a maximised document window (1920 x 1080 client pixels, 16 bytes
// per line): a full repaint (MSG_REPAINT_ALL) and a one-line scroll, which
// moves the picture and repaints the one uncovered row.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_editor.h"
#include "core/document.h"
#include "core/messages.h"
#include "document/lifecycle.h"
#include "platform/gui.h"
#include "platform/window.h"
#include "qt_bench_main.h"
#include "resources/menus.h"
#include "settings/settings.h"
#include "shell/mdi_child.h"
#include "shell/startup.h"

namespace karven {
namespace {

// Random bytes, some of them coloured, with marks and a selection.
void writeRandomMiB(const std::string& path) {
    // A fixed seed keeps the megabyte, and so the painted picture, the same on every run.
    std::vector<char> bytes(1 << 20);
    std::mt19937 random(7);
    for (char& b : bytes) b = static_cast<char>(random());
    std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
}

// The document every benchmark below paints. It sets blueByte and redByte in the settings, places
// kMaxMarks marks 37 bytes apart from offset 100, and selects from 40 to 300.
struct PaintEditor : bench::BenchEditor {
    PaintEditor() : BenchEditor(writeRandomMiB) {
        appSettings.blueByte = 0x00;
        appSettings.redByte = 0xFF;
        DocumentRecord& r = record();
        for (int i = 0; i < kMaxMarks; ++i) r.marks[i] = 100 + 37 * i;
        r.hasSelection = 1;
        r.anchor = 40;
        r.caret = 300;
    }
};

// A function-local static, so the window is built on first use inside a benchmark, after main has
// set up the window layer. All three benchmarks then share it.
PaintEditor& editor() {
    static PaintEditor instance;
    return instance;
}

void BM_FullRepaint(benchmark::State& state) {
    PaintEditor& e = editor();
    for (auto _ : state) {
        // postMessage only queues the repaint; runPendingMessages carries it out inside the timed
        // loop.
        platform::postMessage(e.doc, MSG_REPAINT_ALL);
        platform::runPendingMessages();
    }
    state.counters["client"] = platform::clientRect(e.doc).width();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_LineScroll(benchmark::State& state) {
    PaintEditor& e = editor();
    DocumentRecord& r = e.record();
    for (auto _ : state) {
        // Near vScrollMax the view is put back at the top, untimed, so each timed scroll starts at
        // least two lines above the maximum.
        if (r.topLine + 1 >= r.vScrollMax) {
            state.PauseTiming();
            r.topLine = 0;
            platform::postMessage(e.doc, MSG_REPAINT_ALL);
            platform::runPendingMessages();
            state.ResumeTiming();
        }
        // sendMessage runs the scroll handler at once; runPendingMessages then carries out
        // anything it posts.
        platform::sendMessage(e.doc, platform::kMsgVScroll, platform::kScrollLineDown,
                              r.hwndVScroll);
        platform::runPendingMessages();
    }
}
BENCHMARK(BM_LineScroll)->Unit(benchmark::kMicrosecond);

void BM_OneRow(benchmark::State& state) {
    PaintEditor& e = editor();
    for (auto _ : state) {
        // Posts MSG_REPAINT_ROW with the argument 3.
        platform::postMessage(e.doc, MSG_REPAINT_ROW, 3);
        platform::runPendingMessages();
    }
}
BENCHMARK(BM_OneRow)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace karven

KARVEN_QT_BENCHMARK_MAIN()
