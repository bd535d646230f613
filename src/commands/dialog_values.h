// The values the command dialogs read and show, apart from the dialogs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karven {

// A find or jump text holds at most this many bytes (code page 932).
inline constexpr std::size_t kMaxInputText = 49;

// How a value edit is read: its first two characters, converted as the C
// conversion "%3x" does (blanks skipped, an optional sign, hexadecimal
// digits up to the first non-digit). Nothing when no digit comes.
std::optional<std::uint32_t> readHexField(std::string_view edit);

// A byte value as two upper-case hexadecimal digits ("0A").
std::string twoHexDigits(std::uint32_t value);

// Display bytes after OK: the value read, or `current` when the edit gives no
// number. The caller keeps only 4 .. 64.
std::int32_t displayBytesFromEdit(std::string_view edit, std::int32_t current);

// A colour edit: shown as two digits, empty for -1 (no colouring). After OK
// an empty edit, or one starting with a blank, turns the colour off; a text
// that gives no byte value (no number, or one outside 00H .. FFH) keeps
// `current`.
std::string colourEditText(std::int32_t value);
std::int32_t colourFromEdit(std::string_view edit, std::int32_t current);

// How the Find dialog ended, and what the frame does then.
enum class FindDialogEnd { Forward, Backward, Cancelled, Closed };
enum class FindFollowUp { None, FindNext, FindBack };
// Backward asks for the search even with an empty text (the search then
// says so); Forward with an empty text does nothing.
FindFollowUp findFollowUp(FindDialogEnd end, std::string_view findText);

}  // namespace karven
