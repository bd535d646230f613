// Comparing all open documents for the first offset at which they do not all
// hold the same byte, over the length of the shortest one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace karven {

inline constexpr std::size_t kMinCompared = 2;

enum class CompareCheck {
    TooFew,        // fewer than two documents
    PastShortest,  // the active caret is on or after the last byte of the shortest
    SizesDiffer,   // comparable, but the user is asked first
    Ready,
};

// What the comparison may do before it scans: `sizes` of every document
// taking part, `activeCaret` the caret of the one the command came to. An
// empty shortest document passes (its scan simply finds nothing).
CompareCheck checkComparison(std::span<const std::uint32_t> sizes, std::uint32_t activeCaret);

// The first offset p in start .. end-1 at which some document's byte differs
// from the active one's, or nothing. Every document holds at least `end`
// bytes (end = the shortest length).
std::optional<std::uint32_t> firstDifference(std::span<const std::span<const std::uint8_t>> docs,
                                             std::size_t active, std::uint64_t start,
                                             std::uint64_t end);

// The same, byte by byte: the reference the fast scan must agree with.
std::optional<std::uint32_t> firstDifferenceBytewise(
    std::span<const std::span<const std::uint8_t>> docs, std::size_t active, std::uint64_t start,
    std::uint64_t end);

}  // namespace karven
