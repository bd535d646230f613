/*
 * Maps a character to its hexadecimal digit value through a 256-entry table built at compile time,
 * with -1 in every entry that is not a digit.
 */
#include "view/hex_digit.h"

#include <array>

namespace karven {
namespace {

constexpr std::array<signed char, 256> makeDigitTable() {
    std::array<signed char, 256> table{};
    for (auto& v : table) v = -1;
    for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<signed char>(i);
    for (int i = 0; i < 6; ++i) {
        table['A' + i] = static_cast<signed char>(10 + i);
        table['a' + i] = static_cast<signed char>(10 + i);
    }
    return table;
}

constexpr std::array<signed char, 256> kDigitValue = makeDigitTable();

}  // namespace

int HexDigitValue(char c) {
    // The cast to unsigned char turns a negative char into an index from 128 to 255 instead of one
    // below the table.
    return kDigitValue[static_cast<unsigned char>(c)];
}

}  // namespace karven
