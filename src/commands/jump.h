// Jumping to an address typed in hexadecimal, and the marks of a document.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/document.h"

namespace karven {

enum class JumpMode { Absolute, Forward, Backward };

struct JumpRequest {
    JumpMode mode = JumpMode::Absolute;
    std::uint32_t value = 0;
};

// A leading "+" or "-" makes the jump relative to the caret. Every other
// character is a hexadecimal digit, a non-digit counting as 0; digits beyond
// eight push the oldest ones out (unsigned 32-bit). Neither "0x" nor a
// trailing "H" is understood: "0x10" is the digits 0, 0, 1, 0.
JumpRequest parseJumpText(std::string_view jumpText);

// The caret after the jump. A relative step that would leave the document
// leaves the caret where it is; the result never lies past the last byte,
// and in an empty document it is 0.
std::uint32_t jumpTarget(const JumpRequest& request, std::uint32_t caret, std::uint32_t fileSize);

// Marks: kMaxMarks entries, -1 = empty. The set entries stand first, in
// ascending order of offset (compared unsigned), each offset once.
using MarkList = std::span<std::int32_t, kMaxMarks>;
using ConstMarkList = std::span<const std::int32_t, kMaxMarks>;
inline constexpr std::int32_t kNoMark = -1;

enum class MarkChange { Set, Removed, TooMany };

// Sets a mark at the caret, or removes the one that stands there. With all
// entries taken and none at the caret the list stays as it is (TooMany).
MarkChange toggleMark(MarkList marks, std::uint32_t caret);

// Where Mark jump goes: the first mark after the caret, or, when none lies
// after it, the lowest mark. Nothing when there are no marks or the mark
// chosen lies at or past the end of the document (it does not wrap then).
std::optional<std::uint32_t> nextMark(ConstMarkList marks, std::uint32_t caret,
                                      std::uint32_t fileSize);

}  // namespace karven
