// Code page 932 (Shift-JIS) text for the world outside the dump: the
// decoder comes from Qt, so this interface stays free of Qt types.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "view/dump_stream.h"

namespace karven {

// Shift-JIS bytes as UTF-8; bytes that do not decode become U+FFFD.
// Empty when the system has no code page 932 decoder.
std::optional<std::string> shiftJisToUtf8(std::string_view bytes);

// The glyphs the --utf8 dump shows for the character column: half-width
// katakana 0xA1-0xDF as their one-column characters, every lead/trail pair
// that decodes to a visible character as that character (a narrow one is
// followed by a space so that the pair still spans two columns), pairs that
// do not decode or land in the private use area as "..". Built once; nullopt
// when the system has no code page 932 decoder.
std::optional<TerminalGlyphs> shiftJisTerminalGlyphs();

// One Unicode character in code page 932: one byte, or a lead and a trail
// byte. Empty when the code page holds no character that reads back as this
// one (no near matches: U+00A5 is not 0x5C).
std::string shiftJisOfCharacter(char32_t c);

// UTF-8 text in code page 932; a character without a form there becomes
// "?". Invalid UTF-8 counts as such characters.
std::string utf8ToShiftJis(std::string_view utf8);

}  // namespace karven
