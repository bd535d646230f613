// Pure geometry of the dump view: layout numbers, the vertical scale, the
// content of one row, the caret's cells and the mouse hit test.
#include "view/geometry.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace karven {
namespace {

// A 300-pixel-high window whose width leaves exactly dataWidth pixels beside the 17-pixel vertical
// bar, with 8 x 14 character cells, 16 bytes per line and a 1000-byte file.
LayoutInput layoutFor(int dataWidth, std::int32_t firstColumn = 0) {
    LayoutInput in;
    in.vScrollWidth = 17;
    in.hScrollHeight = 15;
    in.width = dataWidth + in.vScrollWidth;  // W - sbw = dataWidth
    in.height = 300;
    in.cw = 8;
    in.h = 14;
    in.bytesPerLine = 16;
    in.fileSize = 1000;
    in.firstColumn = firstColumn;
    return in;
}

// The horizontal bar appears exactly when the data width falls below the line's 616 pixels: 616
// fits, 615 does not. hScrollMax grows as the width shrinks, as the listed cases give it.
TEST(Layout, HorizontalBarAppearsWhenALineDoesNotFit) {
    struct Case {
        int dataWidth;
        int hb;
        std::int32_t hScrollMax;
    };
    // A 16-byte line is (64 + 13) * 8 = 616 pixels wide.
    for (const Case& c : {Case{700, 0, 0}, Case{616, 0, 0}, Case{615, 15, 1}, Case{600, 15, 3},
                          Case{100, 15, 65}}) {
        const LayoutResult out = computeLayout(layoutFor(c.dataWidth));
        EXPECT_EQ(out.hScrollBarHeight, c.hb) << c.dataWidth;
        EXPECT_EQ(out.hScrollMax, c.hScrollMax) << c.dataWidth;
    }
}

TEST(Layout, PanesAndBarsWithAndWithoutHorizontalBar) {
    // When the line fits, the first 14-pixel row is the header, so the vertical bar and the data
    // pane start at y 14 and are 300 - 14 = 286 high. The data pane starts after the 11-column
    // address field, 11 * 8 = 88, and is 616 - 88 = 528 wide. vScrollMax is 1000 / 16 = 62 lines.
    const LayoutResult fits = computeLayout(layoutFor(616));
    EXPECT_EQ(fits.vScroll, (Box{616, 14, 17, 286}));
    EXPECT_EQ(fits.hScroll, (Box{0, 0, 0, 0}));
    EXPECT_EQ(fits.addressPane, (Box{0, 0, 616, 300}));
    EXPECT_EQ(fits.dataPane, (Box{88, 14, 528, 286}));
    EXPECT_EQ(fits.vScrollMax, 1000 / 16);

    // A narrower window takes 15 pixels at the bottom for the horizontal bar, which sits at y 285
    // under the data pane only; the vertical bar and the data pane lose those 15 pixels, 286 - 15
    // = 271.
    const LayoutResult narrow = computeLayout(layoutFor(600));
    EXPECT_EQ(narrow.vScroll, (Box{600, 14, 17, 271}));
    EXPECT_EQ(narrow.hScroll, (Box{88, 285, 512, 15}));
    EXPECT_EQ(narrow.addressPane, (Box{0, 0, 600, 285}));
    EXPECT_EQ(narrow.dataPane, (Box{88, 14, 512, 271}));
}

// firstColumn is held within 0..hScrollMax: 10 drops to 3 at width 600, and at 616 the maximum is
// 0.
TEST(Layout, FirstColumnFollowsTheWidth) {
    EXPECT_EQ(computeLayout(layoutFor(600, 10)).firstColumn, 3);  // pulled back to hScrollMax
    EXPECT_EQ(computeLayout(layoutFor(600, 2)).firstColumn, 2);
    EXPECT_EQ(computeLayout(layoutFor(616, 2)).firstColumn, 0);  // the line fits again
}

// Width 5 is less than the 17-pixel bar and height 3 less than a header row, yet every box must
// come out with non-negative sizes.
TEST(Layout, TinyWindowGetsNoNegativeSizes) {
    LayoutInput in = layoutFor(0);
    in.width = 5;
    in.height = 3;
    const LayoutResult out = computeLayout(in);
    for (const Box& b : {out.vScroll, out.hScroll, out.addressPane, out.dataPane}) {
        EXPECT_GE(b.width, 0);
        EXPECT_GE(b.height, 0);
    }
}

TEST(Layout, StandardSize) {
    // The standard window is wide enough for the whole line: 616 + 25 pixels at 16 bytes and 29 *
    // 8 + 25 at 4 bytes, 29 being 4 * 4 + 13 columns; the height is 17 rows of 14 pixels plus 30.
    const FrameMetrics frame{4, 5, 20, 17};
    EXPECT_EQ(standardWindowSize(16, 8, 14, frame), (Box{0, 0, 616 + 8 + 17, 10 + 20 + 17 * 14}));
    EXPECT_EQ(standardWindowSize(4, 8, 14, frame).width, 29 * 8 + 8 + 17);
}

// Below 524272 bytes the thumb is the top line itself: 524271 bytes give 524271 / 16 = 32766
// lines. From 524272 (16 * 32767) on, the scale is capped at 32767 and thumb positions stand for
// lines in proportion to the file size.
TEST(VerticalScale, PlainBelowTheThresholdScaledFromIt) {
    EXPECT_EQ(verticalScrollMax(524271 / 16, 524271), 32766);
    EXPECT_EQ(verticalThumb(1234, 524271), 1234);
    EXPECT_EQ(topLineFromThumb(1234, 524271), 1234);
    EXPECT_EQ(verticalScrollMax(524272 / 16, 524272), 32767);
    EXPECT_EQ(verticalScrollMax(2000000 / 16, 2000000), 32767);

    const std::uint32_t size = 1u << 30;  // 1 GiB, 16 bytes per line
    const std::int32_t lastLine = static_cast<std::int32_t>(size / 16);
    EXPECT_EQ(topLineFromThumb(32767, size), static_cast<std::int32_t>(32767.0 * size / 524272));
    EXPECT_EQ(verticalThumb(lastLine, size), 32767);
    // Half the last line, 33554432, maps to 16383.5, which comes out as thumb 16383.
    EXPECT_EQ(verticalThumb(lastLine / 2, size), 16383);
    EXPECT_EQ(verticalThumb(0, size), 0);
    // Fewer bytes per line put top lines beyond the scale: the thumb stays at its end.
    EXPECT_EQ(verticalThumb(static_cast<std::int32_t>(size / 4), size), 32767);
    // With 16 bytes per line the end of the scale is the last line.
    EXPECT_EQ(topLineFromThumb(32767, 524272), 32767);
}

std::vector<std::uint8_t> bytesOf(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// Relies on a default RowInput having no colours, marks or selection, as the first Row test
// checks; tests set those fields afterwards.
RowInput rowInput(std::span<const std::uint8_t> data, std::uint32_t fileSize,
                  std::uint32_t lineStart, int bytesPerLine) {
    RowInput in;
    in.data = data;
    in.fileSize = fileSize;
    in.lineStart = lineStart;
    in.bytesPerLine = bytesPerLine;
    return in;
}

// Text of the first overlay drawn in the given ink, or "(none)" when planRow produced none in that
// ink.
std::string overlayText(const RowPaint& row, Ink ink) {
    for (const Overlay& o : row.overlays)
        if (o.ink == ink) return o.text;
    return "(none)";
}

// At 4 bytes per line the 29-character dump line splits into an 11-character address and 18
// characters of data.
TEST(Row, AddressAndDataAreTheLineTextSplitAtEleven) {
    const auto data = bytesOf({0x41, 0x42, 0x43, 0x44, 0x45});
    RowInput in = rowInput(data, 5, 0, 4);
    const RowPaint row = planRow(in);
    EXPECT_EQ(row.address, "00000000 : ");
    EXPECT_EQ(row.data, "41 42 43 44 ABCD  ");
    EXPECT_TRUE(row.overlays.empty());
    EXPECT_TRUE(row.selectedColumns.empty());

    in.lineStart = 4;
    const RowPaint last = planRow(in);
    EXPECT_EQ(last.address, "00000004 : ");
    EXPECT_EQ(last.data, "45          E     ");
    in.lineStart = 8;  // beyond the data: blank, no address
    EXPECT_EQ(planRow(in).address, std::string(11, ' '));
    EXPECT_EQ(planRow(in).data, std::string(18, ' '));
}

// ByteColours gives a byte value for blue, red and green, -1 meaning off. Each overlay spans only
// the hex cells, 12 characters for 4 bytes, with the matching bytes' digits and blanks elsewhere.
// A byte matched by two colours is drawn only in the first of blue, red, green.
TEST(Row, ColourPriorityBlueRedGreen) {
    const auto data = bytesOf({0x00, 0x11, 0x22, 0x33});
    struct Case {
        ByteColours colours;
        std::string blue, red, green;
    };
    const Case cases[] = {
        {{0, 0, -1}, "00          ", "(none)", "(none)"},  // blue and red both 00: blue only
        {{0x11, 0x22, 0x33}, "   11       ", "      22    ", "         33 "},
        {{-1, 0x33, 0x33}, "(none)", "         33 ", "(none)"},
        {{-1, -1, 0x00}, "(none)", "(none)", "00          "},
        {{0x44, -1, -1}, "(none)", "(none)", "(none)"},  // set but matches nothing
    };
    for (const Case& c : cases) {
        RowInput in = rowInput(data, 4, 0, 4);
        in.colours = c.colours;
        const RowPaint row = planRow(in);
        EXPECT_EQ(overlayText(row, Ink::Blue), c.blue);
        EXPECT_EQ(overlayText(row, Ink::Red), c.red);
        EXPECT_EQ(overlayText(row, Ink::Green), c.green);
        for (std::size_t i = 1; i < row.overlays.size(); ++i)  // drawn blue, red, green
            EXPECT_LT(static_cast<int>(row.overlays[i - 1].ink),
                      static_cast<int>(row.overlays[i].ink));
    }
}

// Marks are up to ten byte positions with -1 for an empty slot; those inside the line are drawn in
// magenta over their hex cells. At lineStart 8 with 8 bytes per line, mark 9 is cell 1, hence
// three blanks before 09.
TEST(Row, MarksOnTheLineAreMagentaAfterTheColours) {
    std::vector<std::uint8_t> data(32);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
    using Marks = std::array<std::int32_t, 10>;
    struct Case {
        Marks marks;
        std::uint32_t lineStart;
        std::string magenta;
    };
    const Case cases[] = {
        {{2, 5, 9, -1, -1, -1, -1, -1, -1, -1}, 0, "      02       05 "},
        {{2, 5, 9, -1, -1, -1, -1, -1, -1, -1}, 8, "   09            "},
        {{1, 3, -1, -1, -1, -1, -1, -1, -1, -1}, 8, "(none)"},            // all before the line
        {{20, 30, -1, -1, -1, -1, -1, -1, -1, -1}, 0, "(none)"},          // all after it
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 15}, 8, "08                   0F"},  // no -1 slot
    };
    for (const Case& c : cases) {
        RowInput in = rowInput(data, 32, c.lineStart, 8);
        in.marks = c.marks;
        // Blue on 0x0F makes a colour overlay exist, so the check that magenta comes last tests
        // something; in the last case byte 15 is both blue and marked.
        in.colours.blue = 0x0F;
        const RowPaint row = planRow(in);
        std::string magenta = overlayText(row, Ink::Magenta);
        if (magenta != "(none)") {
            EXPECT_EQ(row.overlays.back().ink, Ink::Magenta);  // over the colours
            // Only as many characters as the expected text has are compared, so trailing blanks
            // need not be written out.
            magenta = magenta.substr(0, c.magenta.size());
        }
        EXPECT_EQ(magenta, c.magenta) << c.lineStart;
    }
}

// A document of 4 GiB less one byte, as untouched (zero) pages of memory.
class FourGigabytes {
  public:
    // One byte short of 2^32, the largest size a uint32 holds; for the last lines, lineStart +
    // bytesPerLine does not fit in 32 bits.
    static constexpr std::uint32_t kSize = 0xFFFFFFFFu;
    FourGigabytes() {
        // A private read-only anonymous mapping with no reserved backing: its pages are never
        // written, so they read as zero without 4 GiB being committed.
        void* p =
            ::mmap(nullptr, kSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        // On failure bytes_ stays null, data() is empty and the test using it skips.
        if (p != MAP_FAILED) bytes_ = static_cast<const std::uint8_t*>(p);
    }
    ~FourGigabytes() {
        // Only a successful mapping is unmapped, with the same length.
        if (bytes_) ::munmap(const_cast<std::uint8_t*>(bytes_), kSize);
    }
    std::span<const std::uint8_t> data() const { return {bytes_, bytes_ ? kSize : 0u}; }

  private:
    const std::uint8_t* bytes_ = nullptr;
};

// At 16 bytes per line the last line, from 0xFFFFFFF0, holds only 15 bytes, so a mark at
// 0xFFFFFFFE is cell 14 at column 42. at() stores positions as int32, so these marks are negative
// numbers, and the expected texts still show them.
TEST(Row, MarksOnTheLastLinesBelowFourGigabytes) {
    FourGigabytes file;
    if (file.data().empty()) GTEST_SKIP() << "no address space for 4 GiB";
    using Marks = std::array<std::int32_t, 10>;
    auto at = [](std::uint32_t position) { return static_cast<std::int32_t>(position); };
    struct Case {
        int bytesPerLine;
        std::uint32_t lineStart;
        Marks marks;
        std::string magenta;
    };
    // In the second case 0xFFFFFFF0 lies before the line and only 0xFFFFFFFC, cell 0, shows; in
    // the third, 64 cells make a 192-character overlay.
    const Case cases[] = {
        {16,
         0xFFFFFFF0u,
         {at(0xFFFFFFF1u), at(0xFFFFFFFEu), -1, -1, -1, -1, -1, -1, -1, -1},
         "   00                                     00    "},
        {4,
         0xFFFFFFFCu,
         {at(0xFFFFFFF0u), at(0xFFFFFFFCu), -1, -1, -1, -1, -1, -1, -1, -1},
         "00          "},
        {64,
         0xFFFFFFC0u,
         {at(0xFFFFFFC0u), -1, -1, -1, -1, -1, -1, -1, -1, -1},
         "00" + std::string(190, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytesPerLine);
        RowInput in = rowInput(file.data(), FourGigabytes::kSize, c.lineStart, c.bytesPerLine);
        in.marks = c.marks;
        EXPECT_EQ(overlayText(planRow(in), Ink::Magenta), c.magenta);
    }
}

// anchor and caret bound the selection with both ends included, in either order; equal ends select
// nothing. Panes 0 and 1 select 3-column hex cells at 3 * k, and pane 2 selects 1-column character
// cells after the 3 * 8 hex columns.
TEST(Row, SelectionCellsInTheCaretsColumn) {
    std::vector<std::uint8_t> data(20, 0x41);
    struct Case {
        std::uint32_t anchor, caret;
        int caretPane;
        std::uint32_t lineStart;
        std::vector<int> columns;
        int width;
    };
    const Case cases[] = {
        {2, 5, 0, 0, {6, 9, 12, 15}, 3},         {5, 2, 1, 0, {6, 9, 12, 15}, 3},
        {6, 9, 2, 0, {3 * 8 + 6, 3 * 8 + 7}, 1},  // character cells only
        {6, 9, 2, 8, {3 * 8 + 0, 3 * 8 + 1}, 1}, {3, 3, 0, 8, {}, 3},
        {0, 19, 0, 16, {0, 3, 6, 9}, 3},  // the last, partial line: only bytes
    };
    for (const Case& c : cases) {
        RowInput in = rowInput(data, 20, c.lineStart, 8);
        in.hasSelection = true;
        in.anchor = c.anchor;
        in.caret = c.caret;
        in.caretPane = c.caretPane;
        const RowPaint row = planRow(in);
        EXPECT_EQ(row.selectedColumns, c.columns) << c.anchor << "-" << c.caret;
        EXPECT_EQ(row.cellWidth, c.width);
    }
}

TEST(Caret, CellsByPane) {
    struct Case {
        std::uint32_t caret;
        std::int32_t topLine;
        int pane;
        std::int32_t firstColumn;
        CaretCell cell;
    };
    const Case cases[] = {
        {0x25, 1, 0, 0, {1, 15, 53, true}},
        {0x25, 1, 1, 0, {1, 16, 53, true}},
        {0x25, 1, 2, 0, {1, 53, 15, false}},
        {0x25, 1, 2, 5, {1, 48, 10, false}},
        {0x05, 1, 0, 0, {-1, 15, 53, true}},  // above the top line: negative
        {0x15, 3, 0, 0, {-2, 15, 53, true}},
        {0x20, 2, 0, 0, {0, 0, 48, true}},  // the end position of a 32-byte file
    };
    for (const Case& c : cases) {
        const CaretCell cell = caretCell(c.caret, c.topLine, 16, c.pane, c.firstColumn);
        EXPECT_EQ(cell.row, c.cell.row) << c.caret;
        EXPECT_EQ(cell.block, c.cell.block) << c.caret;
        EXPECT_EQ(cell.underline, c.cell.underline) << c.caret;
        EXPECT_EQ(cell.inHex, c.cell.inHex) << c.caret;
    }
}

// Uses cw 8, h 10 and an 80 x 30 data pane. A hex block needs two cells, so block 8 ends at (8 +
// 2) * 8 = 80 and is visible while block 9 is not; a character block needs one, (9 + 1) * 8 = 80.
// The horizontal test comes before the vertical one.
TEST(Caret, LocatorAndDrawer) {
    // Data pane of 10 cells by 3 rows at cw 8, h 10.
    struct Case {
        CaretCell cell;
        CaretPlace place;
        bool drawable;
    };
    const Case cases[] = {
        {{0, 0, 5, true}, CaretPlace::Visible, true},
        {{2, 8, 5, true}, CaretPlace::Visible, true},  // (8 + 2) * 8 = 80
        {{2, 9, 5, true}, CaretPlace::HorizontallyHidden, true},
        {{2, 9, 5, false}, CaretPlace::Visible, true},               // character cell needs one
        {{-1, -1, 5, true}, CaretPlace::HorizontallyHidden, false},  // horizontal first
        {{-1, 0, 5, true}, CaretPlace::VerticallyHidden, false},
        {{3, 0, 5, true}, CaretPlace::VerticallyHidden, true},  // 3 * 10 is not beyond 30
        {{4, 0, 5, true}, CaretPlace::VerticallyHidden, false},
        {{0, 11, 5, false}, CaretPlace::HorizontallyHidden, false},
    };
    // Row 3 starts at 3 * 10 = 30, on the pane's lower edge, and still counts as drawable; row 4
    // does not.
    for (const Case& c : cases) {
        EXPECT_EQ(locateCaretCell(c.cell, 8, 10, 80, 30), c.place)
            << c.cell.row << "," << c.cell.block;
        EXPECT_EQ(caretDrawable(c.cell, 8, 10, 80, 30), c.drawable)
            << c.cell.row << "," << c.cell.block;
    }
}

// The block's left edge is block * cw = 24 and the underline's is underline * cw = 400; each
// rectangle gives both corner coordinates inclusively.
TEST(Caret, ShapeIncludesBothEnds) {
    const CaretShape shape = caretShape({2, 3, 50, true}, 8, 14);
    EXPECT_EQ(shape.block, (PixelRect{24, 29, 33, 43}));
    EXPECT_EQ(shape.underline, (PixelRect{400, 41, 409, 42}));
}

// Arguments are x, y, cw 8, h 10, firstColumn, topLine, 16 bytes per line and fileSize. Each byte
// owns three columns, its trailing space included: x 88 + 24 is column 3, byte 1, and y 25 is row
// 1, so the caret is 16 + 1 = 17. Character cells start at column 48, and spare cells 64 and 65
// mean bytes 16 and 17; points past the data give fileSize - 1.
TEST(Mouse, HitTest) {
    // cw 8, h 10, 16 bytes per line; the data start at x = 88 and y = 10.
    struct Case {
        int x, y;
        std::int32_t firstColumn, topLine;
        std::uint32_t fileSize;
        std::uint32_t caret;
        int pane;
    };
    const Case cases[] = {
        {88, 10, 0, 0, 100, 0, 0},
        {88 + 8, 15, 0, 0, 100, 0, 0},       // second digit: the byte, high digit
        {88 + 2 * 8, 15, 0, 0, 100, 0, 0},   // the trailing space: still that byte
        {88 + 3 * 8, 25, 0, 0, 100, 17, 0},  // row 1
        {88 + 48 * 8, 15, 0, 0, 100, 0, 2},  // first character cell
        {88 + 63 * 8, 15, 0, 0, 100, 15, 2},
        {88 + 64 * 8, 15, 0, 0, 100, 16, 2},  // spare cells reach into the next line
        {88 + 65 * 8, 15, 0, 0, 100, 17, 2},
        {88 + 65 * 8, 15, 0, 0, 16, 15, 2},  // no next line: the last byte
        {88, 500, 0, 0, 100, 99, 0},         // below the data: the last byte
        {88, 5, 0, 3, 100, 32, 0},           // header row: the line above the top line
        {88, 5, 0, 0, 100, 0, 0},            // ... or line 0
        {88, -40, 0, 2, 100, 0, 0},          // far above: clamped to line 0
        {0, 15, 0, 0, 100, 99, 0},           // left of the first byte: the last byte
        {88, 15, 5, 0, 100, 1, 0},           // scrolled right by 5 columns
    };
    for (const Case& c : cases) {
        const MouseHit hit = hitTest(c.x, c.y, 8, 10, c.firstColumn, c.topLine, 16, c.fileSize);
        EXPECT_EQ(hit.caret, c.caret) << c.x << "," << c.y;
        EXPECT_EQ(hit.caretPane, c.pane) << c.x << "," << c.y;
    }
}

// The pane's x runs from 88 over 100 pixels and y over 50: x 87 lies left, 189 right, y -1 above
// and 51 below, while x 188 is still inside.
TEST(Mouse, EdgeScroll) {
    // Data pane 100 x 50 starting at x = 88.
    EXPECT_EQ(edgeScroll(100, 20, 8, 100, 50), (EdgeScroll{}));
    EXPECT_EQ(edgeScroll(87, 20, 8, 100, 50), (EdgeScroll{true, false, false, false}));
    EXPECT_EQ(edgeScroll(189, -1, 8, 100, 50), (EdgeScroll{false, true, true, false}));
    EXPECT_EQ(edgeScroll(188, 51, 8, 100, 50), (EdgeScroll{false, false, false, true}));
}

}  // namespace
}  // namespace karven
