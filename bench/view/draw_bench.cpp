// Drawing the dump into a maximised window: 1920 x 1080 pixels, 16 bytes per
// line, one address text and one data text per row (both on a background),
// and the line scroll (the picture moved up one row, the new row drawn).
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/gui.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "qt_bench_main.h"
#include "view/format.h"

namespace {

using namespace karven;
using namespace karven::platform;

constexpr int kWidth = 1920, kHeight = 1080, kBytesPerLine = 16;

MessageResult quietProc(WindowHandle, std::uint32_t, std::uint32_t, std::uint32_t) {
    return 0;
}

// A frame with the two panes of a document window, and the texts of its rows.
struct Screen {
    WindowHandle frame = 0, addressPane = 0, dataPane = 0;
    FontHandle font = 0;
    int cw = 0, h = 0, rows = 0;
    Rect addressRect, dataRect;
    std::vector<std::string> addresses, lines;

    Screen(bool kanji, bool binary, const char* face = "Terminal") {
        registerWindowClass("DrawBench", quietProc);
        frame = createWindow(
            {.className = "DrawBench", .style = kStyleVisible, .width = kWidth, .height = kHeight});
        font = createFont({.faceName = face, .height = 16});
        cw = fontMetrics(font).averageWidth;
        h = fontMetrics(font).height;
        rows = kHeight / h + 1;  // the last row is partly visible
        const int addressWidth = 10 * cw;
        addressRect = {0, 0, addressWidth, kHeight};
        dataRect = {0, 0, kWidth - addressWidth, kHeight};
        auto pane = [&](int x, int width) {
            return createWindow({.className = "static",
                                 .parent = frame,
                                 .style = kStyleVisible | kStyleChild,
                                 .x = x,
                                 .width = width,
                                 .height = kHeight});
        };
        addressPane = pane(0, addressWidth);
        dataPane = pane(addressWidth, kWidth - addressWidth);

        // Random bytes are the worst case for Shift-JIS text (many pairs);
        // printable ASCII the common one for text files.
        std::mt19937 random(42);
        std::vector<std::uint8_t> data(std::size_t(rows) * kBytesPerLine + 1);
        for (auto& b : data)
            b = binary ? std::uint8_t(random()) : std::uint8_t(0x20 + random() % 95);
        for (int r = 0; r < rows; ++r) {
            const std::string line = FormatDumpLine(data, std::size_t(r) * kBytesPerLine,
                                                    data.size(), kBytesPerLine, kanji);
            addresses.push_back(line.substr(0, 8));
            lines.push_back(line.substr(kAddressPartWidth));
        }
    }
    ~Screen() {
        destroyWindow(frame);
        runPendingMessages();
    }

    void drawRow(Surface& address, Surface& data, int r, int y) const {
        address.drawCells(cw, y, addresses[std::size_t(r)], font, kWhite, kGrey);
        data.drawCells(0, y, lines[std::size_t(r)], font, kBlack, kWhite);
    }
};

void fullRepaint(benchmark::State& state, bool kanji, bool binary) {
    Screen screen(kanji, binary);
    for (auto _ : state) {
        auto address = windowSurface(screen.addressPane);
        auto data = windowSurface(screen.dataPane);
        for (int r = 0; r < screen.rows; ++r) screen.drawRow(*address, *data, r, r * screen.h);
    }
    state.counters["rows"] = screen.rows;
}

// A face without Japanese glyphs: every pair comes from the fallback font and
// is centred in its two cells, one by one.
void BM_FullRepaintBinaryKanjiFallback(benchmark::State& state) {
    Screen screen(true, true, "DejaVu Sans Mono");
    for (auto _ : state) {
        auto address = windowSurface(screen.addressPane);
        auto data = windowSurface(screen.dataPane);
        for (int r = 0; r < screen.rows; ++r) screen.drawRow(*address, *data, r, r * screen.h);
    }
}

void lineScroll(benchmark::State& state, bool kanji, bool binary) {
    Screen screen(kanji, binary);
    int next = 0;
    for (auto _ : state) {
        auto address = windowSurface(screen.addressPane);
        auto data = windowSurface(screen.dataPane);
        const Rect uncovered = data->scrollArea(screen.dataRect, 0, -screen.h);
        address->scrollArea(screen.addressRect, 0, -screen.h);
        const int lastRow = uncovered.top / screen.h;
        screen.drawRow(*address, *data, next, lastRow * screen.h);
        next = (next + 1) % screen.rows;
    }
}

void BM_FullRepaintText(benchmark::State& state) {
    fullRepaint(state, false, false);
}
void BM_FullRepaintBinary(benchmark::State& state) {
    fullRepaint(state, false, true);
}
void BM_FullRepaintBinaryKanji(benchmark::State& state) {
    fullRepaint(state, true, true);
}
void BM_LineScrollText(benchmark::State& state) {
    lineScroll(state, false, false);
}
void BM_LineScrollBinaryKanji(benchmark::State& state) {
    lineScroll(state, true, true);
}
BENCHMARK(BM_FullRepaintText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaintBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaintBinaryKanji)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaintBinaryKanjiFallback)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineScrollText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineScrollBinaryKanji)->Unit(benchmark::kMicrosecond);

}  // namespace

KARVEN_QT_BENCHMARK_MAIN()
