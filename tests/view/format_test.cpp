/*
 * Checks FormatDumpLine, which renders one line of a hex dump as text of a fixed length. Each line
 * holds an eight-digit hexadecimal line address and " : ", then three columns per byte, then one
 * character cell per byte, then two more cells. The first of those two extra cells can take the
 * second byte of a pair that starts in the line's last byte. A table of worked lines pins down
 * blank lines, partial ranges and Shift-JIS pairs. A property test checks that Kanji display shows
 * every byte once across consecutive lines, and a slow cell-by-cell reference is compared with the
 * real function over many positions and limits, alongside the column header, the code page 932
 * byte classes and HexDigitValue.
 */
#include "view/format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/charclass.h"
#include "view/hex_digit.h"

namespace karven {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Inclusive on both ends; the counter is an int so a range ending at 0xFF stops instead of
// wrapping around.
Bytes range(std::uint8_t first, std::uint8_t last) {
    Bytes bytes;
    for (int b = first; b <= last; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
    return bytes;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

// One worked line: position is any offset inside the wanted line (the line starts at position
// rounded down to a multiple of n), limit is the first offset not shown, and expected is the whole
// line text.
struct LineCase {
    const char* name;
    Bytes data;
    std::size_t position;
    std::size_t limit;
    int n;
    bool kanji;
    std::string expected;
};

// The documented examples and the corners around pairs and ranges.
std::vector<LineCase> lineCases() {
    // With Kanji display off, bytes below 0x20 and lead bytes such as 0x90 show as '.', while 0xFF
    // is copied as it is.
    const Bytes mz = {0x4D, 0x5A, 0x90, 0x00, 0x03, 0x00, 0x00, 0x00,
                      0x04, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00};
    // Bytes 0..14 are letters, the pair 82 A0 sits at offsets 15 and 16 so it crosses the line
    // boundary at n = 16, and XYZ follows at 17..19.
    const Bytes pairAcross = concat({range(0x41, 0x4F), {0x82, 0xA0}, {0x58, 0x59, 0x5A}});
    const std::string pairAcrossLine1 =
        "00000010 : A0 58 59 5A " + blanks(36) + " XYZ" + blanks(12) + "  ";
    const Bytes letters = range(0x41, 0x50);
    const Bytes leadThenSpace = concat({range(0x41, 0x4F), {0x82, 0x20, 0x41}});
    return {
        {"mz header, kanji off", mz, 0, 16, 16, false,
         "00000000 : 4D 5A 90 00 03 00 00 00 04 00 00 00 FF FF 00 00 MZ.........."
         "\xFF\xFF..  "},
        {"line at file size is blank", Bytes(32, 0x41), 32, 32, 16, false, blanks(77)},
        {"position past limit is blank", Bytes(8, 0x41), 9, 8, 4, false, blanks(29)},
        {"last line of 36 bytes", range(0x30, 0x53), 32, 36, 16, false,
         "00000020 : 50 51 52 53 " + blanks(36) + "PQRS" + blanks(12) + "  "},
        {"pair into spare cell", pairAcross, 0, pairAcross.size(), 16, true,
         "00000000 : 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 82 "
         "ABCDEFGHIJKLMNO\x82\xA0 "},
        {"line after a spare-cell pair", pairAcross, 16, pairAcross.size(), 16, true,
         pairAcrossLine1},
        {"pair across, kanji off, line 0", pairAcross, 0, pairAcross.size(), 16, false,
         "00000000 : 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 82 ABCDEFGHIJKLMNO.  "},
        {"pair across, kanji off, line 1", pairAcross, 16, pairAcross.size(), 16, false,
         "00000010 : A0 58 59 5A " + blanks(36) + "\xA0XYZ" + blanks(12) + "  "},
        {"lead byte last in data",
         {0x41, 0x42, 0x43, 0x81},
         0,
         4,
         4,
         true,
         "00000000 : 41 42 43 81 ABC.  "},
        {"lead byte before the limit",
         {0x41, 0x82, 0xA0, 0x43},
         0,
         2,
         4,
         true,
         "00000000 : 41 82       A.    "},
        {"lead byte then non-trail at line end", leadThenSpace, 0, leadThenSpace.size(), 16, true,
         "00000000 : 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 82 ABCDEFGHIJKLMNO.  "},
        {"byte after lead stays hidden on next line", leadThenSpace, 16, leadThenSpace.size(), 16,
         true, "00000010 : 20 41 " + blanks(42) + " A" + blanks(14) + "  "},
        {"partial range", letters, 4, 10, 16, false,
         "00000000 : " + blanks(12) + "45 46 47 48 49 4A " + blanks(18) + "    EFGHIJ" + blanks(6) +
             "  "},
        {"control bytes and 7F, kanji on",
         {0x1F, 0x7F, 0x80, 0xFD},
         0,
         4,
         4,
         true,
         "00000000 : 1F 7F 80 FD .\x7F\x80\xFD  "},
        {"address of a high line", Bytes(0x12340, 0x41), 0x1233C, 0x12340, 4, false,
         "0001233C : 41 41 41 41 AAAA  "},
        // A run of lead bytes from byte 0 pairs up from byte 0: with 5 bytes
        // per line the pair 4/5 sits on line 0, so byte 5 is not shown again.
        {"odd width, lead run from byte 0", Bytes(12, 0x88), 5, 12, 5, true,
         "00000005 : 88 88 88 88 88  \x88\x88\x88\x88  "},
        {"odd width, lead run from byte 0, line 2", Bytes(12, 0x88), 10, 12, 5, true,
         "0000000A : 88 88          \x88\x88     "},
        {"even width, lead run from byte 0", Bytes(12, 0x88), 4, 12, 4, true,
         "00000004 : 88 88 88 88 \x88\x88\x88\x88  "},
        {"width 64 label area", Bytes(64, 0x30), 0, 64, 64, false,
         "00000000 : " +
             [] {
                 // Sixty-four "30 " cells; the address field stays eight digits wide, so the
                 // character area starts at column 11 + 3 * 64.
                 std::string hex;
                 for (int i = 0; i < 64; ++i) hex += "30 ";
                 return hex;
             }() +
             std::string(64, '0') + "  "},
    };
}

// Besides the text, every line, blank or not, must have the length dumpLineLength(n), which the
// table's strings show is 4n + 13 characters: 77 at 16 bytes, 29 at 4.
TEST(FormatDumpLine, Cases) {
    for (const auto& c : lineCases()) {
        SCOPED_TRACE(c.name);
        const std::string text = FormatDumpLine(c.data, c.position, c.limit, c.n, c.kanji);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(text.size(), dumpLineLength(c.n));
    }
}

// The buffer overload returns the count it wrote and writes nothing past it, not even a
// terminating zero: the '#' filler after the line must survive.
TEST(FormatDumpLine, BufferVariantWritesExactlyTheLine) {
    const Bytes data = range(0x20, 0x7F);
    std::string buffer(200, '#');
    const std::size_t written = FormatDumpLine(data, 8, data.size(), 8, true, buffer.data());
    ASSERT_EQ(written, dumpLineLength(8));
    EXPECT_EQ(buffer.substr(0, written), FormatDumpLine(data, 8, data.size(), 8, true));
    EXPECT_EQ(buffer.substr(written), std::string(200 - written, '#'));
}

// Widths 3 and 65 are rejected while 4 and 64 are used as valid elsewhere; rejection yields an
// empty string rather than a blank line, from both the line and the header.
TEST(FormatDumpLine, RejectsWidthOutsideRangeAndClampsLimit) {
    const Bytes data(16, 0x41);
    for (int n : {0, 3, 65, -1}) {
        EXPECT_EQ(FormatDumpLine(data, 0, 16, n, false), "") << n;
        EXPECT_EQ(FormatColumnHeader(n), "") << n;
    }
    // A limit beyond the data reads nothing past it.
    EXPECT_EQ(FormatDumpLine(data, 12, 1000, 4, true), "0000000C : 41 41 41 41 AAAA  ");
    // Position 16 equals the limit clamped to the 16 bytes present, so the whole 29-character line
    // is blank.
    EXPECT_EQ(FormatDumpLine(data, 16, 1000, 4, true), blanks(29));
}

// Valid Shift-JIS text shown with Kanji display on: the character cells of
// all lines, spare cells included, show every byte exactly once, whatever
// the width. Pairs with a lead-class second byte (88 9F) make long lead runs.
TEST(FormatDumpLine, KanjiShowsEveryByteOnceAtAnyWidth) {
    // Fixed seed, so every run builds the same 20 inputs.
    std::mt19937 rng(7);
    // Each pair is lead then trail; in 88 9F, 81 81 and FC FC the second byte is also a lead byte,
    // so neighbouring pairs join into long runs of lead bytes that the formatter must count back
    // through to find the pairing parity.
    const Bytes pairs[] = {{0x88, 0x9F}, {0x82, 0xA0}, {0xE0, 0x40}, {0x81, 0x81}, {0xFC, 0xFC}};
    for (int round = 0; round < 20; ++round) {
        Bytes data;
        while (data.size() < 300) {
            if (rng() % 3 == 0) {
                data.push_back(static_cast<std::uint8_t>(0x41 + rng() % 26));
            } else {
                const Bytes& p = pairs[rng() % 5];
                data.insert(data.end(), p.begin(), p.end());
            }
        }
        // Widths from the minimum up to 9 cover both odd and even widths, which split pairs across
        // lines at different places.
        for (int n = kMinBytesPerLine; n <= 9; ++n) {
            std::string shown;
            for (std::size_t s = 0; s < data.size(); s += n) {
                const std::string line = FormatDumpLine(data, s, data.size(), n, true);
                // k runs to n inclusive so the spare cell, where the second byte of a split pair
                // lands, is collected too.
                for (int k = 0; k <= n; ++k) {
                    // Skipping blanks loses nothing because the generated data never contains
                    // 0x20.
                    if (line[charCellColumn(n, k)] != ' ') shown += line[charCellColumn(n, k)];
                }
            }
            // Every byte exactly once and in order: a byte shown on two lines or on none would
            // change this string.
            ASSERT_EQ(shown, std::string(data.begin(), data.end()))
                << "round " << round << " n " << n;
        }
    }
}

// The line rules written out cell by cell, the slow obvious way.
std::string referenceLine(const Bytes& data, std::size_t position, std::size_t limit, int n,
                          bool kanji) {
    // Starts as a full-length blank line, which is also the answer when position is at or past
    // limit.
    std::string text(dumpLineLength(n), ' ');
    if (position >= limit) return text;
    const std::size_t s = position / n * n;
    char address[16];
    // Eight uppercase hex digits plus " : " make the 11-character address field; the buffer holds
    // those 11 and the terminator.
    std::snprintf(address, sizeof address, "%08lX : ", static_cast<unsigned long>(s));
    text.replace(0, 11, address);
    // Hex cells start at the position's own column, so bytes of the line before position stay
    // blank, and stop at limit or the end of the line.
    for (std::size_t k = position - s; k < std::size_t(n) && s + k < limit; ++k) {
        char cell[4];
        std::snprintf(cell, sizeof cell, "%02X", data[s + k]);
        text.replace(11 + 3 * k, 2, cell);
    }
    std::size_t skip = 0;
    // An odd run of lead bytes just before position means the byte at position is the second half
    // of a pair drawn earlier, so its character cell is skipped. Example: leadThenSpace at
    // position 16 has one lead byte before it, so skip is 1; five 0x88 before position 5 also give
    // 1, ten before position 10 give 0.
    if (kanji && position != 0) {
        std::size_t j = position;
        while (j > 0 && isLeadByte(data[j - 1])) --j;
        skip = (position - j) % 2;
    }
    std::size_t k = position - s + skip, p = position + skip;
    const std::size_t c = 11 + 3 * n;
    while (k < std::size_t(n) && s + k < limit) {
        const std::uint8_t b = data[p];
        // A pair needs Kanji on, a lead byte, its partner before limit and a trail-class partner;
        // when k is n - 1 the partner goes into spare cell n.
        if (kanji && isLeadByte(b) && s + k + 1 < limit && isTrailByte(data[p + 1])) {
            text[c + k] = static_cast<char>(b);
            text[c + k + 1] = static_cast<char>(data[p + 1]);
            k += 2;
            p += 2;
            continue;
        }
        // Unpaired bytes: control bytes and lone lead bytes become '.', all others, 0x7F and
        // non-lead bytes from 0x80 up included, are copied raw, in both modes.
        text[c + k] = (b < 0x20 || isLeadByte(b)) ? '.' : static_cast<char>(b);
        ++k;
        ++p;
    }
    return text;
}

// Every position and many limits over data rich in lead bytes, and over
// every byte value at every place in a line.
TEST(FormatDumpLine, MatchesCellByCellRules) {
    std::mt19937 rng(11);
    // Edge values of the lead and trail ranges mixed with control, space, letter, 0x7F and 0xFF
    // bytes.
    const std::uint8_t pool[] = {0x81, 0x9F, 0xE0, 0xFC, 0x40, 0x7E, 0x80,
                                 0xA0, 0xFD, 0x20, 0x41, 0x00, 0x7F, 0xFF};
    Bytes leadRich(200);
    for (auto& b : leadRich) b = pool[rng() % std::size(pool)];
    Bytes everyValue(3 * 256);
    for (std::size_t i = 0; i < everyValue.size(); ++i)
        everyValue[i] = static_cast<std::uint8_t>(i % 256);
    // The first 256 bytes stay in ascending order; the two copies after them are shuffled, putting
    // values at varied offsets within lines.
    std::shuffle(everyValue.begin() + 256, everyValue.end(), rng);
    for (const Bytes& data : {leadRich, everyValue})
        for (int n : {4, 5, 16, 64}) {
            for (bool kanji : {false, true}) {
                for (std::size_t position = 0; position <= data.size(); ++position) {
                    // Limits just past position, a few bytes on, past a 16-byte line, and at the
                    // data end; position equal to data.size() makes limit equal position, a blank
                    // line.
                    for (std::size_t limit :
                         {position + 1, position + 3, position + 17, data.size()}) {
                        limit = std::min(limit, data.size());
                        ASSERT_EQ(FormatDumpLine(data, position, limit, n, kanji),
                                  referenceLine(data, position, limit, n, kanji))
                            << "n=" << n << " kanji=" << kanji << " position=" << position
                            << " limit=" << limit;
                    }
                }
            }
        }
}

TEST(FormatColumnHeader, Texts) {
    // Labels are "+" and the offset in uppercase hex, right-aligned over each three-column hex
    // cell; the character header repeats the digits 0..F.
    EXPECT_EQ(FormatColumnHeader(4), " ADDRESS : +0 +1 +2 +3 0123  ");
    EXPECT_EQ(FormatColumnHeader(16),
              " ADDRESS : +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F 0123456789ABCDEF  ");
    // From offset 0x10 labels take three characters, so +F and +10 touch with no space between
    // them.
    EXPECT_EQ(FormatColumnHeader(20),
              " ADDRESS : +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F+10+11+12+13 "
              "0123456789ABCDEF0123  ");
    const std::string wide = FormatColumnHeader(64);
    ASSERT_EQ(wide.size(), dumpLineLength(64));
    // hexCellColumn(k) - 1 is the column before cell k, where a three-character label starts.
    EXPECT_EQ(wide.substr(hexCellColumn(63) - 1, 4), "+3F ");
    // Each label's last character stands over the second digit of its cell.
    for (int k = 0; k < 64; ++k) EXPECT_EQ(wide[hexCellColumn(k) + 1], "0123456789ABCDEF"[k % 16]);
}

TEST(CharacterClasses, CodePage932Ranges) {
    struct Range {
        int first, last;
        bool lead, trail;
    };
    // The ranges follow one another from 0x00 to 0xFF with no gap, so all 256 byte values are
    // checked: lead bytes are 81..9F and E0..FC, trail bytes 40..7E and 80..FC.
    const Range ranges[] = {
        {0x00, 0x3F, false, false}, {0x40, 0x7E, false, true},  {0x7F, 0x7F, false, false},
        {0x80, 0x80, false, true},  {0x81, 0x9F, true, true},   {0xA0, 0xDF, false, true},
        {0xE0, 0xFC, true, true},   {0xFD, 0xFF, false, false},
    };
    for (const auto& r : ranges) {
        for (int b = r.first; b <= r.last; ++b) {
            EXPECT_EQ(isLeadByte(static_cast<std::uint8_t>(b)), r.lead) << b;
            EXPECT_EQ(isTrailByte(static_cast<std::uint8_t>(b)), r.trail) << b;
        }
    }
}

TEST(HexDigitValue, AllCharacters) {
    const std::string digits = "0123456789ABCDEF";
    for (int c = 0; c < 256; ++c) {
        int expected = -1;
        // Lowercase letters are upper-cased before the lookup, so 'a'..'f' map to 10..15 and other
        // letters to -1.
        auto pos = digits.find(static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c));
        if (pos != std::string::npos) expected = static_cast<int>(pos);
        // c covers all 256 values; those above 0x7F become negative chars and must still give -1.
        EXPECT_EQ(HexDigitValue(static_cast<char>(c)), expected) << c;
    }
    EXPECT_EQ(HexDigitValue('f'), 15);
    EXPECT_EQ(HexDigitValue('G'), -1);
    EXPECT_EQ(HexDigitValue(' '), -1);
}

}  // namespace
}  // namespace karven
