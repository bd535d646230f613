#include "view/format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "base/charclass.h"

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

void writeAddress(std::uint32_t address, char* out) {
    for (int i = 3; i >= 0; --i) {
        std::memcpy(out + 2 * i, kHexCell[address & 0xFF].data(), 2);
        address >>= 8;
    }
    out[8] = ' ';
    out[9] = ':';
    out[10] = ' ';
}

}  // namespace

void formatLineText(const std::uint8_t* line, std::size_t available, std::uint32_t address,
                    int from, int n, bool kanji, bool skip, char* out) {
    const int end = static_cast<int>(std::min<std::size_t>(available, std::size_t(n)));
    if (from == 0 && end == n && !kanji) {
        // A full line writes every cell below; only the last two stay blank.
        std::memset(out + spareCellColumn(n), ' ', 2);
    } else {
        std::memset(out, ' ', dumpLineLength(n));
    }
    writeAddress(address, out);

    char* hex = out + kAddressPartWidth;
    for (int k = from; k < end; ++k) std::memcpy(hex + 3 * k, kHexCell[line[k]].data(), 4);

    char* cells = out + charCellColumn(n, 0);
    int k = from + (skip ? 1 : 0);
    if (!kanji) {
        for (; k < end; ++k) cells[k] = kSingleCell[line[k]];
        return;
    }
    // Pairs, found without a branch per byte (lead bytes are frequent in
    // binary data and mispredict): bit k of `candidate` says a lead byte at
    // k has a readable trail byte after it. Inside a run of candidates the
    // pairs start at the run's first bit and every second bit after it.
    const int first = k;
    const int lastCandidate = std::min(end, static_cast<int>(available) - 1);
    std::uint64_t candidate = 0;
    for (; k < end; ++k) cells[k] = kSingleCell[line[k]];
    for (k = first; k < lastCandidate; ++k) {
        const bool pair = isLeadByte(line[k]) & isTrailByte(line[k + 1]);
        candidate |= std::uint64_t(pair) << k;
    }
    constexpr std::uint64_t kEvenBits = 0x5555555555555555u;
    const std::uint64_t runStarts = candidate & ~(candidate << 1);
    // Adding a run's start bit carries through the run and clears it.
    const std::uint64_t inEvenRuns = candidate & ~(candidate + (runStarts & kEvenBits));
    std::uint64_t pairs = (inEvenRuns & kEvenBits) | (candidate & ~inEvenRuns & ~kEvenBits);
    while (pairs != 0) {
        // A pair in cell n-1 puts its second byte into the spare cell n.
        const int at = std::countr_zero(pairs);
        pairs &= pairs - 1;
        cells[at] = static_cast<char>(line[at]);
        cells[at + 1] = static_cast<char>(line[at + 1]);
    }
}

bool continuesDoubleByte(std::span<const std::uint8_t> data, std::size_t position) {
    position = std::min(position, data.size());
    std::size_t j = position;
    while (j > 0 && isLeadByte(data[j - 1])) --j;
    // A run of lead bytes pairs up from its first byte (every lead byte is a
    // trail byte too), so an odd run leaves its last byte paired with the
    // byte at `position`. This holds also for a run that reaches byte 0.
    return ((position - j) & 1) != 0;
}

std::size_t FormatDumpLine(std::span<const std::uint8_t> data, std::size_t position,
                           std::size_t limit, int n, bool kanji, char* out) {
    if (!isValidBytesPerLine(n)) return 0;
    const std::size_t length = dumpLineLength(n);
    limit = std::min(limit, data.size());
    if (position >= limit) {
        std::memset(out, ' ', length);
        return length;
    }
    const std::size_t start = position / std::size_t(n) * std::size_t(n);
    const std::size_t available = std::min(limit - start, std::size_t(n) + 1);
    const bool skip = kanji && position != 0 && continuesDoubleByte(data, position);
    formatLineText(data.data() + start, available, static_cast<std::uint32_t>(start),
                   static_cast<int>(position - start), n, kanji, skip, out);
    return length;
}

std::string FormatDumpLine(std::span<const std::uint8_t> data, std::size_t position,
                           std::size_t limit, int n, bool kanji) {
    if (!isValidBytesPerLine(n)) return {};
    std::string text(dumpLineLength(n), ' ');
    FormatDumpLine(data, position, limit, n, kanji, text.data());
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
