/*
 * Decides whether a byte follows the lead byte of a double-byte pair by counting the unbroken run
 * of lead bytes directly before it: an odd count means it does. leadRunStart finds where such a
 * run begins, with an SSE2 path that scans blocks, and LeadRunCache keeps up to kRuns runs found
 * earlier and replaces the least recently used one when full. Each document slot has its own
 * cache, which empties when follow sees a new owner or generation, or when the data size changes.
 */
#include "view/lead_runs.h"

#include <algorithm>
#include <bit>

#include "base/charclass.h"
#include "core/document.h"

namespace karven {

std::size_t leadRunStart(std::span<const std::uint8_t> data, std::size_t position,
                         std::size_t floor) {
    std::size_t j = std::min(position, data.size());
    // Clamping keeps j - floor from going negative and the walk inside data.
    floor = std::min(floor, j);
    const std::uint8_t* bytes = data.data();
    if (j == floor || !isLeadByte(bytes[j - 1])) return j;
#if defined(__SSE2__)
    auto leadBits = [bytes](std::size_t at) {
        return simd::leadBytes(simd::flipped(simd::load(bytes + at)));
    };
    // A long run 64 bytes a step; then 16 bytes a step, the run's first byte
    // found from the mask of the sixteen that hold it.
    while (j - floor >= 64) {
        const __m128i all = _mm_and_si128(_mm_and_si128(leadBits(j - 16), leadBits(j - 32)),
                                          _mm_and_si128(leadBits(j - 48), leadBits(j - 64)));
        // Stops at the first block of 64 that holds any byte that is not a lead byte.
        if (_mm_movemask_epi8(all) != 0xFFFF) break;
        j -= 64;
    }
    while (j - floor >= 16) {
        const auto mask = static_cast<std::uint16_t>(_mm_movemask_epi8(leadBits(j - 16)));
        // Bit 15 belongs to byte j - 1, so the leading ones count the run's bytes in this block: a
        // mask of 0xE000 gives a run of 3.
        const int run = std::countl_one(mask);
        j -= static_cast<std::size_t>(run);
        if (run < 16) return j;
    }
#endif
    while (j > floor && isLeadByte(bytes[j - 1])) --j;
    return j;
}

void LeadRunCache::follow(std::uint64_t owner, std::uint32_t generation) {
    if (owner == owner_ && generation == generation_) return;
    invalidate();
    owner_ = owner;
    generation_ = generation;
}

void LeadRunCache::invalidate() {
    count_ = 0;
}

bool LeadRunCache::continuesDoubleByte(std::span<const std::uint8_t> data, std::size_t position) {
    position = std::min(position, data.size());
    if (position == 0 || !isLeadByte(data[position - 1])) return false;
    // Runs found in data of another size cannot be trusted.
    if (data.size() != size_) {
        invalidate();
        size_ = data.size();
    }
    const std::size_t last = position - 1;
    Run* below = nullptr;  // the run that ends nearest below `position`
    for (std::size_t i = 0; i < count_; ++i) {
        Run& run = runs_[i];
        if (last >= run.start && last < run.end) {
            run.used = ++clock_;
            // The parity is counted from the run's start: a run starting at 10 with position 13
            // has 3 lead bytes before it, so the result is true.
            return ((position - run.start) & 1) != 0;
        }
        // Tracks the nearest run that ends at or below the byte before position, so that the walk
        // back can stop at its end.
        if (run.end <= last && (!below || run.end > below->end)) below = &run;
    }
    // Walk back, but not into a known run: reaching its end joins it.
    std::size_t start = leadRunStart(data, position, below ? below->end : 0);
    Run* slot = nullptr;
    // When the walk reaches that run's end, every byte between them is a lead byte, so the run is
    // extended to position instead of a new one being stored.
    if (below && start == below->end) {
        start = below->start;
        slot = below;
    } else if (count_ < kRuns) {
        slot = &runs_[count_++];
    } else {
        slot = &*std::min_element(runs_.begin(), runs_.end(),
                                  [](const Run& a, const Run& b) { return a.used < b.used; });
    }
    *slot = {start, position, ++clock_};
    return ((position - start) & 1) != 0;
}

namespace {

std::array<LeadRunCache, kMaxDocuments>& caches() {
    static std::array<LeadRunCache, kMaxDocuments> table;
    return table;
}

}  // namespace

LeadRunCache& leadRunCache(int slot) {
    // A slot out of range is clamped to the first or last cache.
    return caches()[static_cast<std::size_t>(std::clamp(slot, 0, kMaxDocuments - 1))];
}

void invalidateLeadRuns(int slot) {
    leadRunCache(slot).invalidate();
}

}  // namespace karven
