// The dump in a real document window: layout, the pixels the repaint
// requests leave in the panes, the caret's exclusive-or and the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document.h"
#include "core/messages.h"
#include "document/lifecycle.h"
#include "platform/gui.h"
#include "platform/mdi.h"
#include "platform/paint.h"
#include "resources/menus.h"
#include "settings/settings.h"
#include "shell/mdi_child.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "support/editor_fixture.h"
#include "support/temp_dir.h"
#include "view/caret.h"
#include "view/geometry.h"
#include "view/view_context.h"

namespace karven {
namespace {

using platform::Color;

bool isInk(Color c, Color ink) {
    // Anti-aliased glyph edges mix the ink with the background; the core of
    // a stroke is the ink itself, within a small tolerance.
    auto near = [](int a, int b) { return a - b < 40 && b - a < 40; };
    return near(c.r, ink.r) && near(c.g, ink.g) && near(c.b, ink.b);
}

class DumpWindow : public test::EditorFixture {
  protected:
    void open(const std::vector<std::uint8_t>& bytes, int width = 900, int height = 400) {
        openBytes(bytes, width, height);
    }
    Color data(int x, int y) { return platform::windowPixel(record().hwndDataPane, x, y); }
    Color address(int x, int y) { return platform::windowPixel(record().hwndAddressPane, x, y); }

    // Whether any pixel of a data-pane cell range in row r has the ink.
    bool cellHasInk(int column, int cells, int row, Color ink) {
        for (int y = row * h; y < (row + 1) * h; ++y)
            for (int x = column * cw; x < (column + cells) * cw; ++x)
                if (isInk(data(x, y), ink)) return true;
        return false;
    }
    bool cellIsPlain(int column, int cells, int row, Color background) {
        for (int y = row * h; y < (row + 1) * h; ++y)
            for (int x = column * cw; x < (column + cells) * cw; ++x)
                if (!(data(x, y) == background)) return false;
        return true;
    }
};

TEST_F(DumpWindow, LayoutPlacesPanesAndBarsForTheClientArea) {
    open(std::vector<std::uint8_t>(1000, 0x41));
    for (int width : {900, 400}) {
        resize(width, 300);
        const DocumentRecord& r = record();
        const platform::Rect client = platform::clientRect(doc);
        LayoutInput in;
        in.width = client.width();
        in.height = client.height();
        in.cw = cw;
        in.h = h;
        in.vScrollWidth = platform::systemMetric(platform::Metric::VScrollWidth);
        in.hScrollHeight = platform::systemMetric(platform::Metric::HScrollHeight);
        in.fileSize = 1000;
        const LayoutResult want = computeLayout(in);
        const platform::Rect pane = platform::windowRectInParent(r.hwndDataPane);
        EXPECT_EQ((Box{pane.left, pane.top, pane.width(), pane.height()}), want.dataPane) << width;
        const platform::Rect bar = platform::windowRectInParent(r.hwndVScroll);
        EXPECT_EQ((Box{bar.left, bar.top, bar.width(), bar.height()}), want.vScroll) << width;
        EXPECT_EQ(platform::windowRectInParent(r.hwndHScroll).height(), want.hScrollBarHeight);
        EXPECT_EQ(r.hScrollMax, want.hScrollMax);
        EXPECT_EQ(r.vScrollMax, 1000 / 16);
        EXPECT_EQ(platform::scrollRange(r.hwndVScroll).y, 1000 / 16);
        EXPECT_EQ(platform::scrollRange(r.hwndHScroll).y, want.hScrollMax);
    }
    EXPECT_GT(record().hScrollMax, 0);  // 400 pixels do not hold a line
}

TEST_F(DumpWindow, RowsLandOnTheCellGridWithAddressesAndHeader) {
    std::vector<std::uint8_t> bytes(40);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0x41 + i);
    bytes[1] = 0x20;  // a space in the character column
    open(bytes);
    const Color black = platform::kBlack, white = platform::kWhite;
    for (int row : {0, 1, 2}) {
        EXPECT_TRUE(cellHasInk(0, 2, row, black)) << row;   // hex cell 0
        EXPECT_TRUE(cellIsPlain(2, 1, row, white)) << row;  // the space after it
        EXPECT_TRUE(cellHasInk(48, 1, row, black)) << row;  // character cell 0
    }
    EXPECT_TRUE(cellIsPlain(49, 1, 0, white));  // the byte 20 shows as a blank cell
    // Line 2 holds 8 bytes: cell 8 and the rows below are blank white.
    EXPECT_TRUE(cellIsPlain(24, 2, 2, white));
    EXPECT_TRUE(cellIsPlain(0, 64, 3, white));
    // Address pane: header row and addresses white on grey; rows below grey.
    bool headerText = false, addressText = false, belowText = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 11 * cw; ++x) {
            headerText |= isInk(address(x, y), white);
            addressText |= isInk(address(x, 3 * h + y), white);  // line 2
            belowText |= !(address(x, 4 * h + y) == platform::kGrey);
        }
    EXPECT_TRUE(headerText);
    EXPECT_TRUE(addressText);
    EXPECT_FALSE(belowText);
    EXPECT_EQ(record().shownTopLine, 0);
}

TEST_F(DumpWindow, ColoursMarksAndSelectionInTheCaretsColumn) {
    appSettings.blueByte = 0x00;
    appSettings.redByte = 0x00;  // blue wins
    appSettings.greenByte = 0x22;
    open({0x00, 0x11, 0x22, 0x33, 0x00, 0x55, 0x66, 0x77});
    DocumentRecord& r = record();
    std::fill(std::begin(r.marks), std::end(r.marks), -1);
    r.marks[0] = 3;
    r.marks[1] = 4;  // blue byte at a mark: magenta wins
    r.hasSelection = 1;
    r.anchor = 5;
    r.caret = 6;
    r.caretPane = 2;
    platform::postMessage(doc, MSG_REPAINT_ALL);
    platform::runPendingMessages();
    const Color blue{0, 0, 255}, red{255, 0, 0}, green{0, 255, 0}, magenta{255, 0, 255};
    EXPECT_TRUE(cellHasInk(0, 2, 0, blue));
    EXPECT_FALSE(cellHasInk(0, 2, 0, red));
    EXPECT_TRUE(cellHasInk(6, 2, 0, green));
    EXPECT_TRUE(cellHasInk(9, 2, 0, magenta));
    EXPECT_TRUE(cellHasInk(12, 2, 0, magenta));
    EXPECT_FALSE(cellHasInk(12, 2, 0, blue));
    EXPECT_TRUE(cellHasInk(3, 2, 0, platform::kBlack));
    // Selected bytes 5 and 6 are inverted in the character column only.
    EXPECT_EQ(data(53 * cw, 0), platform::kBlack);
    EXPECT_EQ(data(54 * cw, 0), platform::kBlack);
    EXPECT_EQ(data(55 * cw, 0), platform::kWhite);
    EXPECT_EQ(data(15 * cw, 0), platform::kWhite);

    r.caretPane = 0;  // the same selection shown in the hexadecimal column
    platform::postMessage(doc, MSG_REPAINT_ALL);
    platform::runPendingMessages();
    EXPECT_EQ(data(15 * cw, 0), platform::kBlack);
    EXPECT_EQ(data(20 * cw - 1, 0), platform::kBlack);  // the whole cell with its space
    EXPECT_EQ(data(53 * cw, 0), platform::kWhite);
}

TEST_F(DumpWindow, RowCostsAFixedNumberOfDrawingCalls) {
    appSettings.blueByte = 0x5A;
    std::vector<std::uint8_t> bytes(64, 0x5A);
    bytes[1] = 0x11;
    open(bytes);
    DocumentRecord& r = record();
    for (int i = 0; i < kMaxMarks; ++i) r.marks[i] = i;
    r.hasSelection = 1;
    r.anchor = 0;
    r.caret = 63;
    struct Case {
        std::uint32_t message;
        int row;
        int texts, inverts;
    };
    // A full row: address and data, the blue overlay, the marks, 16 selected cells.
    for (const Case& c : {Case{MSG_REPAINT_ROW, 0, 4, 16}, Case{MSG_REPAINT_ROW, 1, 3, 16},
                          Case{MSG_REPAINT_TO_ROW, 1, 7, 32}}) {
        platform::resetDrawCounters();
        platform::postMessage(doc, c.message, static_cast<std::uint32_t>(c.row));
        platform::runPendingMessages();
        EXPECT_EQ(platform::drawCounters().texts, c.texts) << c.row;
        EXPECT_EQ(platform::drawCounters().inverts, c.inverts) << c.row;
        EXPECT_EQ(platform::drawCounters().fills, 0);
    }
}

TEST_F(DumpWindow, CaretBlinksByExclusiveOr) {
    open(std::vector<std::uint8_t>(100, 0x41));
    DocumentRecord& r = record();
    r.caret = 18;  // row 1, column 2
    const int x = 6 * cw, y = h + 1;
    const Color before = data(x, y);
    const Color under = data(3 * 16 * cw + 2 * cw, 2 * h - 1);
    platform::postMessage(doc, MSG_CARET_BLINK);
    platform::runPendingMessages();
    EXPECT_TRUE(caretShown(r));
    const Color shown = data(x, y);
    EXPECT_EQ(shown.r, 255 - before.r);
    EXPECT_EQ(shown.b, 255 - before.b);
    EXPECT_EQ(data(3 * 16 * cw + 2 * cw, 2 * h - 1).g, 255 - under.g);  // the underline
    platform::postMessage(doc, MSG_CARET_BLINK);
    platform::runPendingMessages();
    EXPECT_FALSE(caretShown(r));
    EXPECT_EQ(data(x, y), before);

    // A repaint hides a shown caret first, and a caret out of view is not drawn.
    platform::postMessage(doc, MSG_CARET_BLINK);
    platform::postMessage(doc, MSG_REPAINT_ALL);
    platform::runPendingMessages();
    EXPECT_FALSE(caretShown(r));
    EXPECT_EQ(data(x, y), before);
    r.topLine = 3;
    platform::postMessage(doc, MSG_REPAINT_ALL);
    platform::postMessage(doc, MSG_CARET_BLINK);
    platform::runPendingMessages();
    EXPECT_FALSE(caretShown(r));
}

TEST_F(DumpWindow, MouseClickDragAndRelease) {
    open(std::vector<std::uint8_t>(200, 0x41));
    DocumentRecord& r = record();
    const int left = 11 * cw, top = h;
    r.hasSelection = 1;
    r.anchor = 7;
    platform::simulateMouse(doc, platform::kMsgLButtonDown, left + 4 * cw, top + h + 1,
                            platform::kMouseLeft);
    platform::runPendingMessages();
    EXPECT_EQ(r.caret, 17u);  // second digit of cell 1 in row 1
    EXPECT_EQ(r.caretPane, 0);
    EXPECT_EQ(r.hasSelection, 0);
    EXPECT_EQ(r.anchor, 17u);
    EXPECT_EQ(platform::captureWindow(), doc);
    EXPECT_TRUE(mouseDragging());

    platform::simulateMouse(doc, platform::kMsgMouseMove, left + (48 + 5) * cw, top + 2 * h + 1,
                            platform::kMouseLeft);
    platform::runPendingMessages();
    EXPECT_EQ(r.hasSelection, 1);
    EXPECT_EQ(r.caret, 37u);
    EXPECT_EQ(r.caretPane, 2);
    EXPECT_EQ(r.anchor, 17u);

    platform::simulateMouse(doc, platform::kMsgLButtonUp, left, top);
    platform::runPendingMessages();
    EXPECT_FALSE(mouseDragging());
    EXPECT_EQ(platform::captureWindow(), 0u);
    // Moving without the button changes nothing.
    platform::simulateMouse(doc, platform::kMsgMouseMove, left, top + 5 * h);
    platform::runPendingMessages();
    EXPECT_EQ(r.caret, 37u);
}

TEST_F(DumpWindow, DraggingAboveTheWindowScrollsUp) {
    open(std::vector<std::uint8_t>(2000, 0x41));
    DocumentRecord& r = record();
    r.topLine = 10;
    platform::postMessage(doc, MSG_REPAINT_ALL);
    platform::runPendingMessages();
    platform::simulateMouse(doc, platform::kMsgLButtonDown, 11 * cw, h, platform::kMouseLeft);
    platform::runPendingMessages();
    EXPECT_EQ(r.caret, 160u);
    platform::simulateMouse(doc, platform::kMsgMouseMove, 11 * cw, -3, platform::kMouseLeft);
    platform::runPendingMessages();
    EXPECT_EQ(r.topLine, 9);
    EXPECT_EQ(r.hasSelection, 1);
    EXPECT_EQ(r.caret, 9u * 16);  // the header row: the line above the old top line
    platform::simulateMouse(doc, platform::kMsgLButtonUp, 0, 0);
    platform::runPendingMessages();
}

TEST_F(DumpWindow, BytesPerLineAndStandardSize) {
    open(std::vector<std::uint8_t>(100, 0x41), 1200, 500);
    platform::postMessage(doc, MSG_SET_BYTES_PER_LINE, 3);  // not 4..64: ignored
    platform::runPendingMessages();
    EXPECT_EQ(record().bytesPerLine, 16);
    platform::postMessage(doc, MSG_SET_BYTES_PER_LINE, 8);
    platform::runPendingMessages();
    EXPECT_EQ(record().bytesPerLine, 8);
    EXPECT_EQ(record().vScrollMax, 100 / 8);
    const FrameMetrics frame{platform::systemMetric(platform::Metric::SizeFrameWidth),
                             platform::systemMetric(platform::Metric::SizeFrameHeight),
                             platform::systemMetric(platform::Metric::CaptionHeight),
                             platform::systemMetric(platform::Metric::VScrollWidth)};
    const Box standard = standardWindowSize(8, cw, h, frame);
    // The window was wider than the standard width: the follow-up fit narrowed it.
    EXPECT_EQ(platform::windowRectInParent(doc).width(), standard.width);
    EXPECT_EQ(platform::windowRectInParent(doc).height(), standard.height);

    // Editing size always applies, also widening a narrow window.
    platform::moveWindow(doc, 0, 0, 200, 200, true);
    platform::postMessage(doc, MSG_FIT_WINDOW, 0);
    platform::runPendingMessages();
    EXPECT_EQ(platform::windowRectInParent(doc).width(), 200);
    platform::postMessage(doc, MSG_FIT_WINDOW, 1);
    platform::runPendingMessages();
    EXPECT_EQ(platform::windowRectInParent(doc).width(), standard.width);
}

}  // namespace
}  // namespace karven
