#include "commands/clipboard_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "view/format.h"

namespace karven {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ClipboardText, HexTextAndBack) {
    EXPECT_EQ(hexClipboardText(Bytes{0x00, 0x41, 0xFF}), "0041FF");
    EXPECT_EQ(hexClipboardText(Bytes{}), "");
    const struct {
        const char* text;
        Bytes bytes;
    } cases[] = {
        {"41424", {0x41, 0x42}},  // an unpaired last digit is dropped
        {"41 42", {0x41}},        // reading stops at the blank
        {"4g", {}},
        {"", {}},
        {"0041ff", {0x00, 0x41, 0xFF}},
        {"aBcD\n", {0xAB, 0xCD}},
        {"4\x31", {0x41}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseHexClipboardText(c.text), c.bytes);
    }
    Bytes all(3 << 20);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i * 7);
    std::string pieces;
    writeHexClipboardText(all, [&pieces](std::string_view piece) { pieces += piece; });
    EXPECT_EQ(pieces, hexClipboardText(all));
    EXPECT_EQ(parseHexClipboardText(pieces), all);
}

TEST(ClipboardText, CharacterColumnTextEndsAtTheFirstNul) {
    EXPECT_EQ(characterColumnText(Bytes{0x00, 0x41, 0xFF}), "");
    EXPECT_EQ(characterColumnText(Bytes{0x41, 0x82, 0xA0, 0x00, 0x42}), "A\x82\xA0");
    EXPECT_EQ(characterColumnText(Bytes{0x41, 0x42}), "AB");
    EXPECT_EQ(characterColumnText(Bytes{}), "");
}

std::string imageCopy(const Bytes& data, std::size_t start, std::size_t count,
                      const ImageCopyOptions& options) {
    std::string text;
    const bool ok = writeImageCopyText(data, start, count, options,
                                       [&text](std::string_view piece) { text += piece; });
    EXPECT_TRUE(ok);
    return text;
}

// Built line by line from FormatDumpLine over the whole data.
std::string referenceImage(const Bytes& data, std::size_t start, std::size_t end, int n,
                           bool kanji) {
    std::string text = FormatColumnHeader(n) + " \n";
    for (std::size_t pos = start; pos < end; pos = (pos / n + 1) * n)
        text += FormatDumpLine(data, pos, end, n, kanji) + " \n";
    return text;
}

TEST(ClipboardText, ImageCopyOfARange) {
    Bytes data(0x40);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(0x30 + i);
    // 12H to 25H: the lines 10H and 20H at 16 bytes per line, 10H, 18H and
    // 20H at 8; the cells outside the range are blank.
    const std::string at16 = imageCopy(data, 0x12, 0x14, {.bytesPerLine = 16});
    EXPECT_EQ(at16, FormatColumnHeader(16) + " \n" +
                        "00000010 :       42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F   "
                        "BCDEFGHIJKLMNO   \n"
                        "00000020 : 50 51 52 53 54 55                               "
                        "PQRSTU             \n");
    const std::string at8 = imageCopy(data, 0x12, 0x14, {.bytesPerLine = 8});
    EXPECT_EQ(at8, referenceImage(data, 0x12, 0x26, 8, false));
    EXPECT_EQ(std::count(at8.begin(), at8.end(), '\n'), 4);
    EXPECT_NE(at8.find("\n00000018 : "), std::string::npos);
    // Every line is the line text, a blank and LF.
    for (std::size_t pos = 0, next; (next = at8.find('\n', pos)) != std::string::npos;
         pos = next + 1)
        EXPECT_EQ(next - pos, dumpLineLength(8) + 1);

    EXPECT_EQ(imageCopy({}, 0, 0, {}), FormatColumnHeader(16) + " \n");
    EXPECT_EQ(imageCopy(data, 0, data.size(), {}), referenceImage(data, 0, data.size(), 16, false));

    std::string unused;
    auto sink = [&unused](std::string_view piece) { unused += piece; };
    EXPECT_FALSE(writeImageCopyText(data, 0x30, 0x11, {}, sink));
    EXPECT_FALSE(writeImageCopyText(data, 0x41, 0, {}, sink));
    EXPECT_FALSE(writeImageCopyText(data, 0, 1, {.bytesPerLine = 3}, sink));
    EXPECT_EQ(unused, "");
}

// Ranges of every kind of start over data rich in lead bytes, Kanji display
// on and off: the text equals the line-by-line reference, also when the
// range is long enough to be handed on in several pieces.
TEST(ClipboardText, ImageCopyMatchesTheDumpLines) {
    std::mt19937 rng(7);
    const std::uint8_t pool[] = {0x81, 0x82, 0xA0, 0xE0, 0x41, 0x00, 0xFC, 0x40};
    Bytes data(700000);
    for (auto& b : data) b = pool[rng() % std::size(pool)];
    for (int n : {4, 16, 61}) {
        for (bool kanji : {false, true}) {
            for (int trial = 0; trial < 20; ++trial) {
                const std::size_t start = rng() % 3000;
                const std::size_t count = trial == 0 ? data.size() - start : rng() % 2000;
                SCOPED_TRACE(testing::Message()
                             << n << " " << kanji << " " << start << "+" << count);
                ASSERT_EQ(imageCopy(data, start, count, {.bytesPerLine = n, .kanji = kanji}),
                          referenceImage(data, start, start + count, n, kanji));
            }
        }
    }
}

TEST(ClipboardText, ImageCopyDecodesTheCharacterColumn) {
    TerminalGlyphs glyphs;
    glyphs.setPair(0x82, 0xA0, "\xE3\x81\x82");  // HIRAGANA LETTER A
    glyphs.setSingle(0xB1, "\xEF\xBD\xB1");      // HALFWIDTH KATAKANA LETTER A
    const Bytes data{0x41, 0x82, 0xA0, 0xB1, 0x00};
    const std::string text = imageCopy(data, 0, data.size(), {.kanji = true, .glyphs = &glyphs});
    EXPECT_NE(text.find(" : 41 82 A0 B1 00"), std::string::npos);
    EXPECT_NE(text.find("A\xE3\x81\x82\xEF\xBD\xB1. "), std::string::npos);
    // Kanji display off: the lead byte shows as ".", its trail byte alone.
    const std::string off = imageCopy(data, 0, data.size(), {.glyphs = &glyphs});
    EXPECT_NE(off.find("A..\xEF\xBD\xB1. "), std::string::npos);
    EXPECT_LE(text.size(), imageCopyTextCapacity(data.size(), {.glyphs = &glyphs}));
}

}  // namespace
}  // namespace karven
