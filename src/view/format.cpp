#include "view/format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "base/charclass.h"
#include "view/lead_runs.h"

namespace karven {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// A hex cell with its separator and one more blank: written 4 bytes at a
// time, the extra blank lands where the next cell (or, after the last cell,
// character cell 0) starts, which is blank or written afterwards.
using HexCell = std::array<char, 4>;

constexpr std::array<HexCell, 256> makeHexCells() {
    std::array<HexCell, 256> table{};
    for (int b = 0; b < 256; ++b) table[b] = {kHexDigits[b >> 4], kHexDigits[b & 15], ' ', ' '};
    return table;
}

// Character cell of a byte that is shown on its own: "." for controls and
// lead bytes (with Kanji display on, a lead byte shown alone has no trail
// byte after it).
constexpr std::array<char, 256> makeSingleCell() {
    std::array<char, 256> table{};
    for (int b = 0; b < 256; ++b) {
        bool hidden = b < 0x20 || kLeadByte[b];
        table[b] = hidden ? '.' : static_cast<char>(b);
    }
    return table;
}

constexpr std::array<HexCell, 256> kHexCell = makeHexCells();
constexpr std::array<char, 256> kSingleCell = makeSingleCell();

#if defined(__SSE2__)
// 0xFF in byte i where bit i of `bits` is set.
__m128i bytesOfBits(std::uint32_t bits) {
    const __m128i spread =
        _mm_set_epi64x(static_cast<long long>(((bits >> 8) & 0xFF) * 0x0101010101010101ull),
                       static_cast<long long>((bits & 0xFF) * 0x0101010101010101ull));
    const __m128i select = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    return _mm_cmpeq_epi8(_mm_and_si128(spread, select), select);
}
#endif

// Character cells first..end-1 of a line: the byte itself where bit k of
// `raw` is set (a half of a double-byte character), else the byte shown on
// its own.
inline void writeCharacterCells(const std::uint8_t* line, int first, int end, std::uint64_t raw,
                                char* cells) {
    int k = first;
#if defined(__SSE2__)
    const __m128i dot = _mm_set1_epi8('.');
    const __m128i belowSpace = _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80));
    for (; k + 16 <= end; k += 16) {
        const __m128i bytes = simd::load(line + k);
        const __m128i flipped = simd::flipped(bytes);
        // Below 0x20 (compared flipped) or a lead byte, unless shown raw.
        const __m128i hidden = _mm_andnot_si128(
            bytesOfBits(static_cast<std::uint32_t>(raw >> k) & 0xFFFF),
            _mm_or_si128(_mm_cmplt_epi8(flipped, belowSpace), simd::leadBytes(flipped)));
        const __m128i shown =
            _mm_or_si128(_mm_and_si128(hidden, dot), _mm_andnot_si128(hidden, bytes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + k), shown);
    }
#endif
    for (; k < end; ++k) {
        cells[k] = ((raw >> k) & 1) != 0 ? static_cast<char>(line[k]) : kSingleCell[line[k]];
    }
}

// Four hex cells with their blanks, 12 characters, in two stores (on a
// little-endian machine: the first character is the lowest byte).
void writeFourHexCells(const std::uint8_t* bytes, char* out) {
    auto digits = [](std::uint8_t byte) {
        std::uint16_t two;
        std::memcpy(&two, kHexCell[byte].data(), 2);
        return std::uint64_t{two};
    };
    constexpr std::uint64_t kBlank = ' ';
    const std::uint64_t low = digits(bytes[0]) | kBlank << 16 | digits(bytes[1]) << 24 |
                              kBlank << 40 | digits(bytes[2]) << 48;
    const auto high = static_cast<std::uint32_t>(kBlank | digits(bytes[3]) << 8 | kBlank << 24);
    std::memcpy(out, &low, 8);
    std::memcpy(out + 8, &high, 4);
}

void writeAddress(std::uint32_t address, char* out) {
    for (int i = 3; i >= 0; --i) {
        std::memcpy(out + 2 * i, kHexCell[address & 0xFF].data(), 2);
        address >>= 8;
    }
    out[8] = ' ';
    out[9] = ':';
    out[10] = ' ';
}

// The body of formatLineText, inlined where the caller's arguments are
// constants (whole lines of a fixed width).
[[gnu::always_inline]] inline bool formatLine(const std::uint8_t* line, std::size_t available,
                                              std::uint32_t address, int from, int n, bool kanji,
                                              bool skip, char* out) {
    const int end = static_cast<int>(std::min<std::size_t>(available, std::size_t(n)));
    if (from == 0 && end == n) {
        // A full line writes every cell below; only the last two stay blank
        // (the spare one until a pair fills it). A skipped character cell 0
        // keeps the blank written after the last hex cell.
        std::memset(out + spareCellColumn(n), ' ', 2);
    } else {
        std::memset(out, ' ', dumpLineLength(n));
    }
    writeAddress(address, out);

    char* hex = out + kAddressPartWidth;
    int k = from;
    if constexpr (std::endian::native == std::endian::little) {
        for (; k + 4 <= end; k += 4) writeFourHexCells(line + k, hex + 3 * k);
    }
    for (; k < end; ++k) std::memcpy(hex + 3 * k, kHexCell[line[k]].data(), 4);

    char* cells = out + charCellColumn(n, 0);
    const int first = from + (skip ? 1 : 0);
    if (!kanji) {
        writeCharacterCells(line, first, end, 0, cells);
        return false;
    }
    // Pairs, found without a branch per byte (lead bytes are frequent in
    // binary data and mispredict). Bit k of `lead` says line[k] is a lead
    // byte, bit k of `candidate` that it also has a readable trail byte
    // after it. A run of lead bytes pairs up from its first byte, so the
    // pairs start at the candidates an even distance into their lead run.
    // Bits are gathered from `from` (whole chunks) and those before `first`
    // dropped: a skipped cell ends the run before it.
    const int lastCandidate = std::min(end, static_cast<int>(available) - 1);
    std::uint64_t lead = 0;
    std::uint64_t candidate = 0;
    k = from;
#if defined(__SSE2__)
    for (; k + 16 <= lastCandidate; k += 16) {
        const __m128i leadHere = simd::leadBytes(simd::flipped(simd::load(line + k)));
        const __m128i trailNext = simd::trailBytes(simd::flipped(simd::load(line + k + 1)));
        lead |= std::uint64_t(static_cast<std::uint32_t>(_mm_movemask_epi8(leadHere))) << k;
        candidate |= std::uint64_t(static_cast<std::uint32_t>(
                         _mm_movemask_epi8(_mm_and_si128(leadHere, trailNext))))
                     << k;
    }
#endif
    for (int j = k; j < lastCandidate; ++j) {
        candidate |= std::uint64_t{isLeadByte(line[j]) && isTrailByte(line[j + 1])} << j;
    }
    for (; k < end; ++k) lead |= std::uint64_t{isLeadByte(line[k])} << k;
    const std::uint64_t shown = first < 64 ? ~std::uint64_t{0} << first : 0;
    lead &= shown;
    candidate &= shown;
    constexpr std::uint64_t kEvenBits = 0x5555555555555555u;
    const std::uint64_t runStarts = lead & ~(lead << 1);
    // Adding a run's start bit carries through the run and clears it.
    const std::uint64_t inEvenRuns = lead & ~(lead + (runStarts & kEvenBits));
    const std::uint64_t pairStarts = (inEvenRuns & kEvenBits) | (lead & ~inEvenRuns & ~kEvenBits);
    const std::uint64_t pairs = pairStarts & candidate;
    // Cells from `from` in whole chunks; a skipped cell goes back to blank.
    writeCharacterCells(line, from, end, pairs | (pairs << 1), cells);
    if (skip) cells[from] = ' ';
    // A pair in cell n-1 puts its second byte into the spare cell n.
    if (end == n && ((pairs >> (n - 1)) & 1) != 0) cells[n] = static_cast<char>(line[n]);
    // The run reaching the end is odd when its last byte would start a pair.
    return ((pairStarts >> (end - 1)) & 1) != 0;
}

// Whole lines of `n` bytes, each followed by `eol`.
[[gnu::always_inline]] inline bool formatWholeLines(const std::uint8_t* bytes, std::size_t lines,
                                                    std::uint32_t address, int n, bool kanji,
                                                    bool skip, std::string_view eol, char* out) {
    const std::size_t length = dumpLineLength(n);
    const std::size_t stride = length + eol.size();
    for (std::size_t i = 0; i < lines; ++i, out += stride, bytes += n, address += n) {
        skip = formatLine(bytes, std::size_t(n) + 1, address, 0, n, kanji, skip, out);
        std::memcpy(out + length, eol.data(), eol.size());
    }
    return skip;
}

}  // namespace

bool formatLineText(const std::uint8_t* line, std::size_t available, std::uint32_t address,
                    int from, int n, bool kanji, bool skip, char* out) {
    return formatLine(line, available, address, from, n, kanji, skip, out);
}

bool formatLines(const std::uint8_t* bytes, std::size_t lines, std::uint32_t address, int n,
                 bool kanji, bool skip, std::string_view eol, char* out) {
    // The default width gets code of its own, with every bound a constant.
    constexpr int kDefault = kDefaultBytesPerLine;
    if (n == kDefault && kanji)
        return formatWholeLines(bytes, lines, address, kDefault, true, skip, eol, out);
    if (n == kDefault)
        return formatWholeLines(bytes, lines, address, kDefault, false, skip, eol, out);
    return formatWholeLines(bytes, lines, address, n, kanji, skip, eol, out);
}

bool continuesDoubleByte(std::span<const std::uint8_t> data, std::size_t position) {
    position = std::min(position, data.size());
    // A run of lead bytes pairs up from its first byte (every lead byte is a
    // trail byte too), so an odd run leaves its last byte paired with the
    // byte at `position`. This holds also for a run that reaches byte 0.
    return ((position - leadRunStart(data, position)) & 1) != 0;
}

std::size_t FormatDumpLine(std::span<const std::uint8_t> data, std::size_t position,
                           std::size_t limit, int n, bool kanji, char* out, LeadRunCache* runs) {
    if (!isValidBytesPerLine(n)) return 0;
    const std::size_t length = dumpLineLength(n);
    limit = std::min(limit, data.size());
    if (position >= limit) {
        std::memset(out, ' ', length);
        return length;
    }
    const std::size_t start = position / std::size_t(n) * std::size_t(n);
    const std::size_t available = std::min(limit - start, std::size_t(n) + 1);
    const bool skip =
        kanji && position != 0 &&
        (runs ? runs->continuesDoubleByte(data, position) : continuesDoubleByte(data, position));
    formatLineText(data.data() + start, available, static_cast<std::uint32_t>(start),
                   static_cast<int>(position - start), n, kanji, skip, out);
    return length;
}

std::string FormatDumpLine(std::span<const std::uint8_t> data, std::size_t position,
                           std::size_t limit, int n, bool kanji, LeadRunCache* runs) {
    if (!isValidBytesPerLine(n)) return {};
    std::string text(dumpLineLength(n), ' ');
    FormatDumpLine(data, position, limit, n, kanji, text.data(), runs);
    return text;
}

std::size_t FormatColumnHeader(int n, char* out) {
    if (!isValidBytesPerLine(n)) return 0;
    const std::size_t length = dumpLineLength(n);
    std::memset(out, ' ', length);
    std::memcpy(out, " ADDRESS :", 10);
    for (int k = 0; k < n; ++k) {
        // Label " +k" below 16, "+kk" from 16 on: its last character stands
        // over the second digit of hex cell k.
        char* label = out + 10 + 3 * k;
        label[1] = k < 16 ? '+' : kHexDigits[k >> 4];
        label[2] = kHexDigits[k & 15];
        if (k >= 16) {
            label[0] = '+';
        }
        out[charCellColumn(n, k)] = kHexDigits[k & 15];
    }
    return length;
}

std::string FormatColumnHeader(int n) {
    if (!isValidBytesPerLine(n)) return {};
    std::string text(dumpLineLength(n), ' ');
    FormatColumnHeader(n, text.data());
    return text;
}

}  // namespace karven
