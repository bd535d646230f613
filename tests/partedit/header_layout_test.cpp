/*
 * Checks the pure arithmetic of the header-information view: button boxes from character metrics,
 * whether the field list needs a scroll bar, and how field scrolling is clamped. With a character
 * height of 16, one line is 16 + 5 = 21 pixels.
 */
#include "partedit/header_layout.h"

#include <gtest/gtest.h>

namespace karven {
namespace {

TEST(HeaderLayout, ButtonsStandInOneRowFromTheCharacterMetrics) {
    const HeaderButtons buttons = headerButtons(16, 8);
    // The save button starts at 56, where the editor button ends, so the third value acts as a
    // width. The back button leaves a gap of 8 after 56 + 72 = 128.
    EXPECT_EQ(buttons.editor, (Box{0, 21, 56, 32}));
    EXPECT_EQ(buttons.savePart, (Box{56, 21, 72, 32}));
    EXPECT_EQ(buttons.back, (Box{136, 21, 24, 32}));
}

TEST(HeaderLayout, ScrollBarOnlyWhenTheFieldsOverflow) {
    struct Case {
        int clientHeight, fieldCount;
        bool scrollBar;
    } const cases[] = {
        {(10 + 3) * 21, 10, false},  // exactly fits
        {(10 + 3) * 21 - 1, 10, true},
        {0, 0, true},
        {100, 0, false},
    };
    for (const auto& c : cases) {
        const HeaderPage page = headerPage(16, 300, c.clientHeight, c.fieldCount, 12);
        EXPECT_EQ(page.firstLineY, 63);
        EXPECT_EQ(page.lineStep, 21);
        EXPECT_EQ(page.scrollBar, c.scrollBar) << c.clientHeight << " " << c.fieldCount;
    }
    // The bar sits at the right edge: 300 − 12 = 288. It starts at the first field line and fills
    // the rest of the height: 200 − 63 = 137.
    EXPECT_EQ(headerPage(16, 300, 200, 10, 12).scrollBox, (Box{288, 63, 12, 137}));
}

// With five fields the result stays within 0..4. Page down from 3 stops at 4, a thumb at 9 is
// clamped to 4, Other keeps the position, and an empty list always gives 0.
TEST(HeaderLayout, ScrollingStopsAtTheFirstAndLastField) {
    struct Case {
        FieldScroll request;
        int thumb, from, count, to;
    } const cases[] = {
        {FieldScroll::LineDown, 0, 0, 5, 1}, {FieldScroll::PageDown, 0, 3, 5, 4},
        {FieldScroll::LineDown, 0, 4, 5, 4}, {FieldScroll::LineUp, 0, 4, 5, 3},
        {FieldScroll::PageUp, 0, 0, 5, 0},   {FieldScroll::Thumb, 2, 4, 5, 2},
        {FieldScroll::Thumb, 9, 0, 5, 4},    {FieldScroll::Other, 3, 1, 5, 1},
        {FieldScroll::LineDown, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scrollFieldList(c.request, c.thumb, c.from, c.count), c.to)
            << int(c.request) << " from " << c.from;
    }
}

}  // namespace
}  // namespace karven
