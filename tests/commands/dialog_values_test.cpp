/*
 * Tests the pure helpers behind the command dialogs. Hex edit text becomes a number, the
 * display-bytes edit becomes a count that falls back to 16 when empty, colour edits switch a
 * colour off, set it or keep it, and the button that closed the find dialog picks the follow-up
 * search.
 */
#include "commands/dialog_values.h"

#include <gtest/gtest.h>

namespace karven {
namespace {

TEST(DialogValues, HexFieldReadsTwoCharactersAsPercent3x) {
    struct Case {
        std::string_view edit;
        std::optional<std::uint32_t> value;
    };
    // Reading stops at the first non-hex character and never goes past two characters, so "123"
    // gives 0x12 and "5Z" gives 5. A leading blank is skipped and a sign is accepted, so "-1"
    // wraps to 0xFFFFFFFF.
    const Case cases[] = {
        {"20", 0x20},
        {"3", 3},
        {"41", 0x41},
        {"fF", 0xFF},
        {" 5", 5},
        {"5Z", 5},
        {"123", 0x12},
        {"0x", 0},
        {"", std::nullopt},
        {"ZZ", std::nullopt},
        {"  ", std::nullopt},
        {"-", std::nullopt},
        {"-1", 0xFFFFFFFFu},
        {"+7", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(readHexField(c.edit), c.value) << c.edit;
}

TEST(DialogValues, DisplayBytesAndColours) {
    EXPECT_EQ(displayBytesFromEdit("20", 16), 32);
    EXPECT_EQ(displayBytesFromEdit("3", 16), 3);    // the frame drops it
    EXPECT_EQ(displayBytesFromEdit("41", 16), 65);  // likewise
    EXPECT_EQ(displayBytesFromEdit("", 16), 16);
    EXPECT_EQ(twoHexDigits(16), "10");

    struct Case {
        std::string_view edit;
        std::int32_t current, expected;
    };
    // A value that parses but is no byte, such as -5, keeps the current colour. "0a" gives 0x0A
    // even when the colour was off (-1).
    const Case colours[] = {
        {"", 0x41, -1},     {" 7", 0x41, -1},  // empty or a leading blank: off
        {"ZZ", 0x41, 0x41}, {"0a", -1, 0x0A},
        {"ff", 3, 0xFF},    {"-5", 0x41, 0x41},  // no byte value: kept
    };
    for (const Case& c : colours)
        EXPECT_EQ(colourFromEdit(c.edit, c.current), c.expected) << c.edit;
    EXPECT_EQ(colourEditText(-1), "");
    EXPECT_EQ(colourEditText(0x0A), "0A");
}

TEST(DialogValues, FindFollowUp) {
    using enum FindDialogEnd;
    using enum FindFollowUp;
    struct Case {
        FindDialogEnd end;
        std::string_view text;
        FindFollowUp expected;
    };
    // Backward with empty text still gives FindBack, while Forward with empty text gives None, so
    // only the backward search shows a box for it.
    const Case cases[] = {
        {Forward, "41", FindNext}, {Forward, "", None}, {Backward, "41", FindBack},
        {Backward, "", FindBack},  // the search itself says "Nothing strings"
        {Cancelled, "41", None},   {Closed, "", None},
    };
    for (const Case& c : cases) EXPECT_EQ(findFollowUp(c.end, c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace karven
