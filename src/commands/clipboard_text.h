// The texts the clipboard commands exchange with the desktop clipboard,
// apart from the clipboard itself: the hexadecimal text of bytes and its
// reading back, the character column's text for other programs, and the
// dump text of an image copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "view/dump_stream.h"

namespace karven {

// Two upper-case digits per byte, high digit first, nothing between.
std::string hexClipboardText(std::span<const std::uint8_t> bytes);

// Receives a text in pieces, in order.
using TextSink = std::function<void(std::string_view)>;

// The same text handed on in pieces of about a megabyte, so that no second
// copy of a large selection's text is needed.
void writeHexClipboardText(std::span<const std::uint8_t> bytes, const TextSink& sink);

// The bytes of a hexadecimal text: digits of either case taken in pairs,
// high digit first, up to the first character that is not a digit; an
// unpaired last digit is dropped. "41424" gives 41 42, "41 42" gives 41,
// "4g" nothing.
std::vector<std::uint8_t> parseHexClipboardText(std::string_view text);

// What other programs get of bytes copied from the character column: the
// bytes before the first NUL (a text ends there for them). Code page 932.
std::string_view characterColumnText(std::span<const std::uint8_t> bytes);

struct ImageCopyOptions {
    int bytesPerLine = 16;
    bool kanji = false;
    // Set: the character column as UTF-8 (code page 932 decoded); unset: the
    // raw cells.
    const TerminalGlyphs* glyphs = nullptr;
};

// The bytes of an image copy and what the dump needs of the bytes around
// them: where they start and whether the first one ends a pair.
struct ImageCopyRange {
    std::span<const std::uint8_t> bytes;
    std::size_t firstAddress = 0;
    bool continuesPair = false;
};

// The range [start, start + count) of `data`; nothing when it lies outside
// the data or beyond 4 GiB or bytesPerLine is outside 4..64.
std::optional<ImageCopyRange> imageCopyRange(std::span<const std::uint8_t> data, std::size_t start,
                                             std::size_t count, const ImageCopyOptions& options);

// The dump text of a range checked by imageCopyRange.
void writeImageCopyText(const ImageCopyRange& range, const ImageCopyOptions& options,
                        const TextSink& sink);

// The dump text of the bytes [start, start + count) of `data`: the column
// header, then every dump line that holds bytes of the range with only those
// bytes shown, each followed by a blank and LF. Lines are formatted exactly
// as on screen (a pair that straddles the range start shows as it does
// there). Empty range: the header line alone. Handed on in pieces of about
// a megabyte so that no second copy of the whole text is needed. False,
// handing on nothing, when the range lies outside the data or beyond 4 GiB
// or bytesPerLine is outside 4..64.
bool writeImageCopyText(std::span<const std::uint8_t> data, std::size_t start, std::size_t count,
                        const ImageCopyOptions& options, const TextSink& sink);

// Upper bound of the text's size for the range, for reserving room.
std::size_t imageCopyTextCapacity(std::size_t count, const ImageCopyOptions& options);

}  // namespace karven
