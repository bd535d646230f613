// The hexadecimal digit rule shared by byte entry, paste, find, jump and the
// dialogs.
#pragma once

namespace karven {

// 0..15 for "0"-"9", "A"-"F" and "a"-"f"; -1 for every other character.
// Only "a" to "z" are folded to upper case first, so no locale takes part.
int HexDigitValue(char c);

}  // namespace karven
