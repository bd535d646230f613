#include "view/scroll.h"

#include "core/messages.h"
#include "platform/gui.h"
#include "platform/paint.h"
#include "view/caret.h"
#include "view/geometry.h"
#include "view/navigation_rules.h"
#include "view/view_context.h"

namespace karven {

namespace {

std::uint32_t scrollRequest(std::uint32_t wParam) {
    return wParam & 0xFFFF;
}
// The thumb's place for a thumb request: the message holds only its low 16
// bits, which a plain range of more than 65,535 lines passes; the bar (lParam)
// knows it in full.
int thumbPosition(std::uint32_t wParam, std::uint32_t lParam) {
    const std::uint32_t request = scrollRequest(wParam);
    const bool thumb =
        request == platform::kScrollThumbPosition || request == platform::kScrollThumbTrack;
    if (thumb && lParam != 0) return platform::scrollTrackPosition(lParam);
    return static_cast<int>(wParam >> 16);
}

// A one-line scroll: the rows already on the screen move by one row height
// and only the row they uncover is drawn again.
void scrollOneLine(DocumentRecord& record, bool up) {
    ViewContext* view = currentView();
    const WindowHandle window = record.hwndDocument;
    if (!view || view->h <= 0 || !view->addressPane || !view->dataPane) {
        platform::postMessage(window, MSG_REPAINT_ALL);
        return;
    }
    const int h = view->h;
    const int dy = up ? h : -h;
    // The addresses below the header row and the data pane move together;
    // the header row stays.
    const platform::Rect addresses{0, h, view->addressRect.width(), view->addressRect.height()};
    const platform::Rect uncovered = view->addressPane->scrollArea(addresses, 0, dy);
    view->dataPane->scrollArea({0, 0, view->dataRect.width(), view->dataRect.height()}, 0, dy);
    setVerticalThumb(record);
    const RowSpan rows = uncoveredRows(uncovered.top, uncovered.bottom, h);
    if (rows.last < rows.first) return;
    // Up: the rows from the top down to the uncovered one. Down: one row, or
    // from the uncovered row on when the row below it shows in part.
    std::uint32_t message = MSG_REPAINT_TO_ROW;
    int row = rows.last;
    if (!up) {
        message = rows.first == rows.last ? MSG_REPAINT_ROW : MSG_REPAINT_FROM_ROW;
        row = rows.first;
    }
    platform::postMessage(window, message, static_cast<std::uint32_t>(row));
}

}  // namespace

void setVerticalThumb(const DocumentRecord& record) {
    platform::setScrollPosition(record.hwndVScroll, verticalThumb(record.topLine, record.fileSize),
                                true);
}

platform::MessageResult handleVScroll(DocumentRecord& record, std::uint32_t wParam,
                                      std::uint32_t lParam) {
    if (record.fileSize == 0) return kHandled;
    hideCaret(record);
    const ScrollMove move = verticalScroll(scrollRequest(wParam), thumbPosition(wParam, lParam),
                                           record.topLine, record.vScrollMax, record.fileSize);
    switch (move.kind) {
        case ScrollKind::None:
            break;
        case ScrollKind::Line: {
            const bool up = move.position < record.topLine;
            record.topLine = move.position;
            scrollOneLine(record, up);
            record.shownTopLine = record.topLine;
            break;
        }
        case ScrollKind::Full:
            record.topLine = move.position;
            if (record.topLine != record.shownTopLine) {
                setVerticalThumb(record);
                platform::postMessage(record.hwndDocument, MSG_REPAINT_ALL);
                record.shownTopLine = record.topLine;
            }
            break;
    }
    return kHandled;
}

platform::MessageResult handleHScroll(DocumentRecord& record, std::uint32_t wParam,
                                      std::uint32_t lParam) {
    if (record.fileSize == 0) return kHandled;
    hideCaret(record);
    const ScrollMove move = horizontalScroll(scrollRequest(wParam), thumbPosition(wParam, lParam),
                                             record.firstColumn, record.hScrollMax);
    if (move.kind == ScrollKind::None) return kHandled;
    record.firstColumn = move.position;
    if (record.firstColumn != record.shownFirstColumn) {
        platform::setScrollPosition(record.hwndHScroll, record.firstColumn, true);
        platform::postMessage(record.hwndDocument, MSG_REPAINT_ALL);
        record.shownFirstColumn = record.firstColumn;
    }
    return kHandled;
}

}  // namespace karven
