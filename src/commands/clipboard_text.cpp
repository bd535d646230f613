/*
 * Turns bytes into the texts the clipboard commands exchange: hexadecimal digits and their reading
 * back, the character column's text cut at the first NUL, and the dump text of an image copy.
 * Large texts go to a TextSink in pieces rather than as one string. imageCopyRange checks a range
 * and captures what the dump needs of the bytes before it, and writeImageCopyText formats that
 * checked range through a DumpStream. The bool overload joins the two, so nothing reaches the sink
 * when the check fails.
 */
#include "commands/clipboard_text.h"

#include <algorithm>
#include <cstring>

#include "view/format.h"
#include "view/hex_digit.h"

namespace karven {

std::string hexClipboardText(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // The string is sized to exactly two characters per byte and filled in place through `out`.
    std::string text(2 * bytes.size(), '\0');
    char* out = text.data();
    for (const std::uint8_t b : bytes) {
        *out++ = kDigits[b >> 4];
        *out++ = kDigits[b & 15];
    }
    return text;
}

void writeHexClipboardText(std::span<const std::uint8_t> bytes, const TextSink& sink) {
    // 2^19 bytes give 2^20 characters per piece, and the last piece takes the remainder. With no
    // bytes the loop does not run and the sink is never called.
    constexpr std::size_t kPiece = std::size_t(1) << 19;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece)
        sink(hexClipboardText(bytes.subspan(at, std::min(kPiece, bytes.size() - at))));
}

std::vector<std::uint8_t> parseHexClipboardText(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    // `i + 1 < size` keeps every read inside a full pair, so an odd last digit is never looked at.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int high = HexDigitValue(text[i]);
        const int low = HexDigitValue(text[i + 1]);
        // Reading stops at the first pair holding a non-digit, and the bytes read before it are
        // kept.
        if (high < 0 || low < 0) break;
        bytes.push_back(static_cast<std::uint8_t>(16 * high + low));
    }
    return bytes;
}

std::string_view characterColumnText(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    const auto* begin = reinterpret_cast<const char*>(bytes.data());
    // memchr searches the whole span; with no NUL the text is every byte.
    const void* nul = std::memchr(begin, 0, bytes.size());
    const std::size_t size =
        nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - begin) : bytes.size();
    return {begin, size};
}

namespace {
constexpr std::size_t kPieceBytes = std::size_t(1) << 18;  // ~1 MiB of text each
// The most a character cell can take as UTF-8 (a pair's glyph is at most 4
// bytes for two cells, a single cell's at most 3).
constexpr std::size_t kMaxCellBytes = 3;
}  // namespace

std::size_t imageCopyTextCapacity(std::size_t count, const ImageCopyOptions& options) {
    const auto n = static_cast<std::size_t>(options.bytesPerLine);
    // Each line is the dump line plus 2, plus, with glyphs, (kMaxCellBytes - 1) extra bytes for
    // each of n + 1 cells. For example, 16 bytes per line with glyphs adds 2 * 17 = 34.
    const std::size_t lineBytes = dumpLineLength(options.bytesPerLine) + 2 +
                                  (options.glyphs ? (kMaxCellBytes - 1) * (n + 1) : 0);
    // A range of `count` bytes starting mid-line spans at most count / n + 2 lines; one more
    // covers the header. An empty range reserves 3 lines.
    return (count / n + 3) * lineBytes;
}

std::optional<ImageCopyRange> imageCopyRange(std::span<const std::uint8_t> data, std::size_t start,
                                             std::size_t count, const ImageCopyOptions& options) {
    // `start > size` is tested before `size - start` so the subtraction cannot wrap.
    if (!isValidBytesPerLine(options.bytesPerLine) || start > data.size() ||
        count > data.size() - start || start + count > kMaxDumpBytes)
        return std::nullopt;
    return ImageCopyRange{.bytes = data.subspan(start, count),
                          .firstAddress = start,
                          .continuesPair = options.kanji && continuesDoubleByte(data, start)};
}

void writeImageCopyText(const ImageCopyRange& range, const ImageCopyOptions& options,
                        const TextSink& sink) {
    DumpOptions dump;
    dump.bytesPerLine = options.bytesPerLine;
    dump.kanji = options.kanji;
    dump.glyphs = options.glyphs;
    dump.firstAddress = range.firstAddress;
    dump.continuesPair = range.continuesPair;

    DumpStream stream(dump);
    DumpText text;
    const auto bytes = range.bytes;
    // Each piece is fed, handed on and then cleared, so at most one piece's text is held at a
    // time. An empty range skips the loop, and only what finish writes reaches the sink.
    for (std::size_t at = 0; at < bytes.size(); at += kPieceBytes) {
        stream.feed(bytes.subspan(at, std::min(kPieceBytes, bytes.size() - at)), text);
        sink(text.view());
        text.clear();
    }
    // finish writes whatever the fed pieces left unfinished, and that goes to the sink last.
    stream.finish(text);
    sink(text.view());
}

bool writeImageCopyText(std::span<const std::uint8_t> data, std::size_t start, std::size_t count,
                        const ImageCopyOptions& options, const TextSink& sink) {
    const std::optional<ImageCopyRange> range = imageCopyRange(data, start, count, options);
    if (!range) return false;
    writeImageCopyText(*range, options, sink);
    return true;
}

}  // namespace karven
