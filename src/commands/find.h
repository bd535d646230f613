// Finding a byte string in a document's bytes, forwards or backwards from the
// caret. One find text serves every document; whether it is read as
// hexadecimal digits or as characters depends on the column the caret stands
// in when the search runs.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace karven {

enum class SearchDirection { Forward, Backward };

// The bytes searched for. In the hexadecimal column every byte of the text is
// a digit (a byte that is no digit counts as 0), paired high digit first; an
// odd last digit is dropped, so a one-digit text gives an empty pattern. In
// the character column the text is taken byte for byte; without matchCase
// only "A".."Z" are folded to "a".."z" (the second byte of a double-byte
// character as well), every other byte is kept.
std::vector<std::uint8_t> buildFindPattern(std::string_view findText, bool hexColumn,
                                           bool matchCase);

// The first position p in caret+1 .. size-n at which `pattern` stands
// (n = pattern length), or -1. With foldCase the document's bytes are folded
// like the pattern before they are compared. A match at the caret is never
// found, and an empty pattern matches at the first candidate.
std::int64_t findForward(std::span<const std::uint8_t> data, std::uint32_t caret,
                         std::span<const std::uint8_t> pattern, bool foldCase);
// The last position p in 0 .. caret-1 at which `pattern` stands wholly inside
// the data, or -1.
std::int64_t findBackward(std::span<const std::uint8_t> data, std::uint32_t caret,
                          std::span<const std::uint8_t> pattern, bool foldCase);

// The same scans done byte by byte at every candidate: the reference the
// fast scans must agree with (tests and benchmarks).
std::int64_t findForwardBytewise(std::span<const std::uint8_t> data, std::uint32_t caret,
                                 std::span<const std::uint8_t> pattern, bool foldCase);
std::int64_t findBackwardBytewise(std::span<const std::uint8_t> data, std::uint32_t caret,
                                  std::span<const std::uint8_t> pattern, bool foldCase);

enum class SearchOutcome {
    NoText,    // the find text is empty
    AtEnd,     // forwards with the caret on or past the last byte
    AtStart,   // backwards with the caret at 0
    NotFound,  // searched, no hit
    Found,
};

struct SearchResult {
    SearchOutcome outcome;
    std::uint32_t position = 0;  // the first byte of the match when Found
    // The caret column after the search: a search in the hexadecimal column
    // leaves the caret on the high digit (0), hit or not.
    std::int32_t caretPane = 0;
};

// The whole search of one document: the refusals, the pattern for the
// caret's column (caretPane 0 or 1 = hexadecimal, 2 = characters) and the
// scan. The refusals are decided before any pattern is built.
SearchResult searchBytes(std::span<const std::uint8_t> data, std::uint32_t caret,
                         std::int32_t caretPane, std::string_view findText, bool matchCase,
                         SearchDirection direction);

}  // namespace karven
