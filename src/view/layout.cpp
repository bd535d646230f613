#include "view/layout.h"

#include <string>

#include "core/messages.h"
#include "view/title.h"
#include "platform/gui.h"
#include "platform/paint.h"
#include "view/caret.h"
#include "view/format.h"
#include "view/geometry.h"
#include "view/view_context.h"

namespace karven {

namespace {

using platform::Metric;
using platform::systemMetric;

bool hasMetrics(const ViewContext* view) {
    return view && view->cw > 0 && view->h > 0;
}

void place(WindowHandle window, const Box& b, bool repaint = false) {
    platform::moveWindow(window, b.x, b.y, b.width, b.height, repaint);
}

Box standardSize(int bytesPerLine, const ViewContext& view) {
    const FrameMetrics frame{
        systemMetric(Metric::SizeFrameWidth), systemMetric(Metric::SizeFrameHeight),
        systemMetric(Metric::CaptionHeight), systemMetric(Metric::VScrollWidth)};
    return standardWindowSize(bytesPerLine, view.cw, view.h, frame);
}

// Gives a window the standard size, keeping its top-left corner in the MDI client.
void resizeTo(WindowHandle window, const Box& size) {
    const platform::Rect outer = platform::windowRectInParent(window);
    platform::moveWindow(window, outer.left, outer.top, size.width, size.height, true);
}

// The panes' surfaces are made again after the panes changed size: a
// surface draws into the picture it was made for.
void renewSurfaces(const DocumentRecord& record, ViewContext& view) {
    view.dataPane = platform::windowSurface(record.hwndDataPane);
    view.addressPane = platform::windowSurface(record.hwndAddressPane);
    view.dataRect = platform::clientRect(record.hwndDataPane);
    view.addressRect = platform::clientRect(record.hwndAddressPane);
}

}  // namespace

platform::MessageResult handlePaint(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    // The window itself shows only light grey where no pane or bar lies.
    platform::setWindowBackground(record.hwndDocument, platform::kLightGrey);
    platform::beginPaint(record.hwndDocument);  // marks the window painted
    ViewContext* view = currentView();
    if (!hasMetrics(view) || !isValidBytesPerLine(record.bytesPerLine)) return kHandled;
    // The panes may move under the caret; it is drawn again by the next blink.
    hideCaret(record);

    RebuildTitle(record);
    place(record.hwndVScroll, {});
    place(record.hwndHScroll, {});

    const platform::Rect client = platform::clientRect(record.hwndDocument);
    LayoutInput in;
    in.width = client.width();
    in.height = client.height();
    in.bytesPerLine = record.bytesPerLine;
    in.cw = view->cw;
    in.h = view->h;
    in.vScrollWidth = systemMetric(Metric::VScrollWidth);
    in.hScrollHeight = systemMetric(Metric::HScrollHeight);
    in.fileSize = record.fileSize;
    in.firstColumn = record.firstColumn;
    const LayoutResult out = computeLayout(in);

    place(record.hwndVScroll, out.vScroll);
    if (out.hScrollBarHeight > 0) place(record.hwndHScroll, out.hScroll);
    record.firstColumn = out.firstColumn;
    record.hScrollMax = out.hScrollMax;
    for (WindowHandle button :
         {record.hwndEditorButton, record.hwndReturnButton, record.hwndSavePartButton})
        platform::moveWindow(button, -5, -5, 0, 0, false);
    record.vScrollMax = out.vScrollMax;

    view->dataPane.reset();
    view->addressPane.reset();
    place(record.hwndAddressPane, out.addressPane);
    place(record.hwndDataPane, out.dataPane);
    // A pane that changed size is erased when it is next painted; that
    // happens now, before the rows are drawn into it.
    platform::updateWindow(record.hwndAddressPane);
    platform::updateWindow(record.hwndDataPane);
    renewSurfaces(record, *view);

    platform::setScrollRange(record.hwndVScroll, 0,
                             verticalScrollMax(record.vScrollMax, record.fileSize), false);
    platform::setScrollPosition(record.hwndVScroll, verticalThumb(record.topLine, record.fileSize),
                                true);
    platform::setScrollRange(record.hwndHScroll, 0, record.hScrollMax, false);
    platform::setScrollPosition(record.hwndHScroll, record.firstColumn, false);
    platform::postMessage(record.hwndDocument, MSG_REPAINT_ALL);
    const platform::Point origin = platform::clientToScreen(record.hwndDataPane, {0, 0});
    platform::trace("layout", std::to_string(origin.x) + " " + std::to_string(origin.y) + " " +
                                  std::to_string(view->cw) + " " + std::to_string(view->h) + " " +
                                  std::to_string(record.bytesPerLine));
    return kHandled;
}

platform::MessageResult handleFitWindow(DocumentRecord& record, std::uint32_t wParam,
                                        std::uint32_t) {
    const ViewContext* view = currentView();
    if (hasMetrics(view) && isValidBytesPerLine(record.bytesPerLine)) {
        const Box size = standardSize(record.bytesPerLine, *view);
        const platform::Rect outer = platform::windowRectInParent(record.hwndDocument);
        if (wParam == 1 || outer.width() > size.width) resizeTo(record.hwndDocument, size);
    }
    // The caret check brings the caret into view at the new size.
    platform::postMessage(record.hwndDocument, platform::kMsgKeyDown, 0, 0);
    return kHandled;
}

platform::MessageResult handleFitAllWindows(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    const ViewContext* view = currentView();
    if (!hasMetrics(view) || !isValidBytesPerLine(record.bytesPerLine)) return kHandled;
    const Box size = standardSize(record.bytesPerLine, *view);
    for (const DocumentRecord& open : documentTable) {
        if (open.inUse != 1 || !platform::isWindow(open.hwndDocument)) continue;
        if (platform::windowRectInParent(open.hwndDocument).width() > size.width)
            resizeTo(open.hwndDocument, size);
    }
    return kHandled;
}

platform::MessageResult handleSetBytesPerLine(DocumentRecord& record, std::uint32_t wParam,
                                              std::uint32_t) {
    const int bytesPerLine = static_cast<int>(wParam & 0xFFFF);
    // A line of another length cannot be formatted; the command's dialog
    // passes only 4 to 64, anything else is left alone.
    if (!isValidBytesPerLine(bytesPerLine)) return kHandled;
    hideCaret(record);
    record.bytesPerLine = bytesPerLine;
    // The layout runs inside this message with a drawing set-up of its own;
    // this one lets go of the panes first.
    if (ViewContext* view = currentView()) {
        view->dataPane.reset();
        view->addressPane.reset();
    }
    platform::invalidate(record.hwndDocument);
    platform::updateWindow(record.hwndDocument);
    if (ViewContext* view = currentView()) renewSurfaces(record, *view);
    platform::postMessage(record.hwndDocument, MSG_FIT_WINDOW, 0, 0);
    return kHandled;
}

}  // namespace karven
