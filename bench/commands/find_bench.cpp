// Find and comparison over 256 MiB documents, each beside the plain scan it
// is measured against: memchr (memrchr) anchored memcmp, the anchor on the
// pattern's rarest byte, a fold-table loop, and memcmp over 4 KiB chunks.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "commands/compare.h"
#include "commands/find.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// Times the document search and comparison functions over 256 MiB buffers, beside plain library
// scans that must give the same answers. Each search benchmark takes a Haystack whose pattern is
// planted near both ends. It starts past the nearer copy and checks the position it gets against
// the planted one, skipping the run with an error on any other result. The haystacks and the
// compared documents are built once in function-local statics and shared by every benchmark, so
// only the first call of each pays for filling 256 MiB.
constexpr std::size_t kSize = std::size_t(256) << 20;

// kSize is a multiple of 8, so each 8-byte draw fills a whole slot and the memcpy never passes the
// end of the buffer.
Bytes randomBytes(std::uint64_t seed) {
    Bytes data(kSize);
    std::mt19937_64 rng(seed);
    for (std::size_t i = 0; i < data.size(); i += 8) {
        const std::uint64_t x = rng();
        std::memcpy(&data[i], &x, 8);
    }
    return data;
}

// A pattern that stands near the start and near the end only, so that a
// forward scan from the start and a backward scan from the end cross almost
// the whole document.
struct Haystack {
    Bytes data;
    Bytes pattern;
    // Where the searches start: forwardFrom lies past the near-start copy and backwardFrom before
    // the near-end copy, so each direction crosses almost the whole buffer to reach its expected
    // hit.
    std::uint32_t forwardFrom, backwardFrom;
    // forwardHit is the near-end copy, the one a forward search should find; backwardHit is the
    // near-start copy.
    std::size_t forwardHit, backwardHit;
};

Haystack planted(Bytes data, Bytes pattern) {
    Haystack h{std::move(data), std::move(pattern), 0, 0, 0, 0};
    h.backwardHit = 64;
    // For the 8-byte pattern this is kSize - 72, and for the 16-byte FFH pattern kSize - 80.
    h.forwardHit = h.data.size() - h.pattern.size() - 64;
    std::memcpy(&h.data[h.backwardHit], h.pattern.data(), h.pattern.size());
    std::memcpy(&h.data[h.forwardHit], h.pattern.data(), h.pattern.size());
    h.forwardFrom = 1024;
    h.backwardFrom = static_cast<std::uint32_t>(h.data.size() - 1024);
    return h;
}

const Haystack& randomHaystack() {
    static const Haystack h =
        planted(randomBytes(1), {0x4B, 0x61, 0x72, 0x76, 0x65, 0x6E, 0x21, 0x09});
    return h;
}

// All FFH with a pattern of FFH bytes ending in 00H: every position is a
// long partial match for a naive scan or a first-byte anchor.
const Haystack& ffHaystack() {
    static const Haystack h = [] {
        Bytes pattern(16, 0xFF);
        pattern.back() = 0x00;
        return planted(Bytes(kSize, 0xFF), pattern);
    }();
    return h;
}

// Random bytes with a text in both cases, for the case-folded search.
const Haystack& textHaystack() {
    static const Haystack h = [] {
        const std::string_view word = "KaRvEn";
        return planted(randomBytes(2), Bytes(word.begin(), word.end()));
    }();
    return h;
}

// Any argument other than 0 selects the all-FFH haystack.
const Haystack& haystack(int which) {
    return which == 0 ? randomHaystack() : ffHaystack();
}

// A not-found result of -1 never equals a planted position, so a search that misses also fails the
// run.
void check(benchmark::State& state, std::int64_t got, std::size_t want) {
    if (got != static_cast<std::int64_t>(want)) state.SkipWithError("wrong position");
}

// The reference scans: anchor on pattern[k] with memchr / memrchr, then memcmp.
std::int64_t anchoredForward(const Bytes& data, std::size_t from, const Bytes& pattern,
                             std::size_t k) {
    const std::uint8_t* base = data.data();
    // at points at the anchor byte of the candidate that starts at from, since a match starting at
    // p has pattern[k] at p + k.
    const std::uint8_t* at = base + from + k;
    // One past the anchor of the last start that fits, size - pattern.size(); e.g. size 100,
    // pattern 8 and k 3 give last start 92, anchor 95, end 96.
    const std::uint8_t* end = base + data.size() - pattern.size() + k + 1;
    while (at < end) {
        const auto* hit = static_cast<const std::uint8_t*>(
            std::memchr(at, pattern[k], static_cast<std::size_t>(end - at)));
        if (hit == nullptr) return -1;
        // After a mismatch the scan resumes one byte past the anchor, so each start is tried at
        // most once.
        if (std::memcmp(hit - k, pattern.data(), pattern.size()) == 0) return hit - k - base;
        at = hit + 1;
    }
    return -1;
}

std::int64_t anchoredBackward(const Bytes& data, std::size_t before, const Bytes& pattern,
                              std::size_t k) {
    const std::uint8_t* base = data.data();
    // Candidate starts run from 0 to the smaller of before - 1 and the last start that fits, and
    // length counts them; e.g. before 50, size 100 and pattern 8 give starts 0 to 49, length 50.
    std::size_t length = std::min(before - 1, data.size() - pattern.size()) + 1;
    while (length > 0) {
        // Searching from base + k makes the bytes looked at the anchors of starts 0 to length - 1,
        // so the last anchor found belongs to the highest remaining start.
        const auto* hit = static_cast<const std::uint8_t*>(::memrchr(base + k, pattern[k], length));
        if (hit == nullptr) return -1;
        if (std::memcmp(hit - k, pattern.data(), pattern.size()) == 0) return hit - k - base;
        // After a mismatch, only the starts below the failed one remain.
        length = static_cast<std::size_t>(hit - k - base);
    }
    return -1;
}

// The rarest byte of the pattern in the data searched (the reference knows it).
std::size_t rarestIndex(const Haystack& h) {
    std::array<std::size_t, 256> count{};
    // Counts a sample of every 4096th byte, 65536 of them in 256 MiB, rather than every byte.
    for (std::size_t i = 0; i < h.data.size(); i += 4096) ++count[h.data[i]];
    std::size_t best = 0;
    for (std::size_t i = 1; i < h.pattern.size(); ++i)
        if (count[h.pattern[i]] < count[h.pattern[best]]) best = i;
    return best;
}

// Arguments: 0 = random data, 1 = all FFH.
void BM_FindForward(benchmark::State& state) {
    const Haystack& h = haystack(static_cast<int>(state.range(0)));
    for (auto _ : state)
        check(state, karven::findForward(h.data, h.forwardFrom, h.pattern, false), h.forwardHit);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_FindForwardMemchrFirstByte(benchmark::State& state) {
    const Haystack& h = haystack(static_cast<int>(state.range(0)));
    for (auto _ : state)
        check(state, anchoredForward(h.data, h.forwardFrom + 1, h.pattern, 0), h.forwardHit);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_FindForwardMemchrRarestByte(benchmark::State& state) {
    const Haystack& h = haystack(static_cast<int>(state.range(0)));
    const std::size_t k = rarestIndex(h);
    for (auto _ : state)
        check(state, anchoredForward(h.data, h.forwardFrom + 1, h.pattern, k), h.forwardHit);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_FindForwardMemmem(benchmark::State& state) {
    const Haystack& h = haystack(static_cast<int>(state.range(0)));
    const std::uint8_t* from = h.data.data() + h.forwardFrom + 1;
    for (auto _ : state) {
        // memmem is known to the compiler: keep it from being hoisted out of the loop.
        benchmark::DoNotOptimize(from);
        benchmark::ClobberMemory();
        const void* hit =
            ::memmem(from, h.data.size() - h.forwardFrom - 1, h.pattern.data(), h.pattern.size());
        check(state, hit ? static_cast<const std::uint8_t*>(hit) - h.data.data() : -1,
              h.forwardHit);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_FindForwardBytewise(benchmark::State& state) {
    const Haystack& h = haystack(static_cast<int>(state.range(0)));
    for (auto _ : state)
        check(state, karven::findForwardBytewise(h.data, h.forwardFrom, h.pattern, false),
              h.forwardHit);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_FindBackward(benchmark::State& state) {
    const Haystack& h = haystack(static_cast<int>(state.range(0)));
    for (auto _ : state)
        check(state, karven::findBackward(h.data, h.backwardFrom, h.pattern, false), h.backwardHit);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_FindBackwardMemrchrFirstByte(benchmark::State& state) {
    const Haystack& h = haystack(static_cast<int>(state.range(0)));
    for (auto _ : state)
        check(state, anchoredBackward(h.data, h.backwardFrom, h.pattern, 0), h.backwardHit);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_FindBackwardMemrchrRarestByte(benchmark::State& state) {
    const Haystack& h = haystack(static_cast<int>(state.range(0)));
    const std::size_t k = rarestIndex(h);
    for (auto _ : state)
        check(state, anchoredBackward(h.data, h.backwardFrom, h.pattern, k), h.backwardHit);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_FindBackwardBytewise(benchmark::State& state) {
    const Haystack& h = haystack(static_cast<int>(state.range(0)));
    for (auto _ : state)
        check(state, karven::findBackwardBytewise(h.data, h.backwardFrom, h.pattern, false),
              h.backwardHit);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

// Case not regarded. Argument: 0 = forwards, 1 = backwards.
void BM_FindFolded(benchmark::State& state) {
    const Haystack& h = textHaystack();
    // The lower-case pattern must match the mixed-case text planted at both ends, since check
    // expects the planted positions.
    const auto pattern = karven::buildFindPattern("karven", false, false);
    const bool forward = state.range(0) == 0;
    for (auto _ : state) {
        if (forward)
            check(state, karven::findForward(h.data, h.forwardFrom, pattern, true), h.forwardHit);
        else
            check(state, karven::findBackward(h.data, h.backwardFrom, pattern, true),
                  h.backwardHit);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

// The reference: at every position, fold each byte through a table and
// compare until the first mismatch.
void BM_FindFoldTableLoop(benchmark::State& state) {
    const Haystack& h = textHaystack();
    const auto pattern = karven::buildFindPattern("karven", false, false);
    const bool forward = state.range(0) == 0;
    for (auto _ : state) {
        if (forward)
            check(state, karven::findForwardBytewise(h.data, h.forwardFrom, pattern, true),
                  h.forwardHit);
        else
            check(state, karven::findBackwardBytewise(h.data, h.backwardFrom, pattern, true),
                  h.backwardHit);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

BENCHMARK(BM_FindForward)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// The first-byte anchors run only on random data, and the rarest-byte anchors only on the all-FFH
// data, where the first byte is everywhere.
BENCHMARK(BM_FindForwardMemchrFirstByte)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindForwardMemchrRarestByte)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindForwardMemmem)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// The bytewise scans run a single iteration for each argument.
BENCHMARK(BM_FindForwardBytewise)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindBackward)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindBackwardMemrchrFirstByte)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindBackwardMemrchrRarestByte)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindBackwardBytewise)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindFolded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindFoldTableLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Comparison: documents that agree everywhere, so the whole length is scanned.
std::vector<Bytes>& documents(std::size_t count) {
    // Grows to the largest count asked for and never shrinks, so twenty documents hold 20 x 256
    // MiB, 5 GiB; copies of the first make every pair agree byte for byte.
    static std::vector<Bytes> docs;
    if (docs.empty()) docs.push_back(randomBytes(3));
    while (docs.size() < count) docs.push_back(docs.front());
    return docs;
}

// Argument: the number of documents.
void BM_FirstDifference(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<Bytes>& docs = documents(count);
    // Only the first count documents are compared, even when an earlier run has left more in docs.
    const std::vector<std::span<const std::uint8_t>> spans(docs.begin(), docs.begin() + count);
    for (auto _ : state)
        if (karven::firstDifference(spans, 0, 0, kSize)) state.SkipWithError("a difference");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_Memcmp4KiBChunks(benchmark::State& state) {
    const std::vector<Bytes>& docs = documents(2);
    for (auto _ : state) {
        // 65536 chunks of 4096 bytes cover the 256 MiB exactly.
        for (std::size_t at = 0; at < kSize; at += 4096)
            if (std::memcmp(docs[0].data() + at, docs[1].data() + at, 4096) != 0)
                state.SkipWithError("a difference");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

BENCHMARK(BM_Memcmp4KiBChunks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstDifference)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
