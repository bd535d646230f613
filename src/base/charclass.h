// Byte classes of the multibyte code page the dump is shown in. The program's
// texts and its character column use code page 932 (Shift-JIS) throughout.
#pragma once

#include <array>
#include <cstdint>

namespace karven {

using ByteClassTable = std::array<bool, 256>;

namespace detail {
constexpr ByteClassTable makeByteClass(std::uint8_t lo1, std::uint8_t hi1, std::uint8_t lo2,
                                       std::uint8_t hi2) {
    ByteClassTable table{};
    for (int b = 0; b < 256; ++b) table[b] = (b >= lo1 && b <= hi1) || (b >= lo2 && b <= hi2);
    return table;
}
}  // namespace detail

// First bytes of a double-byte character: 0x81-0x9F and 0xE0-0xFC.
inline constexpr ByteClassTable kLeadByte = detail::makeByteClass(0x81, 0x9F, 0xE0, 0xFC);
// Possible second bytes: 0x40-0x7E and 0x80-0xFC. Every lead byte is also a
// trail byte, so a run of lead bytes pairs up from its first byte.
inline constexpr ByteClassTable kTrailByte = detail::makeByteClass(0x40, 0x7E, 0x80, 0xFC);

constexpr bool isLeadByte(std::uint8_t b) {
    return kLeadByte[b];
}
constexpr bool isTrailByte(std::uint8_t b) {
    return kTrailByte[b];
}

}  // namespace karven
