// The clipboard ends of copy, image copy and paste: the texts of
// clipboard_text.h meet the desktop clipboard here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "commands/byte_edits.h"

namespace karven {

// Copy in the caret's column: the hexadecimal column gives two digits per
// byte; the character column gives other programs the bytes up to the
// first NUL as UTF-8 text and karven every byte. False, the clipboard left
// as it was, when the room for the text cannot be had.
bool copyToClipboard(std::span<const std::uint8_t> selected, bool hexColumn);

// Image copy of `range` of `data` (every byte when the range is empty and
// `whole` is set). False when the room for the text cannot be had.
bool copyImageToClipboard(std::span<const std::uint8_t> data, ByteRange range, bool whole,
                          int bytesPerLine, bool kanji);

// The bytes a paste in the caret's column writes: the hexadecimal column
// reads the text's digits; the character column takes karven's own bytes
// when the clipboard still holds them, otherwise the text up to its first
// NUL in code page 932 (a character without a form there becomes "?").
// Nothing when the clipboard holds no text.
std::optional<std::vector<std::uint8_t>> clipboardBytesForPaste(bool hexColumn);

}  // namespace karven
