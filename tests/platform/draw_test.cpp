// Drawing for the dump: fonts on a fixed grid, cell text in code page 932,
// inversion, moving a picture, call counters; pictures of panes; scroll bars
// that only report.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui.h"
#include "platform/paint.h"
#include "platform/window_widget.h"

namespace karven::platform {
namespace {

struct Received {
    std::uint32_t message, wParam, lParam;
    bool operator==(const Received&) const = default;
};

std::vector<Received> received;
// When set, the parent moves its bar to this position on every request.
int answerPosition = -1;

MessageResult drawTestProc(WindowHandle, std::uint32_t message, std::uint32_t wParam,
                           std::uint32_t lParam) {
    const bool wanted = message == kMsgVScroll || message == kMsgHScroll ||
                        message == kMsgLButtonDown || message == kMsgMouseMove;
    if (wanted) received.push_back({message, wParam, lParam});
    if ((message == kMsgVScroll || message == kMsgHScroll) && answerPosition >= 0)
        setScrollPosition(lParam, answerPosition, true);
    return 0;
}

constexpr Color kInk{0, 0, 160};
constexpr Color kPaper{255, 255, 224};

class DrawTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(registerWindowClass("DrawTestWindow", drawTestProc));
        received.clear();
        answerPosition = -1;
        frame = createWindow(
            {.className = "DrawTestWindow", .style = kStyleVisible, .width = 640, .height = 200});
        ASSERT_NE(frame, 0u);
        resetDrawCounters();
    }
    void TearDown() override {
        releaseCapture();
        destroyWindow(frame);
        runPendingMessages();
    }
    WindowHandle child(std::string_view className, int x, int y, int width, int height,
                       std::uint32_t style = 0) {
        return createWindow({.className = className,
                             .parent = frame,
                             .style = kStyleVisible | kStyleChild | style,
                             .x = x,
                             .y = y,
                             .width = width,
                             .height = height});
    }
    // Columns [left, right) of the frame's picture holding pixels other than
    // `paper` within rows [top, bottom).
    bool inkIn(int left, int right, int top, int bottom, Color paper) const {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (windowPixel(frame, x, y) != paper) return true;
        return false;
    }
    WindowHandle frame = 0;
};

TEST_F(DrawTest, FontsAreFixedPitchAndCachedByRequest) {
    struct Case {
        const char* face;
        int height;
    };
    const Case cases[] = {{"Terminal", 16}, {"DejaVu Sans Mono", 14}, {"", 20}, {"IPAGothic", 12}};
    for (const Case& c : cases) {
        const FontHandle font = createFont({.faceName = c.face, .height = c.height});
        ASSERT_NE(font, 0u) << c.face;
        const FontMetrics m = fontMetrics(font);
        EXPECT_GT(m.averageWidth, c.height / 4) << c.face;
        EXPECT_LT(m.averageWidth, c.height) << c.face;
        EXPECT_GE(m.height, c.height) << c.face;
        EXPECT_LE(m.height, c.height * 3 / 2) << c.face;
        EXPECT_GE(m.maxWidth, m.averageWidth) << c.face;
        // The same request is the same font, even after it was "deleted".
        destroyFont(font);
        const FontHandle again = createFont({.faceName = c.face, .height = c.height});
        EXPECT_EQ(again, font) << c.face;
        EXPECT_EQ(fontMetrics(again).averageWidth, m.averageWidth);
    }
    // A missing face gives the same font as no face at all.
    EXPECT_EQ(fontMetrics(createFont({.faceName = "Terminal", .height = 16})).averageWidth,
              fontMetrics(createFont({.faceName = "NoSuchFace", .height = 16})).averageWidth);
    // A width asks for that cell width.
    const int cw =
        fontMetrics(createFont({.faceName = "Terminal", .height = 16, .width = 12})).averageWidth;
    EXPECT_NEAR(cw, 12, 1);
    EXPECT_EQ(fontMetrics(0).averageWidth, 0);
}

TEST_F(DrawTest, CellTextStaysOnTheGrid) {
    // x0, y0: where the text starts; every glyph's ink lies within its cells.
    constexpr int x0 = 13, y0 = 7;
    struct Case {
        const char* face;
        std::string cells;
        std::vector<int> inked;  // cells that must show ink; the others none
        int width;               // cells the text takes
        int cellWidth = 0;       // asked of the font; 0 = its own
    };
    const std::string kanji = "\x88\x9f";  // one double-width character
    const Case cases[] = {
        {"Terminal", "AB", {0, 1}, 2},
        {"Terminal", "W" + kanji + "i", {0, 1, 2, 3}, 4},
        {"DejaVu Sans Mono", kanji + kanji, {0, 1, 2, 3}, 4},  // kanji from the fallback
        {"DejaVu Sans Mono", "\xb1\xdd", {0, 1}, 2},           // half-width katakana
        {"Terminal",
         "\x01"
         "A\x7f",
         {1},
         3},                            // controls stay empty
        {"Terminal", "A\x88", {0}, 2},  // a lone lead byte at the end
        {"Terminal",
         "\x88"
         "1",
         {1},
         2},  // a lead byte without trail byte
        {"Terminal",
         "\x88"
         "A",
         {},
         2},                                             // a pair with no character
        {"Terminal", "\x80\xa0\xfd", {}, 3},             // bytes without a character
        {"Terminal", kanji + "AA", {0, 1, 2, 3}, 4, 5},  // a wide glyph squeezed into 2 cells
    };
    for (const Case& c : cases) {
        const FontHandle font =
            createFont({.faceName = c.face, .height = 16, .width = c.cellWidth});
        const FontMetrics m = fontMetrics(font);
        windowSurface(frame)->fillRect({0, 0, 640, 200}, kPaper);
        windowSurface(frame)->drawCells(x0, y0, c.cells, font, kInk, std::nullopt);
        const std::string what = std::string(c.face) + " cells of size " + std::to_string(c.width);
        for (int k = 0; k < c.width; ++k) {
            const bool expected = std::find(c.inked.begin(), c.inked.end(), k) != c.inked.end();
            EXPECT_EQ(inkIn(x0 + k * m.averageWidth, x0 + (k + 1) * m.averageWidth, y0,
                            y0 + m.height, kPaper),
                      expected)
                << what << ", cell " << k;
        }
        // Nothing outside the cells: left, right (cell k + width), above, below.
        const int right = x0 + c.width * m.averageWidth;
        EXPECT_FALSE(inkIn(0, x0, 0, 200, kPaper)) << what;
        EXPECT_FALSE(inkIn(right, 640, 0, 200, kPaper)) << what;
        EXPECT_FALSE(inkIn(0, 640, 0, y0, kPaper)) << what;
        EXPECT_FALSE(inkIn(0, 640, y0 + m.height, 200, kPaper)) << what;
    }
}

TEST_F(DrawTest, OpaqueTextFillsEveryCellTransparentTextNone) {
    const FontHandle font = createFont({.faceName = "Terminal", .height = 16});
    const FontMetrics m = fontMetrics(font);
    const std::string cells = "\x01\x02\x88";  // no character in any cell
    const int right = 20 + 3 * m.averageWidth, bottom = 10 + m.height;
    for (const bool opaque : {true, false}) {
        windowSurface(frame)->fillRect({0, 0, 640, 200}, kPaper);
        windowSurface(frame)->drawCells(20, 10, cells, font, kInk,
                                        opaque ? std::optional<Color>(kGrey) : std::nullopt);
        const Color inside = opaque ? kGrey : kPaper;
        for (const Point p : {Point{20, 10}, Point{right - 1, bottom - 1}, Point{30, 12}})
            EXPECT_EQ(windowPixel(frame, p.x, p.y), inside) << opaque << " " << p.x;
        for (const Point p : {Point{19, 10}, Point{right, 10}, Point{20, 9}, Point{20, bottom}})
            EXPECT_EQ(windowPixel(frame, p.x, p.y), kPaper) << opaque << " " << p.x;
    }
}

TEST_F(DrawTest, InvertingTwiceRestoresThePicture) {
    const Color colours[] = {kWhite, kBlack, {10, 20, 30}};
    for (const Color c : colours) {
        windowSurface(frame)->fillRect({0, 0, 50, 50}, c);
        windowSurface(frame)->invertRect({5, 5, 10, 10});
        EXPECT_EQ(windowPixel(frame, 5, 5), (Color{std::uint8_t(255 - c.r), std::uint8_t(255 - c.g),
                                                   std::uint8_t(255 - c.b)}));
        EXPECT_EQ(windowPixel(frame, 10, 10), c);  // outside
        windowSurface(frame)->invertRect({5, 5, 10, 10});
        EXPECT_EQ(windowPixel(frame, 9, 9), c);
    }
}

TEST_F(DrawTest, ScrollAreaMovesThePictureAndReportsTheUncoveredPart) {
    // The area is 100 x 60 at (20, 30): a pattern where every pixel says
    // where it was.
    const Rect area{20, 30, 120, 90};
    auto colourAt = [](int x, int y) {
        return Color{std::uint8_t(x), std::uint8_t(y), std::uint8_t(7)};
    };
    struct Case {
        int dx, dy;
        Rect uncovered;
    };
    const Case cases[] = {
        {0, -16, {20, 74, 120, 90}},  // rows up: the bottom is uncovered
        {0, 16, {20, 30, 120, 46}},  {-8, 0, {112, 30, 120, 90}}, {8, 0, {20, 30, 28, 90}},
        {5, 5, {20, 30, 120, 90}},   // both ways: the bounding rectangle
        {0, 60, {20, 30, 120, 90}},  // everything moved out
    };
    for (const Case& c : cases) {
        {
            auto surface = windowSurface(frame);
            surface->fillRect({0, 0, 640, 200}, kPaper);
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x)
                    surface->fillRect({x, y, x + 1, y + 1}, colourAt(x, y));
        }
        const Rect r = windowSurface(frame)->scrollArea(area, c.dx, c.dy);
        const std::string what = std::to_string(c.dx) + "," + std::to_string(c.dy);
        EXPECT_EQ(
            (std::vector{r.left, r.top, r.right, r.bottom}),
            (std::vector{c.uncovered.left, c.uncovered.top, c.uncovered.right, c.uncovered.bottom}))
            << what;
        for (int y = area.top; y < area.bottom; y += 3) {
            for (int x = area.left; x < area.right; x += 3) {
                const Point from{x - c.dx, y - c.dy};
                if (area.contains(from)) {
                    ASSERT_EQ(windowPixel(frame, x, y), colourAt(from.x, from.y))
                        << what << " at " << x << "," << y;
                }
            }
        }
        // Outside the area nothing changed.
        EXPECT_EQ(windowPixel(frame, area.left - 1, area.top), kPaper) << what;
        EXPECT_EQ(windowPixel(frame, area.left, area.bottom), kPaper) << what;
    }
}

TEST_F(DrawTest, EveryDrawingCallIsCountedOnce) {
    const FontHandle font = createFont({.faceName = "Terminal", .height = 16});
    resetDrawCounters();
    {
        auto surface = windowSurface(frame);
        surface->fillRect({0, 0, 10, 10}, kGrey);
        surface->fillRect({0, 0, 0, 0}, kGrey);  // empty still counts: it was a call
        surface->drawLine(0, 0, 5, 0, kBlack);
        surface->drawBitmap("OPENBMP", 0, 0);
        surface->drawCells(0, 0, std::string(64, 'x') + "\x88\x9f", font, kInk, kWhite);
        surface->invertRect({0, 0, 4, 4});
        surface->scrollArea({0, 0, 100, 100}, 0, -10);
    }
    const DrawCounters& n = drawCounters();
    EXPECT_EQ((std::vector{n.fills, n.lines, n.bitmaps, n.texts, n.inverts, n.scrolls}),
              (std::vector{2, 1, 1, 1, 1, 1}));
    resetDrawCounters();
    EXPECT_EQ(drawCounters().texts, 0);
}

TEST_F(DrawTest, PanesShowAndKeepThePictureTheirParentDraws) {
    const WindowHandle pane = child("static", 10, 10, 100, 60);
    // Drawn before the pane was ever painted: the first paint shows it.
    windowSurface(pane)->fillRect({0, 0, 50, 30}, kInk);
    const QImage shown = widgetOf(pane)->grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(0, 0, 160));
    EXPECT_EQ(shown.pixelColor(60, 40), QColor(192, 192, 192));

    // A resize keeps what fits; new parts get the background.
    moveWindow(pane, 10, 10, 140, 80, true);
    windowSurface(pane)->fillRect({0, 0, 0, 0}, kInk);  // the view draws again, no pixels
    const QImage resized = widgetOf(pane)->grab().toImage();
    EXPECT_EQ(resized.pixelColor(5, 5), QColor(0, 0, 160));
    EXPECT_EQ(resized.pixelColor(130, 70), QColor(192, 192, 192));
    moveWindow(pane, 10, 10, 40, 20, false);
    moveWindow(pane, 10, 10, 100, 60, false);
    EXPECT_EQ(windowPixel(pane, 5, 5), kInk);
    EXPECT_EQ(windowPixel(pane, 45, 5), kLightGrey);  // cut off by the shrink
}

TEST_F(DrawTest, SurfacesNestAndSurviveAResize) {
    const WindowHandle pane = child("static", 0, 0, 100, 60);
    auto outer = windowSurface(pane);
    outer->fillRect({0, 0, 10, 10}, kInk);
    {
        // A handler sending a message to its own window draws through a second surface.
        auto inner = windowSurface(pane);
        inner->fillRect({10, 0, 20, 10}, kGrey);
        moveWindow(pane, 0, 0, 200, 120, false);  // while both are alive
        inner->fillRect({20, 0, 30, 10}, kBlack);
    }
    outer->fillRect({30, 0, 40, 10}, kWhite);
    outer.reset();
    const Color expected[] = {kInk, kGrey, kBlack, kWhite};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(windowPixel(pane, i * 10 + 5, 5), expected[i]) << i;
    // The picture takes the new size once the surfaces are gone.
    windowSurface(pane)->fillRect({150, 100, 160, 110}, kInk);
    EXPECT_EQ(windowPixel(pane, 155, 105), kInk);
    EXPECT_EQ(windowPixel(pane, 5, 5), kInk);
}

TEST_F(DrawTest, PanesPassTheMouseToTheirParent) {
    const WindowHandle pane = child("static", 30, 40, 100, 60);
    // A window inside the pane (a toolbar button in its strip) is found by
    // the pointer and takes its own clicks.
    const WindowHandle inner = createWindow({.className = "DrawTestWindow",
                                             .parent = pane,
                                             .style = kStyleVisible | kStyleChild,
                                             .x = 50,
                                             .y = 20,
                                             .width = 20,
                                             .height = 20});
    EXPECT_EQ(widgetOf(frame)->childAt(85, 65), widgetOf(inner));
    simulateMouse(inner, kMsgLButtonDown, 2, 3);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].lParam, mousePosition(2, 3));
    received.clear();

    simulateMouse(pane, kMsgLButtonDown, 5, 6);
    // Captured: positions above and left of the window are negative 16-bit numbers.
    setCapture(frame);
    simulateMouse(pane, kMsgMouseMove, -40, -50, kMouseLeft);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], (Received{kMsgLButtonDown, kMouseLeft, mousePosition(35, 46)}));
    EXPECT_EQ(mouseX(received[1].lParam), -10);
    EXPECT_EQ(mouseY(received[1].lParam), -10);
}

TEST_F(DrawTest, ScrollBarsReportRequestsAndOnlyTheProgramMovesThem) {
    const WindowHandle vbar = child("scrollbar", 600, 0, 16, 180, kStyleVScroll);
    const WindowHandle hbar = child("scrollbar", 0, 180, 580, 16);
    auto* vwidget = qobject_cast<QScrollBar*>(widgetOf(vbar));
    ASSERT_NE(vwidget, nullptr);
    EXPECT_EQ(vwidget->focusPolicy(), Qt::NoFocus);

    setScrollRange(vbar, 0, 100, true);
    setScrollPosition(vbar, 40, true);
    setScrollPosition(hbar, 5, true);  // outside the range: clamped
    EXPECT_EQ(scrollRange(vbar).y, 100);
    EXPECT_EQ(scrollPosition(vbar), 40);
    EXPECT_EQ(scrollPosition(hbar), 0);
    EXPECT_TRUE(received.empty());  // the program's own settings are not requests

    struct Case {
        WindowHandle bar;
        std::uint32_t request;
        int position;
        Received expected;
    };
    const Case cases[] = {
        {vbar, kScrollLineDown, 0, {kMsgVScroll, kScrollLineDown, vbar}},
        {vbar, kScrollPageUp, 0, {kMsgVScroll, kScrollPageUp, vbar}},
        {vbar, kScrollBottom, 0, {kMsgVScroll, kScrollBottom, vbar}},
        {vbar, kScrollThumbTrack, 77, {kMsgVScroll, kScrollThumbTrack | 77u << 16, vbar}},
        {vbar, kScrollThumbPosition, 99, {kMsgVScroll, kScrollThumbPosition | 99u << 16, vbar}},
        {hbar, kScrollLineUp, 0, {kMsgHScroll, kScrollLineUp, hbar}},
        {hbar, kScrollEnd, 0, {kMsgHScroll, kScrollEnd, hbar}},
    };
    for (const Case& c : cases) {
        received.clear();
        simulateScroll(c.bar, c.request, c.position);
        EXPECT_EQ(received, std::vector<Received>{c.expected}) << c.request;
    }
    EXPECT_EQ(scrollPosition(vbar), 40);
    EXPECT_EQ(vwidget->value(), 40);
    EXPECT_EQ(vwidget->sliderPosition(), 40);

    // A parent that answers with a position is shown at that position.
    answerPosition = 60;
    simulateScroll(vbar, kScrollLineDown);
    EXPECT_EQ(vwidget->value(), 60);
    EXPECT_EQ(scrollPosition(vbar), 60);
    answerPosition = -1;

    // A click on the down arrow and its release; a thumb dragged and let go;
    // the wheel.
    received.clear();
    const QPointF arrow(8, 180 - 4);
    QMouseEvent press(QEvent::MouseButtonPress, arrow, vwidget->mapToGlobal(arrow), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, arrow, vwidget->mapToGlobal(arrow),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vwidget, &press);
    QCoreApplication::sendEvent(vwidget, &release);
    vwidget->setSliderDown(true);
    vwidget->setSliderPosition(90);
    vwidget->setSliderDown(false);
    const QPointF middle(8, 90);
    QWheelEvent wheel(middle, vwidget->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(vwidget, &wheel);
    const std::vector<Received> expected{
        {kMsgVScroll, kScrollLineDown, vbar},
        {kMsgVScroll, kScrollEnd, vbar},
        {kMsgVScroll, kScrollThumbTrack | 90u << 16, vbar},
        {kMsgVScroll, kScrollThumbPosition | 90u << 16, vbar},
        {kMsgVScroll, kScrollEnd, vbar},
        {kMsgVScroll, kScrollLineDown, vbar},  // the wheel turned towards the user
        {kMsgVScroll, kScrollEnd, vbar},
    };
    EXPECT_EQ(received, expected);
    EXPECT_EQ(vwidget->value(), 60);
    EXPECT_EQ(vwidget->sliderPosition(), 60);
}

}  // namespace
}  // namespace karven::platform
