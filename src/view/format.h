// The text of a dump line and of the column header. Every view of the dump
// (painting, image copy, printing, the --dump tool) uses these texts
// unchanged, and their character positions are the grid for the caret, the
// selection, the colouring and the mouse hit test.
//
// Line text, N bytes per line, 4N + 13 characters:
//   0..7          address of the line start, 8 upper-case hex digits
//   8..10         " : "
//   11+3k, 12+3k  hex cell k (two upper-case digits), 13+3k a space
//   11+3N+k       character cell k: the byte itself or a substitute
//   11+4N         spare cell: second half of a double-byte character whose
//                 first half is in character cell N-1, else a space
//   12+4N         a space
// The character cells hold raw bytes (code page 932), not UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace karven {

class LeadRunCache;

inline constexpr int kMinBytesPerLine = 4;
inline constexpr int kMaxBytesPerLine = 64;
inline constexpr int kDefaultBytesPerLine = 16;

constexpr bool isValidBytesPerLine(int n) {
    return n >= kMinBytesPerLine && n <= kMaxBytesPerLine;
}

// Length of a line text and of the header text for n bytes per line.
constexpr std::size_t dumpLineLength(int n) {
    return 4 * static_cast<std::size_t>(n) + 13;
}
// Width of the address part "XXXXXXXX : "; the data part starts here.
inline constexpr std::size_t kAddressPartWidth = 11;
constexpr std::size_t hexCellColumn(int k) {
    return kAddressPartWidth + 3 * std::size_t(k);
}
constexpr std::size_t charCellColumn(int n, int k) {
    return kAddressPartWidth + 3 * std::size_t(n) + std::size_t(k);
}
constexpr std::size_t spareCellColumn(int n) {
    return charCellColumn(n, n);
}

// The line that contains `position`, showing only the bytes from `position`
// up to (not including) `limit`; every other cell is blank. When `position`
// is not below `limit` the whole line is blank, without an address. `limit`
// is clamped to data.size(). Addresses are written as 8 digits, so line
// starts must lie below 4 GiB.
// Writes exactly dumpLineLength(n) characters (no terminator) and returns
// that count; an n outside 4..64 writes nothing and returns 0.
// `runs`, when given, answers the walk of continuesDoubleByte for the
// document `data` belongs to (view/lead_runs.h).
std::size_t FormatDumpLine(std::span<const std::uint8_t> data, std::size_t position,
                           std::size_t limit, int n, bool kanji, char* out,
                           LeadRunCache* runs = nullptr);
// The same as a string; empty for an n outside 4..64.
std::string FormatDumpLine(std::span<const std::uint8_t> data, std::size_t position,
                           std::size_t limit, int n, bool kanji, LeadRunCache* runs = nullptr);

// The column header " ADDRESS : +0 +1 ... +F+10... 0123...F0...  " of the
// same length as a line text. Same contract for n as FormatDumpLine.
std::size_t FormatColumnHeader(int n, char* out);
std::string FormatColumnHeader(int n);

// With Kanji display on: whether the byte at `position` is taken as the
// second half of a double-byte character that began before it, i.e. whether
// the run of lead bytes that ends just before `position` is odd in length.
// Only lead bytes are looked at: a lead byte followed by a non-trail byte
// still hides that byte. Walks back over the run, so it costs the run length
// (LeadRunCache remembers the runs of a document).
bool continuesDoubleByte(std::span<const std::uint8_t> data, std::size_t position);

// The line-level formatter under FormatDumpLine, for callers that hold only a
// window of the data and track the lead-byte run themselves (streaming).
//   line       the bytes of the line, from its first byte on
//   available  how many bytes may be read at `line`: limit - line start,
//              capped at n + 1 (one byte past the line decides a pair in
//              the last cell); must be greater than `from`
//   address    the line start
//   from       position - line start, 0 <= from < n
//   skip       continuesDoubleByte() of the position (false when kanji off)
// Writes dumpLineLength(n) characters; n must be within 4..64. Returns, with
// kanji on, continuesDoubleByte() of the position after the shown bytes
// (line + min(available, n)); false with kanji off.
bool formatLineText(const std::uint8_t* line, std::size_t available, std::uint32_t address,
                    int from, int n, bool kanji, bool skip, char* out);

// `lines` whole lines one after another from `bytes` (which holds
// lines * n + 1 bytes), starting at `address`, each followed by `eol`:
// lines * (dumpLineLength(n) + eol.size()) characters. `skip` is that of the
// first line; returns the one of the position after the last line.
bool formatLines(const std::uint8_t* bytes, std::size_t lines, std::uint32_t address, int n,
                 bool kanji, bool skip, std::string_view eol, char* out);

}  // namespace karven
