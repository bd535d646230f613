/*
 * Connects copy and paste to the platform clipboard. Copy puts the selected bytes there as
 * hexadecimal text, or as character text together with the raw bytes, or as a text image of a
 * range that is written only when it is pasted. Paste turns the clipboard contents back into bytes
 * for the caret's column. Allocation failures are caught and reported as false, or as no bytes.
 */
#include "commands/clipboard_commands.h"

#include <memory>
#include <new>
#include <string>

#include "base/cp932.h"
#include "commands/clipboard_text.h"
#include "platform/clipboard.h"

namespace karven {

bool copyToClipboard(std::span<const std::uint8_t> selected, bool hexColumn) {
    try {
        if (hexColumn) {
            platform::ClipboardText text;
            // Room for two hex characters per byte is reserved first; when it cannot be had the
            // clipboard is left as it was.
            if (!text.reserve(2 * selected.size())) return false;
            writeHexClipboardText(selected,
                                  [&text](std::string_view piece) { text.append(piece); });
            platform::setClipboardText(std::move(text));
            return true;
        }
        const std::string_view text = characterColumnText(selected);
        // Puts both the UTF-8 text (empty without a code page 932 converter) and the raw bytes
        // there; a paste into the character column takes the bytes back.
        platform::setClipboardTextAndBytes(shiftJisToUtf8(text).value_or(std::string()), selected);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool copyImageToClipboard(std::span<const std::uint8_t> data, ByteRange range, bool whole,
                          int bytesPerLine, bool kanji) {
    // The glyph table is built once, on the first image copy; without a converter the options
    // carry a null table.
    static const std::optional<TerminalGlyphs> glyphs = shiftJisTerminalGlyphs();
    // A whole copy takes every byte, whatever range was passed.
    if (whole) range = {0, data.size()};
    const ImageCopyOptions options{
        .bytesPerLine = bytesPerLine, .kanji = kanji, .glyphs = glyphs ? &*glyphs : nullptr};
    const std::optional<ImageCopyRange> checked =
        imageCopyRange(data, range.first, range.count, options);
    if (!checked) return false;
    try {
        // The text is made when it is first pasted, from a copy of the bytes
        // as they are now: later edits do not reach the clipboard.
        auto held = std::make_shared<const std::vector<std::uint8_t>>(checked->bytes.begin(),
                                                                      checked->bytes.end());
        ImageCopyRange copy = *checked;
        // The copy's span now points at the shared vector; the lambda keeps that vector alive, so
        // the span stays valid until the text is made.
        copy.bytes = *held;
        return platform::setClipboardTextOnRequest(
            imageCopyTextCapacity(range.count, options),
            [held, copy, options](platform::ClipboardText& text) {
                try {
                    writeImageCopyText(copy, options,
                                       [&text](std::string_view piece) { text.append(piece); });
                } catch (const std::bad_alloc&) {
                    return false;
                }
                return true;
            });
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::optional<std::vector<std::uint8_t>> clipboardBytesForPaste(bool hexColumn) {
    const platform::ClipboardContents contents = platform::readClipboard();
    // The character column prefers the raw bytes that a copy stored; the hex column always parses
    // text.
    if (!hexColumn && contents.bytes) {
        return std::vector<std::uint8_t>(contents.bytes->begin(), contents.bytes->end());
    }
    if (!contents.text) return std::nullopt;
    const std::string_view all = *contents.text;
    // The text ends at its first NUL, if it has one.
    const std::string_view text = all.substr(0, all.find('\0'));
    if (hexColumn) return parseHexClipboardText(text);
    // A character with no code page 932 form is pasted as "?".
    const std::string bytes = toCodePage932(text);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace karven
