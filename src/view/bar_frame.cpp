/*
 * Computes and paints the frame of the information bar at the bottom of the frame window.
 * barFrameLayout is pure arithmetic from the client size, the font cell and the detail option.
 * drawBarFrame measures the font with displayFontCell, reads the detail mark and takes the layout.
 * It then paints the bar's three top lines and each box's sunken edges with fillWithoutOutline.
 * The layout it returns tells the caller where to draw the texts.
 */
#include "view/bar_frame.h"

#include <cstdlib>

#include "platform/paint.h"
#include "settings/settings.h"
#include "view/view_context.h"

namespace karven {

namespace {

// Both a column's left edge and its width are a count of character cells plus fixed pixels, so the
// boxes scale with the font.
struct BoxColumn {
    int cells;  // x = cells * cw + extra
    int extra;
    int widthCells;
    int widthExtra;
};

// First row: length, modified, editing disabled, mode.
constexpr BoxColumn kFirstRow[] = {{0, 0, 30, 2}, {30, 7, 6, 5}, {36, 13, 8, 5}, {44, 19, 4, 5}};
// Detail row: path, date and time, attributes.
constexpr BoxColumn kDetailRow[] = {{0, 0, 60, 10}, {60, 13, 17, 10}, {77, 26, 4, 7}};

constexpr int kBoxLeft = 6;
constexpr int kTextLeft = 8;

template <std::size_t N>
void addRow(std::vector<platform::Rect>& boxes, const BoxColumn (&row)[N], int top, int cw, int a) {
    for (const BoxColumn& box : row) {
        // Example with cw 8: the second first-row box starts at 6 + 30*8 + 7 = 253 and ends at 253
        // + 6*8 + 5 = 306.
        const int left = kBoxLeft + box.cells * cw + box.extra;
        boxes.push_back({left, top, left + box.widthCells * cw + box.widthExtra, top + a});
    }
}

}  // namespace

BarFrameLayout barFrameLayout(int clientWidth, int clientHeight, int charWidth, int charHeight,
                              bool detail) {
    (void)clientWidth;  // the boxes have fixed places; the bar spans the whole width
    const int a = charHeight + 4;
    const int H = clientHeight + 1;
    BarFrameLayout layout;
    // Example with client height 400 and charHeight 16, so a = 20 and H = 401. One row gives top
    // 376 and height 25; with detail, top is 354 and height 47. In both cases the first row starts
    // at y 379, so the detail row is added above it.
    layout.top = detail ? H - 2 * a - 7 : H - a - 5;
    layout.height = H - layout.top;
    const int firstRowTop = detail ? layout.top + a + 5 : layout.top + 3;
    addRow(layout.boxes, kFirstRow, firstRowTop, charWidth, a);
    // Text starts 2 pixels right of the box's left edge (8 against 6) and 2 below its top.
    layout.firstRowText = {kTextLeft, firstRowTop + 2};
    if (detail) {
        addRow(layout.boxes, kDetailRow, layout.top + 3, charWidth, a);
        layout.detailRowText = {kTextLeft, layout.top + 3 + 2};
    }
    return layout;
}

platform::Point displayFontCell() {
    // The metrics of the font the texts are drawn with; an estimate from the
    // description only when no font could be made.
    const platform::FontHandle handle = createDisplayFont();
    // The font is created only to be measured, then destroyed at once.
    const platform::FontMetrics metrics = platform::fontMetrics(handle);
    platform::destroyFont(handle);
    if (metrics.averageWidth > 0 && metrics.height > 0)
        return {metrics.averageWidth, metrics.height};
    const FontDescription& font = appSettings.displayFont;
    // The fallback ignores the sign of the described size and uses 16 for a zero height. Width is
    // then half the height rounded up: 16 gives 8, and 15 gives 8.
    int height = std::abs(font.height);
    if (height == 0) height = 16;
    int width = std::abs(font.width);
    if (width == 0) width = (height + 1) / 2;
    return {width, height};
}

void fillWithoutOutline(platform::Surface& surface, const platform::Rect& rect,
                        platform::Color color) {
    // A rectangle that would fill no pixel is skipped, so fillRect never receives an empty or
    // inverted rectangle.
    if (rect.right - 1 <= rect.left || rect.bottom - 1 <= rect.top) return;
    surface.fillRect({rect.left, rect.top, rect.right - 1, rect.bottom - 1}, color);
}

BarFrameLayout drawBarFrame(platform::Surface& surface, const platform::Rect& client) {
    const platform::Point cell = displayFontCell();
    const bool detail = optionMarks().isChecked(kItemShowFileDetail);
    BarFrameLayout layout = barFrameLayout(client.width(), client.height(), cell.x, cell.y, detail);
    const int W = client.width() + 1;
    const int H = client.height() + 1;
    // The three fills stack into a grey line, a white line below it, and light grey from top + 2
    // down. W and H are one larger, so the trimmed fills reach the last pixel column and row.
    fillWithoutOutline(surface, {0, layout.top, W, H}, platform::kGrey);
    fillWithoutOutline(surface, {0, layout.top + 1, W, H}, platform::kWhite);
    fillWithoutOutline(surface, {0, layout.top + 2, W, H}, platform::kLightGrey);
    // Per box, grey stays at the top row and left column and white at the bottom row and right
    // column, with light grey inside: a sunken look.
    for (const platform::Rect& box : layout.boxes) {
        fillWithoutOutline(surface, box, platform::kGrey);
        fillWithoutOutline(surface, {box.left + 1, box.top + 1, box.right, box.bottom},
                           platform::kWhite);
        fillWithoutOutline(surface, {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1},
                           platform::kLightGrey);
    }
    return layout;
}

}  // namespace karven
