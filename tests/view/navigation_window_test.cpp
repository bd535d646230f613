// Scrolling, keys and the file information bar in real document windows:
// record fields after the messages, the scroll bars, drawing calls and pixels.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document.h"
#include "core/messages.h"
#include "document/lifecycle.h"
#include "platform/gui.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/paint.h"
#include "resources/menus.h"
#include "settings/settings.h"
#include "shell/mdi_child.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "support/editor_fixture.h"
#include "support/temp_dir.h"
#include "view/bar_frame.h"
#include "view/geometry.h"
#include "view/keyboard.h"
#include "view/navigation_rules.h"
#include "view/status_bar.h"
#include "view/view_context.h"

namespace karven {
namespace {

using platform::Color;

std::vector<std::uint8_t> counting(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return bytes;
}

class Navigation : public test::EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        platform::moveWindow(frame, 0, 0, 1000, 800, true);
    }
    WindowHandle open(const std::vector<std::uint8_t>& bytes, int width = 700,
                      int height = 10 * 16 + 60) {
        return openBytes(bytes, width, height);
    }
    WindowHandle openFile(const std::string& path, int width = 700, int height = 10 * 16 + 60) {
        return EditorFixture::openFile(path, width, height);
    }
    void key(std::uint16_t virtualKey, bool shift = false, bool control = false) {
        platform::simulateKey(doc, virtualKey, shift, control);
        platform::runPendingMessages();
    }
    void tab() { key(platform::kKeyTab); }
    // A request of the vertical bar, as a click or drag on it sends it.
    void scroll(std::uint32_t request, int position = 0) {
        platform::simulateScroll(record().hwndVScroll, request, position);
        platform::runPendingMessages();
    }
    // The pictures of both panes, row by row.
    std::vector<Color> panes() {
        std::vector<Color> pixels;
        for (WindowHandle pane : {record().hwndAddressPane, record().hwndDataPane}) {
            const platform::Rect r = platform::clientRect(pane);
            for (int y = 0; y < r.height(); ++y)
                for (int x = 0; x < r.width(); ++x)
                    pixels.push_back(platform::windowPixel(pane, x, y));
        }
        return pixels;
    }
};

TEST_F(Navigation, LineScrollsMoveThePictureAndRedrawOneRow) {
    open(counting(4096));
    // Panes of whole rows and of a half row at the bottom.
    for (int extra : {0, h / 2}) {
        const int rows = 10;
        const platform::Rect pane = platform::clientRect(record().hwndDataPane);
        resize(700, platform::windowRectInParent(doc).height() + rows * h + extra - pane.height());
        ASSERT_EQ(platform::clientRect(record().hwndDataPane).height(), rows * h + extra);
        record().topLine = record().shownTopLine = 20;
        platform::sendMessage(doc, MSG_REPAINT_ALL);

        platform::resetDrawCounters();
        platform::sendMessage(doc, MSG_REPAINT_ROW, 3);
        const int oneRow = platform::drawCounters().texts;
        ASSERT_GT(oneRow, 0);

        platform::resetDrawCounters();
        scroll(platform::kScrollLineUp);
        EXPECT_EQ(record().topLine, 19);
        EXPECT_EQ(record().shownTopLine, 19);
        EXPECT_EQ(platform::scrollPosition(record().hwndVScroll), 19);
        EXPECT_EQ(platform::drawCounters().texts, oneRow) << "line up redraws the top row only";
        const std::vector<Color> afterUp = panes();
        platform::sendMessage(doc, MSG_REPAINT_ALL);
        EXPECT_TRUE(afterUp == panes()) << "line up leaves the picture of a full repaint";

        platform::resetDrawCounters();
        scroll(platform::kScrollLineDown);
        EXPECT_EQ(record().topLine, 20);
        // The row uncovered at the bottom, and the half row below it when one shows.
        EXPECT_EQ(platform::drawCounters().texts, extra == 0 ? oneRow : 2 * oneRow) << extra;
        const std::vector<Color> afterDown = panes();
        platform::sendMessage(doc, MSG_REPAINT_ALL);
        EXPECT_TRUE(afterDown == panes()) << "line down leaves the picture of a full repaint";
    }
}

TEST_F(Navigation, ScrollLimitsAndAnEmptyDocument) {
    open(counting(16 * 40));  // lines 0..39 and the empty end line 40
    const std::int32_t last = record().vScrollMax;
    ASSERT_EQ(last, 40);
    record().topLine = record().shownTopLine = last - 1;
    scroll(platform::kScrollLineDown);
    EXPECT_EQ(record().topLine, last);
    platform::resetDrawCounters();
    scroll(platform::kScrollLineDown);  // at the last line: nothing moves, nothing is drawn
    EXPECT_EQ(record().topLine, last);
    EXPECT_EQ(platform::drawCounters().texts, 0);
    EXPECT_EQ(platform::drawCounters().scrolls, 0);
    scroll(platform::kScrollPageDown);
    EXPECT_EQ(record().topLine, last - 1);
    scroll(platform::kScrollPageUp);
    EXPECT_EQ(record().topLine, last - 17);
    EXPECT_EQ(platform::scrollPosition(record().hwndVScroll), last - 17);
    scroll(platform::kScrollThumbTrack, 3);  // dragging the thumb moves nothing yet
    EXPECT_EQ(record().topLine, last - 17);
    scroll(platform::kScrollThumbPosition, 3);
    EXPECT_EQ(record().topLine, 3);

    openPending = 0;
    doc = openDocumentWindow(CMD_FILE_NEW);
    ASSERT_NE(doc, 0u);
    settle();
    platform::resetDrawCounters();
    scroll(platform::kScrollLineDown);
    platform::simulateScroll(record().hwndHScroll, platform::kScrollLineDown);
    platform::runPendingMessages();
    EXPECT_EQ(record().topLine, 0);
    EXPECT_EQ(record().firstColumn, 0);
    EXPECT_EQ(platform::drawCounters().texts, 0);
}

TEST_F(Navigation, ThumbPositionsBeyondSixteenBitsArriveWhole) {
    // 4 bytes per line: 100,000 lines on the plain scale.
    open(counting(400000));
    platform::sendMessage(doc, MSG_SET_BYTES_PER_LINE, 4);
    settle();
    ASSERT_EQ(record().vScrollMax, 100000);
    ASSERT_EQ(platform::scrollRange(record().hwndVScroll).y, 100000);
    for (int thumb : {100000, 65536, 70000, 65535, 12}) {
        scroll(platform::kScrollThumbPosition, thumb);
        EXPECT_EQ(record().topLine, thumb);
        EXPECT_EQ(platform::scrollPosition(record().hwndVScroll), thumb);
    }
}

TEST_F(Navigation, HorizontalScrollStaysWithinTheLine) {
    open(counting(1000), 300);
    const std::int32_t max = record().hScrollMax;
    ASSERT_GT(max, 1);
    const WindowHandle bar = record().hwndHScroll;
    platform::simulateScroll(bar, platform::kScrollLineDown);
    platform::simulateScroll(bar, platform::kScrollPageDown);
    platform::runPendingMessages();
    EXPECT_EQ(record().firstColumn, 2);
    EXPECT_EQ(record().shownFirstColumn, 2);
    EXPECT_EQ(platform::scrollPosition(bar), 2);
    platform::simulateScroll(bar, platform::kScrollThumbPosition, max);
    platform::simulateScroll(bar, platform::kScrollLineDown);
    platform::runPendingMessages();
    EXPECT_EQ(record().firstColumn, max);
    resize(1200, 300);  // the whole line fits: no horizontal scrolling
    platform::simulateScroll(bar, platform::kScrollLineDown);
    platform::runPendingMessages();
    EXPECT_EQ(record().firstColumn, 0);
}

TEST_F(Navigation, ScaleOfTheVerticalBar) {
    open(std::vector<std::uint8_t>(524271));
    EXPECT_EQ(platform::scrollRange(record().hwndVScroll).y, 32766);
    scroll(platform::kScrollThumbPosition, 32766);
    EXPECT_EQ(record().topLine, 32766);
    open(std::vector<std::uint8_t>(524272));
    EXPECT_EQ(platform::scrollRange(record().hwndVScroll).y, 32767);
}

TEST_F(Navigation, ThumbOfAGibibyteFile) {
    // From 524 272 bytes on the bar is scaled; a file just over that takes
    // the same path as a gibibyte one.
    constexpr std::uint32_t kSize = 524288;
    constexpr std::int32_t kLastLine = kSize / 16;
    const std::string path = dir / "big.bin";
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{kSize}), 0);
    ::close(fd);
    openFile(path);
    ASSERT_EQ(record().fileSize, kSize);
    const WindowHandle bar = record().hwndVScroll;
    EXPECT_EQ(platform::scrollRange(bar).y, 32767);
    scroll(platform::kScrollThumbPosition, 32767);
    EXPECT_EQ(record().topLine, kLastLine);  // the last line, at the top
    EXPECT_EQ(record().topLine, record().vScrollMax);
    EXPECT_EQ(platform::scrollPosition(bar), 32767);
    scroll(platform::kScrollThumbPosition, 16384);
    EXPECT_EQ(record().topLine, 16384);
    // Both conversions truncate: the thumb settles one position before where it was let go.
    EXPECT_EQ(platform::scrollPosition(bar), 16383);
    key(platform::kKeyHome, false, true);
    EXPECT_EQ(record().topLine, 0);
    EXPECT_EQ(platform::scrollPosition(bar), 0);
    key(platform::kKeyEnd, false, true);  // the end position: its line becomes the top line
    EXPECT_EQ(record().caret, kSize);
    EXPECT_EQ(record().topLine, kLastLine);
    EXPECT_EQ(platform::scrollPosition(bar), 32767);
    key(platform::kKeyPageUp);
    EXPECT_EQ(record().topLine, kLastLine - 16);
    EXPECT_EQ(record().caret, kSize - 256);
}

TEST_F(Navigation, KeysMoveTheCaretAndTheViewFollows) {
    open(counting(4096));
    const int rows = platform::clientRect(record().hwndDataPane).height() / h;
    ASSERT_GE(rows, 3);
    // Down from the last whole row scrolls one line.
    record().caret = static_cast<std::uint32_t>(16 * (rows - 1) + 5);
    key(platform::kKeyDown);
    EXPECT_EQ(record().caret, static_cast<std::uint32_t>(16 * rows + 5));
    EXPECT_EQ(record().topLine, 1);
    key(platform::kKeyPageDown);
    EXPECT_EQ(record().caret, static_cast<std::uint32_t>(16 * (rows + 16) + 5));
    EXPECT_EQ(record().topLine, 17);
    // A jump far below: the caret check makes the caret's line the top line.
    record().caret = 3000;
    platform::postMessage(doc, platform::kMsgKeyDown, 0, 0);
    platform::runPendingMessages();
    EXPECT_EQ(record().topLine, 3000 / 16);
    EXPECT_EQ(record().shownTopLine, 3000 / 16);
    EXPECT_EQ(platform::scrollPosition(record().hwndVScroll), 3000 / 16);
    // Tab switches the column; a half-typed byte is left by an arrow.
    tab();
    EXPECT_EQ(record().caretPane, 2);
    tab();
    EXPECT_EQ(record().caretPane, 0);
    record().caretPane = 1;
    key(platform::kKeyRight);
    EXPECT_EQ(record().caretPane, 0);
    EXPECT_EQ(record().caret, 3001u);
}

TEST_F(Navigation, ShiftSelectsAndOtherKeysEndTheSelection) {
    open(counting(4096));
    record().caret = 40;
    key(platform::kKeyRight, true);
    EXPECT_EQ(record().hasSelection, 1);
    EXPECT_EQ(record().anchor, 40u);
    EXPECT_EQ(record().caret, 41u);
    key(platform::kKeyHome, true, true);  // Shift+Ctrl+Home: from the anchor to 0
    EXPECT_EQ(record().hasSelection, 1);
    EXPECT_EQ(record().anchor, 40u);
    EXPECT_EQ(record().caret, 0u);
    key('A');
    EXPECT_EQ(record().hasSelection, 0);
    // Keys that move nothing and type nothing end it too.
    for (std::uint16_t other : {platform::kKeyAlt, platform::kKeyCapsLock, platform::kKeyMeta}) {
        record().hasSelection = 1;
        key(other);
        EXPECT_EQ(record().hasSelection, 0) << other;
    }
    record().hasSelection = 1;
    key(platform::kKeyDown);  // without Shift a movement ends it as well
    EXPECT_EQ(record().hasSelection, 0);
    EXPECT_EQ(record().caret, 16u);
}

TEST_F(Navigation, CtrlKeys) {
    open(counting(4096), 300);
    ASSERT_GT(record().hScrollMax, 0);
    record().caret = 100;
    key(platform::kKeyRight, false, true);  // Ctrl+Right scrolls a column, the caret stays
    EXPECT_EQ(record().firstColumn, 1);
    EXPECT_EQ(record().caret, 100u);
    key(platform::kKeyUp, false, true);  // Ctrl+Up: the caret moves a line
    EXPECT_EQ(record().caret, 84u);
    key('S', false, true);  // Ctrl+S is Left
    EXPECT_EQ(record().caret, 83u);
    key('X', false, true);  // Ctrl+X is Down
    EXPECT_EQ(record().caret, 99u);
    key('Q', false, true);  // not in the table
    EXPECT_EQ(record().caret, 99u);
    // A plain key clears the remap flag; Ctrl+Left then scrolls again.
    key('A');
    EXPECT_EQ(remapFlag, 0);
    key(platform::kKeyLeft, false, true);
    EXPECT_EQ(record().firstColumn, 0);
    EXPECT_EQ(record().caret, 99u);
}

// The produced key is looked up in the accelerator table as a typed key.
std::vector<std::uint32_t> commands;
platform::MessageResult CommandProbe(WindowHandle, std::uint32_t message, std::uint32_t wParam,
                                     std::uint32_t) {
    if (message == platform::kMsgCommand) commands.push_back(wParam);
    return 0;
}

TEST_F(Navigation, ProducedKeyPassesTheAcceleratorTable) {
    open(counting(4096));
    record().caret = 1000;
    commands.clear();
    ASSERT_TRUE(platform::registerWindowClass("NavCommandProbe", CommandProbe));
    platform::WindowParams params;
    params.className = "NavCommandProbe";
    // The keys of a window reach the accelerators of its own top-level window.
    params.parent = platform::parentOf(shell.mdiClient);
    params.style = platform::kStyleChild;
    const WindowHandle probe = platform::createWindow(params);
    ASSERT_NE(probe, 0u);
    // Ctrl may still count as held when the produced key is typed: both combinations.
    static const platform::AcceleratorTemplate keys[] = {{platform::kKeyPageUp, false, false, 4242},
                                                         {platform::kKeyPageUp, false, true, 4242}};
    platform::installAccelerators(platform::loadAccelerators({"NAVTEST", keys}), probe);
    key('W', false, true);  // Ctrl+W produces Page Up
    EXPECT_EQ(commands, std::vector<std::uint32_t>{4242});
    EXPECT_EQ(record().caret, 1000u);  // the accelerator took it
    key('R', false, true);
    EXPECT_EQ(commands.size(), 2u);
    key('D', false, true);  // Right is no accelerator here: the view moves
    EXPECT_EQ(record().caret, 1001u);
    platform::destroyWindow(probe);
}

TEST_F(Navigation, EmptyDocumentTakesOnlyTabAndTheCaretCheck) {
    openPending = 0;
    doc = openDocumentWindow(CMD_FILE_NEW);
    ASSERT_NE(doc, 0u);
    settle();
    for (std::uint16_t k :
         {platform::kKeyRight, platform::kKeyDown, platform::kKeyEnd, platform::kKeyPageDown})
        key(k, true);
    EXPECT_EQ(record().caret, 0u);
    EXPECT_EQ(record().hasSelection, 0);
    tab();
    EXPECT_EQ(record().caretPane, 2);
}

// ---- File information bar ------------------------------------------------------

class StatusBar : public Navigation {
  protected:
    BarFrameLayout bar() {
        const platform::Rect client = platform::clientRect(frame);
        return barFrameLayout(client.width(), client.height(), cw, h,
                              optionMarks().isChecked(kItemShowFileDetail));
    }
    // Dark pixels inside a box: the text's glyphs.
    int inkIn(const platform::Rect& box) {
        int ink = 0;
        for (int y = box.top + 1; y < box.bottom - 1; ++y)
            for (int x = box.left + 1; x < box.right - 1; ++x) {
                const Color c = platform::windowPixel(frame, x, y);
                if (c.r < 64 && c.g < 64 && c.b < 64) ++ink;
            }
        return ink;
    }
    void showStatus(WindowHandle window) { platform::sendMessage(window, MSG_SHOW_STATUS); }
};

TEST_F(StatusBar, TextsFillTheirBoxesInTheActiveDocument) {
    open(counting(100));
    record().readOnly = 0;  // opened by name: editing starts disabled
    record().fileAttributes = 0x21;
    showStatus(doc);
    BarFrameLayout layout = bar();
    ASSERT_EQ(layout.boxes.size(), 7u);
    EXPECT_GT(inkIn(layout.boxes[0]), 0) << "length";
    EXPECT_EQ(inkIn(layout.boxes[1]), 0) << "not modified";
    EXPECT_EQ(inkIn(layout.boxes[2]), 0) << "editing allowed";
    EXPECT_GT(inkIn(layout.boxes[3]), 0) << "OVR";
    for (int i = 4; i < 7; ++i) EXPECT_GT(inkIn(layout.boxes[i]), 0) << i;
    // The text's background is the button face, at the text origin.
    EXPECT_EQ(platform::windowPixel(frame, layout.firstRowText.x, layout.firstRowText.y),
              platform::kLightGrey);

    record().modified = 1;
    showStatus(doc);
    EXPECT_GT(inkIn(layout.boxes[1]), 0) << "modify";
    record().modified = 0;
    showStatus(doc);
    EXPECT_EQ(inkIn(layout.boxes[1]), 0) << "the boxes are drawn empty first";

    optionMarks().setChecked(kItemShowFileDetail, false);
    platform::sendMessage(frame, platform::kMsgPaint);
    showStatus(doc);
    layout = bar();
    ASSERT_EQ(layout.boxes.size(), 4u);
    EXPECT_GT(inkIn(layout.boxes[0]), 0);
}

TEST_F(StatusBar, NothingDrawnForAnInactiveDocumentOrWithTheBarOff) {
    open(counting(100));
    const WindowHandle first = doc;
    open(counting(50));
    ASSERT_EQ(platform::mdiActiveChild(shell.mdiClient), doc);
    platform::resetDrawCounters();
    showStatus(first);
    EXPECT_EQ(platform::drawCounters().texts, 0);
    EXPECT_EQ(platform::drawCounters().fills, 0);
    optionMarks().setChecked(kItemShowFileInfo, false);
    showStatus(doc);
    EXPECT_EQ(platform::drawCounters().texts, 0);
    EXPECT_EQ(platform::drawCounters().fills, 0);
    optionMarks().setChecked(kItemShowFileInfo, true);
    showStatus(doc);
    // Length, Disable (opened by name) and OVR, then the detail row.
    EXPECT_EQ(platform::drawCounters().texts, 6);
}

}  // namespace
}  // namespace karven
