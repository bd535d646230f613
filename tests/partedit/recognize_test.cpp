/*
 * Tests RecognizePart, which goes through the definitions in order and returns the first one whose
 * key matches at the caret plus keyPosition. It reads the block length from a little-endian size
 * field at the caret plus sizePosition, sizeType bytes wide, and adds sizeOffset. If the key is
 * out of range or there is no match, the result is NoMatch with definition -1. A definition whose
 * size field cannot be read is skipped, but a block that runs past the data stops the search with
 * PastTheEnd. headerFieldText formats one HeaderField as "name:value", and headerFieldLines walks
 * a definition's linked field list.
 */
#include "partedit/recognize.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace karven {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the name and key with strcpy into the definition's character arrays, so every literal
// passed here has to fit them.
PartEditDef definition(const char* name, const char* key, int keyPosition, int sizePosition,
                       int sizeType, int sizeOffset) {
    PartEditDef def;
    std::strcpy(def.name, name);
    std::strcpy(def.key, key);
    def.keyPosition = keyPosition;
    def.sizePosition = sizePosition;
    def.sizeType = sizeType;
    def.sizeOffset = sizeOffset;
    return def;
}

// A bitmap-like block: "BM" at +0, 32-bit size at +2; a block keyed "BM" at
// +2 with a 16-bit size at +0 plus 0EH; and a catch-all with an empty key.
const PartEditDef kBitmap = definition("BITMAP", "BM", 0, 2, 4, 0);
// Identical to kBitmap except for its name, so a case can show that order alone decides between
// two matching definitions.
const PartEditDef kBitmapAgain = definition("SECOND", "BM", 0, 2, 4, 0);
// With the data below: bytes 00 01 at the caret read 0x0100, plus 0x0E gives 0x10E, which is
// exactly the length of the buffer.
const PartEditDef kShifted = definition("SHIFTED", "BM", 2, 0, 2, 0x0E);
// An empty key matches at any caret without reading any bytes.
const PartEditDef kAnything = definition("ANY", "", 0, 0, 2, 0);
// The key is read 2 bytes before the caret; at caret 0 that falls before the start of the data.
const PartEditDef kNegativeKey = definition("BEFORE", "MZ", -2, 0, 2, 0);

struct RecognizeCase {
    const char* name;
    Bytes data;
    std::uint32_t caret;
    std::vector<PartEditDef> defs;
    PartError error;
    // The index of the expected definition, -1 when none matches; the length is 0 unless the match
    // succeeds.
    int definition;
    std::uint32_t length;
};

TEST(RecognizePart, Table) {
    Bytes shifted(0x10E, 0);
    shifted[0] = 0x00, shifted[1] = 0x01, shifted[2] = 'B', shifted[3] = 'M';
    // With the caret at 1: "BM" at bytes 1..2 and the 32-bit size 7 at bytes 3..6 give a block of
    // 1..7, which fits the 10 bytes.
    Bytes bitmap = {'x', 'B', 'M', 7, 0, 0, 0, 1, 2, 3};
    // The "one byte too long" case fails with definition 0 even though kAnything would match, so
    // an overlong block ends the search. In the negative-length case, 2 plus -3 gives -1.
    const RecognizeCase cases[] = {
        {"two keys agree: the first wins",
         bitmap,
         1,
         {kBitmap, kBitmapAgain},
         PartError::None,
         0,
         7},
        {"key at keyPosition 2, 16-bit size 0100H plus 0EH",
         shifted,
         0,
         {kBitmap, kShifted},
         PartError::None,
         1,
         0x10E},
        {"case matters", {'b', 'm', 4, 0, 0, 0}, 0, {kBitmap}, PartError::NoMatch, -1, 0},
        {"nothing agrees", {'M', 'Z', 4, 0}, 0, {kBitmap, kShifted}, PartError::NoMatch, -1, 0},
        {"empty key agrees at once", {5, 0, 1, 2, 3, 4, 5}, 0, {kAnything}, PartError::None, 0, 5},
        {"key reaches past the end", {'x', 'B'}, 1, {kBitmap}, PartError::NoMatch, -1, 0},
        {"key before the start", {'M', 'Z', 2, 0}, 0, {kNegativeKey}, PartError::NoMatch, -1, 0},
        {"size field past the end: the next definition",
         {'B', 'M', 2, 0, 0},
         0,
         {kBitmap, definition("SMALL", "", 0, 2, 2, 0)},
         PartError::None,
         1,
         2},
        {"caret at the end", {'B', 'M'}, 2, {kBitmap, kShifted}, PartError::NoMatch, -1, 0},
        {"block one byte too long",
         {'B', 'M', 7, 0, 0, 0},
         0,
         {kBitmap, kAnything},
         PartError::PastTheEnd,
         0,
         0},
        {"size is unsigned, not negative",
         {'B', 'M', 0xFF, 0xFF, 0xFF, 0xFF},
         0,
         {kBitmap},
         PartError::PastTheEnd,
         0,
         0},
        {"offset makes the length negative",
         {2, 0},
         0,
         {definition("NEG", "", 0, 0, 2, -3)},
         PartError::PastTheEnd,
         0,
         0},
        {"block up to the end exactly",
         {'B', 'M', 6, 0, 0, 0},
         0,
         {kBitmap},
         PartError::None,
         0,
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PartMatch match = RecognizePart(c.data, c.caret, c.defs);
        EXPECT_EQ(match.error, c.error);
        EXPECT_EQ(match.definition, c.definition);
        EXPECT_EQ(match.length, c.length);
    }
}

TEST(RecognizePart, BlockPastTheEndTellsWhereItWouldEnd) {
    // The size bytes 00 00 01 00, read little-endian, give 0x10000.
    const Bytes data = {'x', 'B', 'M', 0x00, 0x00, 0x01, 0x00};
    const PartMatch match = RecognizePart(data, 1, std::span(&kBitmap, 1));
    EXPECT_EQ(match.error, PartError::PastTheEnd);
    // wantedEnd is the caret plus the length, 1 + 0x10000, far past the 7-byte data.
    EXPECT_EQ(match.wantedEnd, 1 + 0x10000);
}

struct FieldCase {
    const char* name;
    HeaderField field;
    std::string expected;
};

TEST(HeaderFieldText, Table) {
    // Tracing the fields: 16 bits at 0 read 3, 32 bits at 2 read 0xFFFFFFFF, and the byte at 6 is
    // 0x42, printed as 66.
    const Bytes data = {0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x42};
    ValueName later{3, "later", nullptr};
    // Value names are chained through the third member and tried in order, so "three" is chosen
    // before "later".
    ValueName three{3, "three", &later};
    ValueName minusOne{-1, "all ones", nullptr};
    // The stored -1 equals the 32-bit all-ones value but not the byte 0xFF, which prints as 255.
    ValueName byteMinusOne{-1, "not a byte", nullptr};
    // Each field gives a name, an offset from the caret, a width in bytes, the next field and the
    // value names. Widths 1, 2 and 4 are read; widths 0 and 3 print "?", and an out-of-range field
    // prints "-".
    const FieldCase cases[] = {
        {"value name", {"Kind", 0, 2, nullptr, &three}, "Kind:three"},
        {"plain value", {"Kind", 0, 2, nullptr, nullptr}, "Kind:3"},
        {"byte", {"B", 6, 1, nullptr, nullptr}, "B:66"},
        {"32 bits unsigned", {"D", 2, 4, nullptr, nullptr}, "D:4294967295"},
        {"value name -1 matches all ones", {"D", 2, 4, nullptr, &minusOne}, "D:all ones"},
        {"value name -1 is not byte FF", {"B", 2, 1, nullptr, &byteMinusOne}, "B:255"},
        {"field past the end", {"Far", 5, 4, nullptr, nullptr}, "Far:-"},
        {"field before the start", {"Back", -1, 1, nullptr, nullptr}, "Back:-"},
        {"no width letter", {"None", 0, 0, nullptr, nullptr}, "None:?"},
        {"width 3", {"Three", 0, 3, nullptr, nullptr}, "Three:?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(headerFieldText(data, 0, c.field), c.expected);
    }
}

TEST(HeaderFieldText, LinesFollowTheListFromTheFirstShown) {
    const Bytes data = {1, 2, 3};
    // Fields are linked through the fourth member, from first to third.
    HeaderField third{"C", 2, 1, nullptr, nullptr};
    HeaderField second{"B", 1, 1, &third, nullptr};
    HeaderField first{"A", 0, 1, &second, nullptr};
    PartEditDef def;
    def.fields = &first;
    EXPECT_EQ(headerFieldLines(data, 0, def), (std::vector<std::string>{"A:1", "B:2", "C:3"}));
    // The last argument starts the list at the field with index 2. Its offset 2 plus caret 1 gives
    // byte 3, past the 3 bytes, so it prints "-".
    EXPECT_EQ(headerFieldLines(data, 1, def, 2), (std::vector<std::string>{"C:-"}));
}

}  // namespace
}  // namespace karven
