// Byte classes of the multibyte code page the dump is shown in. The program's
// texts and its character column use code page 932 (Shift-JIS) throughout.
#pragma once

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Sixteen bytes at a time. The bytes are compared as signed after flipping
// their top bit, which keeps their order; each result has 0xFF where the
// byte is in the class.
namespace simd {
inline __m128i flipped(__m128i bytes) {
    return _mm_xor_si128(bytes, _mm_set1_epi8(static_cast<char>(0x80)));
}
// Whether lo <= byte <= hi, for a flipped byte and unflipped bounds
// (lo above 0x00, hi below 0xFF).
inline __m128i within(__m128i flippedBytes, std::uint8_t lo, std::uint8_t hi) {
    const __m128i below = _mm_set1_epi8(static_cast<char>((lo ^ 0x80) - 1));
    const __m128i above = _mm_set1_epi8(static_cast<char>((hi ^ 0x80) + 1));
    return _mm_and_si128(_mm_cmpgt_epi8(flippedBytes, below), _mm_cmplt_epi8(flippedBytes, above));
}
inline __m128i leadBytes(__m128i flippedBytes) {
    return _mm_or_si128(within(flippedBytes, 0x81, 0x9F), within(flippedBytes, 0xE0, 0xFC));
}
inline __m128i trailBytes(__m128i flippedBytes) {
    return _mm_or_si128(within(flippedBytes, 0x40, 0x7E), within(flippedBytes, 0x80, 0xFC));
}
inline __m128i load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
}  // namespace simd
#endif

}  // namespace karven
