// Throughput of the dump text: the line formatter over a 64 MiB document in
// memory, and the streaming dump fed in 1 MiB pieces.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/random_document.h"
#include "view/dump_stream.h"
#include "view/format.h"

namespace {

constexpr std::size_t kDocumentSize = std::size_t(64) << 20;

const std::vector<std::uint8_t>& document() {
    static const std::vector<std::uint8_t> bytes = karven::bench::randomDocument(kDocumentSize);
    return bytes;
}

// Every line of the document into one reused buffer, as painting and
// printing call it.
void BM_FormatDumpLine(benchmark::State& state) {
    const auto& data = document();
    const int n = static_cast<int>(state.range(0));
    const bool kanji = state.range(1) != 0;
    std::string line(karven::dumpLineLength(n), ' ');
    for (auto _ : state) {
        for (std::size_t s = 0; s < data.size(); s += n) {
            karven::FormatDumpLine(data, s, data.size(), n, kanji, line.data());
            benchmark::DoNotOptimize(line.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_FormatDumpLine)
    ->Args({16, 0})
    ->Args({16, 1})
    ->Args({64, 0})
    ->Unit(benchmark::kMillisecond);

// The whole image-copy text, 1 MiB of input at a time, output dropped
// after each piece as the --dump tool writes it out.
void BM_DumpStream(benchmark::State& state) {
    const auto& data = document();
    karven::DumpOptions options;
    options.bytesPerLine = static_cast<int>(state.range(0));
    options.kanji = state.range(1) != 0;
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    karven::DumpText text;
    for (auto _ : state) {
        karven::DumpStream stream(options);
        for (std::size_t at = 0; at < data.size(); at += kPiece) {
            stream.feed({data.data() + at, kPiece}, text);
            benchmark::DoNotOptimize(text.view().data());
            text.clear();
        }
        stream.finish(text);
        text.clear();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_DumpStream)->Args({16, 0})->Args({16, 1})->Args({4, 0})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
