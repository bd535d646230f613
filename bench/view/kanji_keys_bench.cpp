// Every key of the navigation tables and a full repaint with Kanji display
// on, in the middle of a 1 GiB document, for two fillings: 0xE5 bytes (one
// run of lead bytes from the first byte to the last) and random bytes.
// Maximised document window (1920 x 1080 pixels, 16 bytes per line). Each
// press is timed (CPU time) from the key-down to the end of the repaints it posts;
// before each press the view is put back in the middle (untimed). Reports
// the mean and the slowest press per key, and the first full repaint in the
// middle of the freshly loaded document.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise. The
// document is loaded whole: the run needs 1 GiB of memory and 1 GiB of /tmp.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench_editor.h"
#include "core/messages.h"
#include "platform/gui.h"
#include "platform/templates.h"
#include "qt_bench_main.h"
#include "settings/settings.h"

namespace {

using namespace karven;

constexpr std::size_t kSize = std::size_t{1} << 30;
constexpr std::uint32_t kMiddle = 512u << 20;
// Presses per key; KARVEN_BENCH_PRESSES changes it, and KARVEN_BENCH_KEYS
// (names separated by commas) limits the keys, for builds whose presses take
// seconds.
int pressesPerKey() {
    const char* text = std::getenv("KARVEN_BENCH_PRESSES");
    return text ? std::max(1, std::atoi(text)) : 40;
}
bool keyChosen(std::string_view name) {
    const char* list = std::getenv("KARVEN_BENCH_KEYS");
    if (!list) return true;
    std::string_view rest = list;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        if (rest.substr(0, comma) == name) return true;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}

void writeFilled(const std::string& path, bool random) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0) std::abort();
    std::vector<std::uint8_t> piece(std::size_t{1} << 20, 0xE5);
    std::mt19937_64 rng(7);
    for (std::size_t done = 0; done < kSize; done += piece.size()) {
        if (random) {
            for (std::size_t i = 0; i < piece.size(); i += 8) {
                const std::uint64_t word = rng();
                for (int b = 0; b < 8; ++b) piece[i + b] = static_cast<std::uint8_t>(word >> 8 * b);
            }
        }
        if (::write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size()))
            std::abort();
    }
    ::close(fd);
}

struct Key {
    const char* name;
    std::uint16_t key;  // 0: a full repaint, no key
    bool control;
};

constexpr Key kKeys[] = {
    {"PageUp", platform::kKeyPageUp, false},
    {"PageDown", platform::kKeyPageDown, false},
    {"End", platform::kKeyEnd, false},
    {"Home", platform::kKeyHome, false},
    {"Left", platform::kKeyLeft, false},
    {"Up", platform::kKeyUp, false},
    {"Right", platform::kKeyRight, false},
    {"Down", platform::kKeyDown, false},
    {"Tab", platform::kKeyTab, false},
    {"CtrlEnd", platform::kKeyEnd, true},
    {"CtrlHome", platform::kKeyHome, true},
    {"CtrlLeft", platform::kKeyLeft, true},
    {"CtrlUp", platform::kKeyUp, true},
    {"CtrlRight", platform::kKeyRight, true},
    {"CtrlDown", platform::kKeyDown, true},
    {"CtrlR", 'R', true},  // the Ctrl-letter table: Page Up
    {"CtrlC", 'C', true},  // Page Down
    {"Repaint", 0, false},
};

// CPU time of this thread, which does all the work (the offscreen platform
// draws in it too): steadier than wall time on a shared machine.
double cpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The caret in the middle of the file, on the window's fifth row.
void backToTheMiddle(bench::BenchEditor& editor) {
    DocumentRecord& record = editor.record();
    record.caret = kMiddle;
    record.hasSelection = 0;
    record.caretPane = 0;
    record.topLine = record.shownTopLine = static_cast<std::int32_t>(kMiddle / 16) - 4;
    record.firstColumn = record.shownFirstColumn = 0;
    platform::sendMessage(editor.doc, MSG_REPAINT_ALL);
    platform::runPendingMessages();
}

void BM_NavigationKeysWithKanji(benchmark::State& state) {
    const bool random = state.range(0) != 0;
    bench::BenchEditor editor([random](const std::string& path) { writeFilled(path, random); });
    optionMarks().setChecked(kItemKanjiDisplay, true);

    DocumentRecord& record = editor.record();
    record.topLine = record.shownTopLine = static_cast<std::int32_t>(kMiddle / 16) - 4;
    const double first = cpuMs();
    platform::sendMessage(editor.doc, MSG_REPAINT_ALL);
    platform::runPendingMessages();
    state.counters["first_repaint_ms"] = cpuMs() - first;

    const int presses = pressesPerKey();
    std::vector<double> total(std::size(kKeys)), worst(std::size(kKeys));
    for (auto _ : state) {
        for (std::size_t k = 0; k < std::size(kKeys); ++k) {
            if (!keyChosen(kKeys[k].name)) continue;
            for (int i = 0; i < presses; ++i) {
                state.PauseTiming();
                backToTheMiddle(editor);
                state.ResumeTiming();
                const double start = cpuMs();
                if (kKeys[k].key == 0) {
                    platform::sendMessage(editor.doc, MSG_REPAINT_ALL);
                } else {
                    platform::simulateKey(editor.doc, kKeys[k].key, false, kKeys[k].control);
                }
                platform::runPendingMessages();
                const double took = cpuMs() - start;
                total[k] += took;
                worst[k] = std::max(worst[k], took);
            }
        }
    }
    const double pressed = static_cast<double>(state.iterations()) * presses;
    for (std::size_t k = 0; k < std::size(kKeys); ++k) {
        if (!keyChosen(kKeys[k].name)) continue;
        state.counters[std::string(kKeys[k].name) + "_ms"] = total[k] / pressed;
        state.counters[std::string(kKeys[k].name) + "_worst_ms"] = worst[k];
    }
    optionMarks().setChecked(kItemKanjiDisplay, false);
}
BENCHMARK(BM_NavigationKeysWithKanji)
    ->ArgName("random")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

KARVEN_QT_BENCHMARK_MAIN()
