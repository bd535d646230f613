/*
 * Turns jump text into an absolute or relative offset and clamps it into the file. It also keeps
 * the mark list: toggling a mark at the caret and finding the next mark after it. Set marks sit at
 * the front of the list in ascending order, and kNoMark fills the rest.
 */
#include "commands/jump.h"

#include <utility>

#include "view/hex_digit.h"

namespace karven {
namespace {

std::uint32_t offsetOf(std::int32_t mark) {
    return static_cast<std::uint32_t>(mark);
}

}  // namespace

JumpRequest parseJumpText(std::string_view jumpText) {
    JumpRequest request;
    // A leading '+' or '-' makes the jump relative. The rest is read as hexadecimal with
    // non-digits counted as 0, and the value wraps in 32 bits. Example: "+10" gives Forward 16.
    if (!jumpText.empty() && (jumpText.front() == '+' || jumpText.front() == '-')) {
        request.mode = jumpText.front() == '+' ? JumpMode::Forward : JumpMode::Backward;
        jumpText.remove_prefix(1);
    }
    for (char c : jumpText) {
        const int digit = HexDigitValue(c);
        request.value = request.value * 16 + static_cast<std::uint32_t>(digit < 0 ? 0 : digit);
    }
    return request;
}

std::uint32_t jumpTarget(const JumpRequest& request, std::uint32_t caret, std::uint32_t fileSize) {
    std::uint32_t target = caret;
    switch (request.mode) {
        case JumpMode::Absolute:
            target = request.value;
            break;
        case JumpMode::Forward:
            // In 64 bits: a step past 4 GiB must not wrap round to a small offset.
            if (std::uint64_t{caret} + request.value < fileSize) target = caret + request.value;
            break;
        case JumpMode::Backward:
            // A step past either end leaves the target at the caret rather than clamping it.
            if (request.value <= caret) target = caret - request.value;
            break;
    }
    if (fileSize == 0) return 0;
    // Example: fileSize 100 and Absolute 200 gives 99; an empty file always gives 0.
    return target > fileSize - 1 ? fileSize - 1 : target;
}

MarkChange toggleMark(MarkList marks, std::uint32_t caret) {
    std::size_t i = 0;
    while (i < marks.size() && marks[i] != kNoMark && offsetOf(marks[i]) != caret) ++i;
    if (i == marks.size()) return MarkChange::TooMany;
    const bool set = marks[i] == kNoMark;
    marks[i] = set ? static_cast<std::int32_t>(caret) : kNoMark;
    // Close the gap a removal leaves, then order the set entries.
    for (std::size_t p = 0; p + 1 < marks.size(); ++p) {
        if (marks[p] == kNoMark) {
            if (marks[p + 1] == kNoMark) break;
            marks[p] = std::exchange(marks[p + 1], kNoMark);
        }
        for (std::size_t q = p + 1; q < marks.size(); ++q)
            if (marks[q] != kNoMark && offsetOf(marks[q]) < offsetOf(marks[p]))
                std::swap(marks[p], marks[q]);
    }
    return set ? MarkChange::Set : MarkChange::Removed;
}

std::optional<std::uint32_t> nextMark(ConstMarkList marks, std::uint32_t caret,
                                      std::uint32_t fileSize) {
    std::size_t i = 0;
    while (i < marks.size() && marks[i] != kNoMark && offsetOf(marks[i]) <= caret) ++i;
    // With no mark after the caret, the search wraps round to the first mark.
    if (i == marks.size() || marks[i] == kNoMark) i = 0;
    // No marks at all, or a first mark beyond the end of the data, gives nothing.
    if (marks[i] == kNoMark || offsetOf(marks[i]) >= fileSize) return std::nullopt;
    return offsetOf(marks[i]);
}

}  // namespace karven
