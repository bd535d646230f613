/*
 * Checks the code page 932 conversions, each test running a table of cases through one function:
 * decoding to UTF-8, all-or-nothing encoding, lossy encoding, the lookups of one byte or one pair,
 * and the per-byte and per-pair glyph tables for terminal output. The last test also encodes back
 * what the decoder produced for five lead bytes, so that the decoder and encoder tables stay in
 * step.
 */
#include "base/cp932.h"

#include <gtest/gtest.h>

#include <string>

namespace karven {
namespace {

// Bad input still decodes to a value. An unassigned pair, or a lead byte cut off by the end, gives
// one U+FFFD, and decoding goes on, as the "b" after the pair shows.
TEST(ShiftJis, DecodesCodePage932) {
    struct Case {
        std::string sjis;
        std::string utf8;
    };
    const Case cases[] = {
        {"\x5C\x7E", "\\~"},                               // ASCII, not yen sign and overline
        {"\x82\xA0\x88\x9F", "\xE3\x81\x82\xE4\xBA\x9C"},  // hiragana A, kanji "a"
        {"\xB1", "\xEF\xBD\xB1"},                          // half-width katakana A
        {"\x81\x60", "\xEF\xBD\x9E"},                      // wave dash as Windows maps it: U+FF5E
        {"a\x85\x40"
         "b",
         "a\xEF\xBF\xBD"
         "b"},                       // unassigned pair: one U+FFFD
        {"a\x82", "a\xEF\xBF\xBD"},  // lead byte at the end
    };
    for (const auto& c : cases) {
        // ASSERT rather than EXPECT, because the next line dereferences the optional.
        const std::optional<std::string> text = shiftJisToUtf8(c.sjis);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.utf8);
    }
}

// One character with no code page 932 form, such as the euro sign after "a", empties the whole
// result rather than giving a partial string. Empty input gives an empty string, not nullopt, and
// a literal "?" is encoded as itself.
TEST(ShiftJis, EncodesExactlyOrNotAtAll) {
    struct Case {
        std::string utf8;
        std::optional<std::string> sjis;
    };
    const Case cases[] = {
        {"abc\\~", "abc\\~"},
        {"\xE3\x81\x82\xE4\xBA\x9C", "\x82\xA0\x88\x9F"},  // hiragana A, kanji "a"
        {"\xEF\xBD\xB1", "\xB1"},                          // half-width katakana A
        {"\xEF\xBD\x9E", "\x81\x60"},                      // full-width tilde, the wave dash
        {"", ""},
        {"a\xE2\x82\xAC", std::nullopt},     // the euro sign is not in the code page
        {"\xED\x95\x9C", std::nullopt},      // nor is hangul
        {"\xF0\x9F\x98\x80", std::nullopt},  // nor an emoji (a surrogate pair)
        {"?", "?"},
    };
    for (const auto& c : cases) EXPECT_EQ(exactCodePage932(c.utf8), c.sjis) << c.utf8;
}

// Lossy encoding writes "?" for a character with no form. The two invalid bytes FF 80 together
// also become a single "?".
TEST(ShiftJis, EncodesCodePage932Cells) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string cells;
    };
    const Case cases[] = {
        {"ascii", "Length:12 bytes", "Length:12 bytes"},
        {"kanji and katakana", "ファイル長", "\x83\x74\x83\x40\x83\x43\x83\x8B\x92\xB7"},
        {"half-width katakana: one cell", "ｱ", "\xB1"},
        {"no code page 932 form",
         "a\xF0\x9F\x98\x80"
         "b",
         "a?b"},
        {"not UTF-8",
         "a\xFF\x80"
         "b",
         "a?b"},
    };
    for (const auto& c : cases) EXPECT_EQ(toCodePage932(c.utf8), c.cells) << c.name;
}

// Zero is the "no character" answer of both lookups: for DEL, for a lone lead byte, and for a pair
// that is unassigned, user-defined or has no lead byte.
TEST(ShiftJis, CharacterOfByteAndPair) {
    EXPECT_EQ(characterOfByte(0x41), U'A');
    EXPECT_EQ(characterOfByte(0xB1), U'\uFF71');
    EXPECT_EQ(characterOfByte(0x7F), 0u);
    EXPECT_EQ(characterOfByte(0x82), 0u);
    EXPECT_EQ(characterOfPair(0x82, 0xA0), U'\u3042');
    EXPECT_EQ(characterOfPair(0x85, 0x40), 0u);  // unassigned
    EXPECT_EQ(characterOfPair(0xF0, 0x40), 0u);  // user-defined area
    EXPECT_EQ(characterOfPair(0x41, 0x41), 0u);  // not a pair
}

// Each byte and each pair has a UTF-8 view. Anything not shown as a character becomes "." for a
// byte and ".." for a pair, so a pair still fills two columns.
TEST(ShiftJis, TerminalGlyphs) {
    const std::optional<TerminalGlyphs> glyphs = shiftJisTerminalGlyphs();
    ASSERT_TRUE(glyphs.has_value());
    struct Case {
        const char* name;
        std::string_view glyph;
        std::string_view expected;
    };
    // The pair table is indexed lead*256+trail. For example, 0x82, 0xA0 gives 130*256+160 = 33440.
    auto pair = [&](int lead, int trail) { return glyphs->pair[lead * 256 + trail].view(); };
    auto single = [&](int b) { return glyphs->single[b].view(); };
    const Case cases[] = {
        {"ascii", single(0x41), "A"},
        {"backslash", single(0x5C), "\\"},
        {"tilde", single(0x7E), "~"},
        {"DEL", single(0x7F), "."},
        {"0x80", single(0x80), "."},
        {"0xA0", single(0xA0), "."},
        {"first katakana", single(0xA1), "\xEF\xBD\xA1"},
        {"last katakana", single(0xDF), "\xEF\xBE\x9F"},
        {"lone lead", single(0x82), "."},
        {"0xFF", single(0xFF), "."},
        {"hiragana", pair(0x82, 0xA0), "\xE3\x81\x82"},
        {"kanji with lead-class trail", pair(0x88, 0x9F), "\xE4\xBA\x9C"},
        {"unassigned pair", pair(0x85, 0x40), ".."},
        {"user-defined area", pair(0xF0, 0x40), ".."},
        {"not a pair", pair(0x82, 0x20), ".."},
    };
    for (const auto& c : cases) EXPECT_EQ(c.glyph, c.expected) << c.name;
    // A narrow character of a pair (Greek capital alpha) keeps two columns.
    const std::string_view alpha = pair(0x83, 0x9F);
    EXPECT_EQ(alpha.substr(0, 2), "\xCE\x91");
    // Only the bare two-byte letter, or the letter followed by one space, passes.
    EXPECT_TRUE(alpha.size() == 2 || alpha == "\xCE\x91 ");
}

}  // namespace
// Tab and an embedded NUL pass through unchanged, so the encoder works on the full length and does
// not stop at a terminator.
TEST(ShiftJis, EncodesToCodePage932) {
    const struct {
        const char* name;
        std::string utf8, sjis;
    } cases[] = {
        {"ascii and controls", "A\\~\t", "A\\~\t"},
        {"hiragana and kanji", "\xE3\x81\x82\xE4\xBA\x9C", "\x82\xA0\x88\x9F"},
        {"half-width katakana", "\xEF\xBD\xB1", "\xB1"},
        {"wave dash as Windows has it", "\xEF\xBD\x9E", "\x81\x60"},
        {"no form: e acute, emoji", "\xC3\xA9\xF0\x9F\x98\x80", "??"},
        {"invalid UTF-8", "a\xFF", "a?"},
        {"NUL is kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toCodePage932(c.utf8), c.sjis);
    }
    EXPECT_EQ(shiftJisOfCharacter(U'\u3042'), "\x82\xA0");
    EXPECT_EQ(shiftJisOfCharacter(U'\u00E9'), "");
    EXPECT_EQ(shiftJisOfCharacter(U'\uFFFD'), "");
    // Every pair the decoder reads encodes back to itself or to the form
    // Windows prefers for the same character, which decodes alike.
    for (int lead : {0x81, 0x88, 0x9F, 0xE0, 0xEA}) {
        // 0x40 through 0xFC gives 189 trail bytes per lead, so 945 pairs in all.
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            // Dereferenced without a check, because the decoder gives a value even for bad pairs.
            const std::string utf8 = *shiftJisToUtf8(pair);
            // Skips pairs the decoder rejects (their text holds U+FFFD) and those whose text is a
            // single byte.
            if (utf8.find("\xEF\xBF\xBD") != std::string::npos || utf8.size() == 1) continue;
            EXPECT_EQ(*shiftJisToUtf8(toCodePage932(utf8)), utf8) << lead << " " << trail;
        }
    }
}

}  // namespace karven
