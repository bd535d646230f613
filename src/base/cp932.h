// Code page 932 (Windows Shift-JIS), the one codec of the program: the
// information bar's cells, the display font's characters and the --utf8
// dump all convert through here. 0x5C is "\" and 0x7E is "~", not the JIS
// X 0201 yen sign and overline.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/charclass.h"

namespace karven {

// The character a single byte shows: printable ASCII and the half-width
// katakana 0xA1-0xDF; 0 for every other byte.
char32_t characterOfByte(std::uint8_t byte);
// The character a lead/trail pair stands for; 0 when it has none (not a
// pair, unassigned, a control or a user-defined code). Also 0 when the
// system has no code page 932 converter.
char32_t characterOfPair(std::uint8_t lead, std::uint8_t trail);

// Shift-JIS bytes as UTF-8; a byte or pair that does not decode becomes
// U+FFFD. Empty when the system has no code page 932 converter.
std::optional<std::string> shiftJisToUtf8(std::string_view bytes);

// A UTF-8 text as code page 932 cells; a character that has no code page 932
// form, or a byte that is not UTF-8, becomes "?".
std::string toCodePage932(std::string_view utf8);

// A UTF-8 text as code page 932 bytes, exactly: nullopt when a character
// has no code page 932 form or the text is not UTF-8 (typed input, which
// must not change silently).
std::optional<std::string> exactCodePage932(std::string_view utf8);

// One character in code page 932: one byte, or a lead and a trail byte.
// Empty when the code page holds no character that reads back as this one.
std::string shiftJisOfCharacter(char32_t c);

// How a character cell is shown on a UTF-8 terminal: UTF-8 text of at most
// 4 bytes covering as many columns as cells it stands for.
struct TerminalGlyph {
    std::uint8_t size = 1;
    std::array<char, 4> text{'.', 0, 0, 0};

    TerminalGlyph() = default;
    explicit TerminalGlyph(std::string_view utf8)
        : size(static_cast<std::uint8_t>(utf8.size() < 4 ? utf8.size() : 4)) {
        for (std::size_t i = 0; i < size; ++i) text[i] = utf8[i];
    }
    std::string_view view() const { return {text.data(), size}; }
};

// Terminal rendering of code page 932. The default shows printable ASCII
// as itself, every other single byte as "." and every pair as "..";
// shiftJisTerminalGlyphs fills in the rest.
struct TerminalGlyphs {
    TerminalGlyphs() : pair(65536, TerminalGlyph("..")) {
        for (int b = 0x20; b <= 0x7E; ++b) {
            const char c = static_cast<char>(b);
            single[b] = TerminalGlyph({&c, 1});
        }
    }
    std::array<TerminalGlyph, 256> single;  // default "."
    std::vector<TerminalGlyph> pair;        // 65536 entries, index lead * 256 + trail

    void setSingle(std::uint8_t byte, std::string_view utf8) { single[byte] = TerminalGlyph(utf8); }
    void setPair(std::uint8_t lead, std::uint8_t trail, std::string_view utf8) {
        pair[lead * 256u + trail] = TerminalGlyph(utf8);
    }
};

// The glyphs the --utf8 dump shows for the character column: half-width
// katakana as their one-column characters, every pair that has a visible
// character as that character (a narrow one is followed by a space so that
// the pair still spans two columns), other pairs as "..". nullopt when the
// system has no code page 932 converter.
std::optional<TerminalGlyphs> shiftJisTerminalGlyphs();

}  // namespace karven
