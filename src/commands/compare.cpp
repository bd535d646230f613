/*
 * Decides whether a comparison of open documents may run, then scans for the first offset where
 * any document's byte differs from the active one's. checkComparison works on sizes and the caret
 * before any bytes are read. firstDifference compares 4096-byte chunks with memcmp and walks only
 * a chunk that differs. firstDifferenceBytewise is the plain loop it must agree with.
 */
#include "commands/compare.h"

#include <algorithm>
#include <cstring>

namespace karven {
namespace {

// Chunks of this size go to memcmp; only a chunk that differs is walked
// byte by byte.
constexpr std::uint64_t kChunk = 4096;

}  // namespace

CompareCheck checkComparison(std::span<const std::uint32_t> sizes, std::uint32_t activeCaret) {
    if (sizes.size() < kMinCompared) return CompareCheck::TooFew;
    const auto [smallest, largest] = std::minmax_element(sizes.begin(), sizes.end());
    // `*smallest - 1` is taken only for a non-empty shortest, so it cannot wrap. With sizes {10,
    // 20} and caret 9, 9 >= 9 gives PastShortest: no byte of the shortest lies after the caret.
    if (*smallest != 0 && activeCaret >= *smallest - 1) return CompareCheck::PastShortest;
    return *smallest != *largest ? CompareCheck::SizesDiffer : CompareCheck::Ready;
}

std::optional<std::uint32_t> firstDifference(std::span<const std::span<const std::uint8_t>> docs,
                                             std::size_t active, std::uint64_t start,
                                             std::uint64_t end) {
    const std::uint8_t* mine = docs[active].data();
    for (std::uint64_t at = start; at < end; at += kChunk) {
        const std::uint64_t length = std::min(kChunk, end - at);
        // `first` starting at `length` means nothing found yet. Each differing document can only
        // lower it, and the walk is bounded by `first`, so a later document is searched only
        // before the earliest difference seen so far.
        std::uint64_t first = length;  // the first differing index in this chunk
        for (std::size_t d = 0; d < docs.size(); ++d) {
            if (d == active) continue;
            const std::uint8_t* theirs = docs[d].data() + at;
            if (std::memcmp(mine + at, theirs, length) == 0) continue;
            for (std::uint64_t i = 0; i < first; ++i) {
                if (mine[at + i] != theirs[i]) {
                    first = i;
                    break;
                }
            }
        }
        // The earliest difference of all documents in this chunk; every earlier chunk matched
        // entirely.
        if (first < length) return static_cast<std::uint32_t>(at + first);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> firstDifferenceBytewise(
    std::span<const std::span<const std::uint8_t>> docs, std::size_t active, std::uint64_t start,
    std::uint64_t end) {
    // The active document is compared with itself too, which never differs, so the result is the
    // first p where any other document differs.
    for (std::uint64_t p = start; p < end; ++p)
        for (std::size_t d = 0; d < docs.size(); ++d)
            if (docs[d][p] != docs[active][p]) return static_cast<std::uint32_t>(p);
    return std::nullopt;
}

}  // namespace karven
