/*
 * Checks the Shift JIS helpers of base/cp932.h: shiftJisToUtf8 turns a byte string into UTF-8
 * text, and shiftJisTerminalGlyphs builds tables of what is shown for each single byte and each
 * lead and trail pair. In the cases below, a single byte with no character shows as one dot and a
 * pair with none as two dots, so a cell is as wide as its bytes.
 */
#include "base/cp932.h"

#include <gtest/gtest.h>

#include <string>

namespace karven {
namespace {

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
    };
    for (const auto& c : cases) {
        const std::optional<std::string> text = shiftJisToUtf8(c.sjis);
        // Stops the test before an empty result is dereferenced.
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.utf8);
    }
}

TEST(ShiftJis, TerminalGlyphs) {
    // Both lambdas dereference glyphs, so an empty result must end the test here.
    const std::optional<TerminalGlyphs> glyphs = shiftJisTerminalGlyphs();
    ASSERT_TRUE(glyphs.has_value());
    struct Case {
        const char* name;
        std::string_view glyph;
        std::string_view expected;
    };
    // The pair table is indexed by lead times 256 plus trail: lead 0x82 and trail 0xA0 give index
    // 33440.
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
    // Either the two UTF-8 bytes alone, or those bytes padded with one space for the second
    // column.
    EXPECT_TRUE(alpha.size() == 2 || alpha == "\xCE\x91 ");
}

}  // namespace
}  // namespace karven
