/*
 * Computes the pixel layout of the header view. It places the row of three buttons, finds where
 * the field lines start, and decides whether a vertical scroll bar is needed. It also works out
 * the first field to show after a scroll request. Every result is derived only from the arguments.
 */
#include "partedit/header_layout.h"

#include <algorithm>

namespace karven {

HeaderButtons headerButtons(int h, int w) {
    // With h = 16 and w = 8: y = 21 and height = 32; the boxes are editor 0..56, save-part 56..128
    // and back 136..160, which leaves one w of space before back.
    const int y = h + 5, height = 2 * h;
    return {{0, y, 7 * w, height}, {7 * w, y, 9 * w, height}, {17 * w, y, 3 * w, height}};
}

HeaderPage headerPage(int h, int clientWidth, int clientHeight, int fieldCount,
                      int scrollBarWidth) {
    HeaderPage page;
    // Below the heading and the button row: 63 for h = 16.
    page.firstLineY = 3 * h + 15;
    page.lineStep = h + 5;
    // The heading and the buttons take the room of three lines.
    page.scrollBar = static_cast<long long>(fieldCount + 3) * page.lineStep > clientHeight;
    if (page.scrollBar) {
        page.scrollBox = {clientWidth - scrollBarWidth, page.firstLineY, scrollBarWidth,
                          std::max(0, clientHeight - page.firstLineY)};
    }
    return page;
}

int scrollFieldList(FieldScroll request, int thumb, int fieldScroll, int fieldCount) {
    // With no fields, last is 0, so every request leaves the list at 0.
    const int last = std::max(0, fieldCount - 1);
    switch (request) {
        case FieldScroll::LineUp:
        case FieldScroll::PageUp:
            // A page moves by a single field, just as a line does.
            return fieldScroll > 0 ? fieldScroll - 1 : fieldScroll;
        case FieldScroll::LineDown:
        case FieldScroll::PageDown:
            return fieldScroll < last ? fieldScroll + 1 : fieldScroll;
        case FieldScroll::Thumb:
            return std::clamp(thumb, 0, last);
        case FieldScroll::Other:
            break;
    }
    return fieldScroll;
}

}  // namespace karven
