// Where the parts of the header-information view stand, and how its field
// list scrolls. Pure: sizes in pixels from the font metrics and the client
// size.
#pragma once

#include "view/geometry.h"

namespace karven {

// The three buttons in one row below the heading, from the hex view's
// character height h and widest character w.
struct HeaderButtons {
    Box editor;    // control 100
    Box savePart;  // control 102
    Box back;      // control 101 ("Return")
};
HeaderButtons headerButtons(int h, int w);

// The field lines and the vertical scroll bar for a client area.
struct HeaderPage {
    int firstLineY = 0;  // the first field line shown
    int lineStep = 0;    // from one field line to the next
    bool scrollBar = false;
    Box scrollBox;  // at the right edge, from the first line down
};
HeaderPage headerPage(int h, int clientWidth, int clientHeight, int fieldCount, int scrollBarWidth);

enum class FieldScroll { LineUp, LineDown, PageUp, PageDown, Thumb, Other };

// The first field shown after a scroll request: up stops at the first field,
// down at the last one (which then stands alone at the top); the thumb
// carries its position, kept within the fields.
int scrollFieldList(FieldScroll request, int thumb, int fieldScroll, int fieldCount);

}  // namespace karven
