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

#include "core/document.h"
#include "core/lifecycle.h"
#include "platform/gui.h"
#include "platform/mdi.h"
#include "platform/templates.h"
#include "platform/window.h"
#include "resources/menus.h"
#include "shell/mdi_child.h"
#include "shell/shell_state.h"
#include "shell/startup.h"

namespace {

using namespace karven;

constexpr int kPressesPerRun = 2000;

struct Editor {
    std::filesystem::path dir;
    WindowHandle frame = 0, document = 0;

    Editor() {
        dir = std::filesystem::temp_directory_path() /
              ("karven-pagedown-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        const std::string info = (dir / "karven.ini").string();
        std::ofstream(info) << "[PARAMETER]\r\nINIT=1\r\nLANGUAGE=ENGLISH\r\n";
        const std::string big = (dir / "big.bin").string();
        const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        if (fd < 0 || ::ftruncate(fd, off_t{1} << 30) != 0) std::abort();
        ::close(fd);

        frame = startEditor({info, {}});
        platform::killTimer(frame, 1);  // no caret blinks between the presses
        platform::moveWindow(frame, 0, 0, 1920, 1080, true);
        if (!setPendingFileName(big)) std::abort();
        openPending = 1;
        document = openDocumentWindow(CMD_FILE_OPEN);
        if (document == 0) std::abort();
        platform::runPendingMessages();
        // A maximised window's client area.
        const platform::Rect client = platform::clientRect(document);
        const platform::Rect outer = platform::windowRectInParent(document);
        platform::moveWindow(document, 0, 0, 1920 + outer.width() - client.width(),
                             1080 + outer.height() - client.height(), true);
        platform::updateWindow(document);
        platform::runPendingMessages();
    }
    ~Editor() {
        platform::destroyWindow(document);
        platform::destroyWindow(frame);
        platform::runPendingMessages();
        std::filesystem::remove_all(dir);
    }
    DocumentRecord& record() { return documentTable[findDocumentSlot(document)]; }
};

void BM_HoldPageDown(benchmark::State& state) {
    Editor editor;
    double worst = 0, total = 0;
    long presses = 0;
    for (auto _ : state) {
        // Each run starts at the top and goes 2000 pages down.
        state.PauseTiming();
        editor.record().caret = 0;
        platform::simulateKey(editor.document, platform::kKeyHome, false, true);
        platform::runPendingMessages();
        state.ResumeTiming();
        for (int i = 0; i < kPressesPerRun; ++i) {
            const auto start = std::chrono::steady_clock::now();
            platform::simulateKey(editor.document, platform::kKeyPageDown);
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

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    karven::platform::initialize(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
