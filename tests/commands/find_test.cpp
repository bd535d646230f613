#include "commands/find.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace karven {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

constexpr std::int32_t kHigh = 0, kLow = 1, kText = 2;
using enum SearchOutcome;
using enum SearchDirection;

TEST(FindPattern, ColumnDecidesHowTheTextIsRead) {
    struct Case {
        std::string_view text;
        bool hexColumn, matchCase;
        std::vector<std::uint8_t> pattern;
    };
    const Case cases[] = {
        {"0d0A", true, true, {0x0D, 0x0A}},
        {"0d0A", false, true, bytes("0d0A")},
        {"41A", true, true, {0x41}},                // the odd last digit is dropped
        {"4A 4B", true, true, {0x4A, 0x04}},        // a blank is a 0 digit, not skipped
        {"G1zz", true, true, {0x01, 0x00}},         // every non-digit is 0
        {"7", true, false, {}},                     // one digit: an empty pattern
        {"aBc[Z]", false, false, bytes("abc[z]")},  // only A..Z fold
        {"aBc", false, true, bytes("aBc")},
        // Full-width A and a: lead 82H, trails 60H and 81H are no ASCII letters.
        {"\x82\x60\x82\x81", false, false, {0x82, 0x60, 0x82, 0x81}},
        // A trail byte in 41H..5AH folds like any other byte.
        {"\x83\x41", false, false, {0x83, 0x61}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buildFindPattern(c.text, c.hexColumn, c.matchCase), c.pattern) << c.text;
}

TEST(FindSearch, OutcomesFromTheCaret) {
    // 00:"xx" 02:0D 0A 04:"0d0A" 08:"ABC aBc abc" 13H:83 41 15H:83 61
    const std::vector<std::uint8_t> data = bytes("xx\r\n0d0AABC aBc abc\x83\x41\x83\x61");
    struct Case {
        const char* what;
        std::uint32_t caret;
        std::int32_t pane;
        std::string_view text;
        bool matchCase;
        SearchDirection direction;
        SearchOutcome outcome;
        std::uint32_t position;
        std::int32_t paneAfter;
    };
    const Case cases[] = {
        {"hex column reads digits", 0, kHigh, "0d0A", true, Forward, Found, 2, kHigh},
        {"character column reads characters", 0, kText, "0d0A", true, Forward, Found, 4, kText},
        {"case folded finds the upper case", 0, kText, "abc", false, Forward, Found, 8, kText},
        {"case folded, next one", 8, kText, "abc", false, Forward, Found, 0x0C, kText},
        {"case regarded", 0, kText, "abc", true, Forward, Found, 0x10, kText},
        {"case folded backwards", 0x10, kText, "ABC", false, Backward, Found, 0x0C, kText},
        {"case does not matter in hex", 0, kHigh, "0D0a", false, Forward, Found, 2, kHigh},
        {"same lead byte, trail 41H and 61H are equal folded", 0x13, kText, "\x83\x41", false,
         Forward, Found, 0x15, kText},
        {"same lead byte, case regarded", 0x13, kText, "\x83\x41", true, Forward, NotFound, 0,
         kText},
        {"no text", 0, kText, "", true, Forward, NoText, 0, kText},
        {"no text backwards", 5, kLow, "", true, Backward, NoText, 0, kLow},
        {"forwards from the last byte", 0x16, kText, "x", true, Forward, AtEnd, 0, kText},
        {"forwards from the append position", 0x17, kLow, "x", true, Forward, AtEnd, 0, kLow},
        {"backwards from the top", 0, kLow, "x", true, Backward, AtStart, 0, kLow},
        {"only at the caret, forwards", 4, kText, "0d0A", true, Forward, NotFound, 0, kText},
        {"only at the caret, backwards", 4, kText, "0d0A", true, Backward, NotFound, 0, kText},
        {"one digit moves one byte on", 5, kHigh, "7", true, Forward, Found, 6, kHigh},
        {"one digit moves one byte back", 5, kHigh, "7", true, Backward, Found, 4, kHigh},
        {"low digit becomes high on a hit", 0, kLow, "0d0a", true, Forward, Found, 2, kHigh},
        {"low digit becomes high without a hit", 0, kLow, "FFFF", true, Forward, NotFound, 0,
         kHigh},
        {"backwards from the append position", 0x17, kText, "x", true, Backward, Found, 1, kText},
    };
    for (const Case& c : cases) {
        const SearchResult r = searchBytes(data, c.caret, c.pane, c.text, c.matchCase, c.direction);
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        if (c.outcome == Found) {
            EXPECT_EQ(r.position, c.position) << c.what;
        }
        EXPECT_EQ(r.caretPane, c.paneAfter) << c.what;
    }
}

TEST(FindSearch, EndsOfTheDocument) {
    const std::vector<std::uint8_t> data = bytes("abcab");
    // Backwards, "abc" would match at 3 only by running past the end: the
    // scan goes on to 0.
    EXPECT_EQ(searchBytes(data, 5, kText, "abc", true, Backward).position, 0u);
    EXPECT_EQ(searchBytes(data, 5, kText, "aby", true, Backward).outcome, NotFound);
    // Forwards, the pattern fits up to the very last byte.
    EXPECT_EQ(searchBytes(data, 0, kText, "ab", true, Forward).position, 3u);
    EXPECT_EQ(searchBytes(data, 0, kText, "abx", true, Forward).outcome, NotFound);
    // An empty document passes the end test and finds nothing.
    EXPECT_EQ(searchBytes({}, 0, kText, "a", true, Forward).outcome, NotFound);
    EXPECT_EQ(searchBytes({}, 0, kHigh, "7", true, Forward).outcome, NotFound);
    // A pattern longer than the document.
    EXPECT_EQ(searchBytes(data, 0, kText, "abcabc", true, Forward).outcome, NotFound);
    EXPECT_EQ(searchBytes(data, 5, kText, "abcabc", true, Backward).outcome, NotFound);
}

// The fast scans against the byte-by-byte reference on small alphabets, where
// partial matches, overlaps and both cases of a letter are frequent.
TEST(FindSearch, FastScansAgreeWithTheBytewiseScan) {
    std::mt19937 random(20261212);
    const std::vector<std::uint8_t> alphabets[] = {
        {'a', 'A', 'b'}, {0xFF, 0x00}, {'x', 'X', '1', 0x83}, {0x41, 0x61, 0x5A, 0x7A, 0x40}};
    for (int round = 0; round < 4000; ++round) {
        const auto& alphabet = alphabets[round % std::size(alphabets)];
        auto pick = [&] { return alphabet[random() % alphabet.size()]; };
        std::vector<std::uint8_t> data(random() % 80);
        for (auto& b : data) b = pick();
        std::vector<std::uint8_t> pattern(random() % 6);
        for (auto& b : pattern) b = pick();
        const bool fold = random() % 2 == 0;
        const auto caret = static_cast<std::uint32_t>(random() % (data.size() + 1));
        EXPECT_EQ(findForward(data, caret, pattern, fold),
                  findForwardBytewise(data, caret, pattern, fold))
            << round;
        EXPECT_EQ(findBackward(data, caret, pattern, fold),
                  findBackwardBytewise(data, caret, pattern, fold))
            << round;
    }
}

}  // namespace
}  // namespace karven
