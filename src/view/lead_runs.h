// Where runs of lead bytes start, remembered per document. With Kanji display
// on, whether a line starts inside a double-byte character depends on the
// length of the run of lead bytes before it, which may reach back through the
// whole file (disk images filled with 0xE5). A cache keeps the runs its walks
// found, so each byte of a run is walked over once and a row costs the same
// whatever precedes it.
//
// The cache follows a key made of the document's window, block and change
// counter (core/document_bytes.h bumps it at every change of the bytes): a
// new key (an edit, another document in the slot) empties the cache.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace karven {

class LeadRunCache {
  public:
    // Empties the cache when `owner` or `generation` differs from the key it
    // was filled for.
    void follow(std::uint64_t owner, std::uint32_t generation);
    void invalidate();

    // The same answer as continuesDoubleByte(data, position) (view/format.h):
    // from a remembered run when one covers the byte before `position`,
    // otherwise by a walk that stops where a remembered run ends.
    bool continuesDoubleByte(std::span<const std::uint8_t> data, std::size_t position);

  private:
    // Bytes [start, end) are lead bytes, and start is 0 or follows a byte
    // that is not one.
    struct Run {
        std::size_t start = 0, end = 0;
        std::uint64_t used = 0;  // for replacing the run used least recently
    };
    static constexpr std::size_t kRuns = 4;

    std::array<Run, kRuns> runs_{};
    std::size_t count_ = 0;
    std::uint64_t clock_ = 0;
    std::uint64_t owner_ = 0;
    std::uint32_t generation_ = 0;
    std::size_t size_ = 0;  // of the data the runs were found in
};

// First position of the run of lead bytes that ends just before `position`,
// walking back at most down to `floor` (the answer is then `floor` when every
// byte from there is a lead byte).
std::size_t leadRunStart(std::span<const std::uint8_t> data, std::size_t position,
                         std::size_t floor = 0);

// The cache of the document in `slot` (0 .. 19).
LeadRunCache& leadRunCache(int slot);
// Every change of the bytes of the document in `slot` must call this.
void invalidateLeadRuns(int slot);

}  // namespace karven
