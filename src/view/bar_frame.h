// The frame of the file information bar along the bottom of the frame's
// client area: a grey, a white and a light-grey line, then sunken empty boxes
// in one row, or two with the detail row. The texts are drawn by the active
// document into these boxes.
#pragma once

#include <vector>

#include "platform/paint.h"

namespace karven {

using platform::WindowHandle;

struct BarFrameLayout {
    int top = 0;     // y0: first row of the bar
    int height = 0;  // client height + 1 - top
    // Boxes as rectangles given to the filled-rectangle rule: the pixels are
    // x from left to right - 2 and y from top to bottom - 2.
    std::vector<platform::Rect> boxes;
    platform::Point firstRowText;   // text origin of the first row
    platform::Point detailRowText;  // text origin of the detail row (when shown)
};

// Pure geometry. `charWidth` is the display font's average character width,
// `charHeight` its character height.
BarFrameLayout barFrameLayout(int clientWidth, int clientHeight, int charWidth, int charHeight,
                              bool detail);

// Character width and height of the display font (appSettings.displayFont,
// fixed pitch).
platform::Point displayFontCell();

// Fills the pixels x from left to right - 2 and y from top to bottom - 2: a
// rectangle drawn without an outline.
void fillWithoutOutline(platform::Surface& surface, const platform::Rect& rect,
                        platform::Color color);

// Draws the bar frame for the frame's current client size and options;
// returns the layout drawn.
BarFrameLayout drawBarFrame(platform::Surface& surface, const platform::Rect& client);

}  // namespace karven
