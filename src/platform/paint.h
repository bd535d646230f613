// Drawing on a window. A Surface is taken for one window while it handles
// kMsgPaint (beginPaint) or at any other time (windowSurface); what is drawn
// lands in the window's picture, which tests can read back pixel by pixel.
#pragma once

#include <cstdint>
#include <memory>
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

class Surface {
  public:
    virtual ~Surface() = default;
    // Fills x from left to right - 1 and y from top to bottom - 1.
    virtual void fillRect(const Rect& rect, Color color) = 0;
    // A one-pixel line from (x1, y1) up to but not including (x2, y2).
    virtual void drawLine(int x1, int y1, int x2, int y2, Color color) = 0;
    // Draws a bitmap resource ("OPENBMP") with its top-left corner at (x, y).
    virtual bool drawBitmap(std::string_view name, int x, int y) = 0;
};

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
