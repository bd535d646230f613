// Drawing on a window. A Surface is taken for one window while it handles
// kMsgPaint (beginPaint) or at any other time (windowSurface); what is drawn
// lands in the window's picture, which tests can read back pixel by pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gui.h"

namespace karven::platform {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kGrey{128, 128, 128};
inline constexpr Color kLightGrey{192, 192, 192};

// Fonts for the dump: always fixed pitch. A face the system lacks (such as
// "Terminal") falls back to an installed monospace font that has Japanese
// glyphs. Handles are 0 for "no font".
using FontHandle = std::uint32_t;
struct FontRequest {
    std::string faceName;
    int height = 0;  // pixels; 0 = the family's usual size
    int width = 0;   // average character width in pixels; 0 = from the height
    int weight = 400;
    bool italic = false;
};
FontHandle createFont(const FontRequest& request);
void destroyFont(FontHandle font);
struct FontMetrics {
    int averageWidth = 0;  // cw: the width of one cell of the dump
    int height = 0;        // h: the height of one row (no external leading)
    int maxWidth = 0;
};
FontMetrics fontMetrics(FontHandle font);

class Surface {
  public:
    virtual ~Surface() = default;
    // Fills x from left to right - 1 and y from top to bottom - 1.
    virtual void fillRect(const Rect& rect, Color color) = 0;
    // A one-pixel line from (x1, y1) up to but not including (x2, y2).
    virtual void drawLine(int x1, int y1, int x2, int y2, Color color) = 0;
    // Draws a bitmap resource ("OPENBMP") with its top-left corner at (x, y).
    virtual bool drawBitmap(std::string_view name, int x, int y) = 0;

    // Text on the cell grid of `font`: byte i of `cells` occupies the cell
    // from x + i * cw. Bytes are code page 932: a lead byte and the byte after
    // it are one double-width character over exactly two cells; 0xA1..0xDF
    // are half-width katakana; a byte with no character leaves its cell empty.
    // With a background the cells are filled with it first (opaque);
    // without, only the glyphs are drawn (transparent). (x, y) is the top-left
    // corner of the first cell.
    virtual void drawCells(int x, int y, std::string_view cells, FontHandle font, Color text,
                           std::optional<Color> background) = 0;
    // Exclusive-or of the rectangle's pixels with white (inverts them).
    virtual void invertRect(const Rect& rect) = 0;
    // Moves the picture inside `area` by dx, dy and returns the part of `area`
    // that was uncovered (to be repainted by the caller).
    virtual Rect scrollArea(const Rect& area, int dx, int dy) = 0;
};

// Test seam: how many drawing calls of each kind surfaces have made.
struct DrawCounters {
    int fills = 0, lines = 0, bitmaps = 0, texts = 0, inverts = 0, scrolls = 0;
};
DrawCounters& drawCounters();
void resetDrawCounters();

// For kMsgPaint: the surface of the part to repaint; the window counts as
// painted when it is released.
std::unique_ptr<Surface> beginPaint(WindowHandle window);
// Drawing outside kMsgPaint.
std::unique_ptr<Surface> windowSurface(WindowHandle window);

// The colour the window is erased with before it is painted (white unless
// set; "static" windows are light grey).
void setWindowBackground(WindowHandle window, Color color);

// Size of a bitmap resource; 0 by 0 when there is no such bitmap.
Point bitmapSize(std::string_view name);

// Test seam: the colour of one pixel of the window's picture, in client
// coordinates, as last painted.
Color windowPixel(WindowHandle window, int x, int y);

}  // namespace karven::platform
