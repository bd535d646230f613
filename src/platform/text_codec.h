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

// UTF-8 text as Shift-JIS bytes; nullopt when a character has no code page
// 932 form (or the system has no encoder).
std::optional<std::string> utf8ToShiftJis(std::string_view utf8);

// The glyphs the --utf8 dump shows for the character column: half-width
// katakana 0xA1-0xDF as their one-column characters, every lead/trail pair
// that decodes to a visible character as that character (a narrow one is
// followed by a space so that the pair still spans two columns), pairs that
// do not decode or land in the private use area as "..". Built once; nullopt
// when the system has no code page 932 decoder.
std::optional<TerminalGlyphs> shiftJisTerminalGlyphs();

}  // namespace karven
