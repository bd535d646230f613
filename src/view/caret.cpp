/*
 * Draws the document caret by inverting pixels, and turns left-button presses and drags into caret
 * moves and selections. Two file-level variables carry state between messages: caretWindow names
 * the document window whose pane currently shows the caret, and dragging is set by a press and
 * cleared by the release. Each routine takes the metrics and data pane of the message in progress
 * from currentView(). Because drawing is an inversion, the caret must be hidden before anything
 * that moves or repaints it, which trackMouse and handleMouseMove do first.
 */
#include "view/caret.h"

#include "core/messages.h"
#include "platform/gui.h"
#include "platform/paint.h"
#include "view/view_context.h"

namespace karven {

namespace {

// The one caret of the program blinks in the active document. It belongs to
// a window, so that a caret left drawn in a window that went away can never
// be "hidden" by inverting another window's picture.
WindowHandle caretWindow = 0;
// Set only by a press that reaches the end of trackMouse, and cleared by every left-button
// release.
bool dragging = false;

// Without a positive cell width and height no pixel position can be derived, so callers treat the
// caret as not drawable.
bool hasMetrics(const ViewContext* view) {
    return view && view->cw > 0 && view->h > 0;
}

CaretCell cellOf(const DocumentRecord& record) {
    return caretCell(record.caret, record.topLine, record.bytesPerLine, record.caretPane,
                     record.firstColumn);
}

platform::Rect toRect(const PixelRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Press (starting a drag) or movement while dragging.
void trackMouse(DocumentRecord& record, std::uint32_t lParam, bool press) {
    ViewContext* view = currentView();
    // An empty file or missing metrics leaves the record and dragging untouched, so such a press
    // starts no drag.
    if (record.fileSize == 0 || !hasMetrics(view)) return;
    hideCaret(record);
    const int x = platform::mouseX(lParam), y = platform::mouseY(lParam);
    // Each edge flag posts one line scroll, so a corner posts two, one per axis. Being posted, the
    // scrolls run after this message.
    const EdgeScroll edge =
        edgeScroll(x, y, view->cw, view->dataRect.width(), view->dataRect.height());
    const WindowHandle window = record.hwndDocument;
    if (edge.left)
        platform::postMessage(window, platform::kMsgHScroll, platform::kScrollLineUp,
                              record.hwndHScroll);
    if (edge.right)
        platform::postMessage(window, platform::kMsgHScroll, platform::kScrollLineDown,
                              record.hwndHScroll);
    if (edge.up)
        platform::postMessage(window, platform::kMsgVScroll, platform::kScrollLineUp,
                              record.hwndVScroll);
    if (edge.down)
        platform::postMessage(window, platform::kMsgVScroll, platform::kScrollLineDown,
                              record.hwndVScroll);
    // Maps the pixel to a caret byte and a pane, with the file size passed in as the bound.
    const MouseHit hit = hitTest(x, y, view->cw, view->h, record.firstColumn, record.topLine,
                                 record.bytesPerLine, record.fileSize);
    record.caret = hit.caret;
    record.caretPane = hit.caretPane;
    if (!press) return;
    // A press drops any old selection and queues a full repaint. The anchor then equals the caret,
    // so the selection stays empty until the pointer moves.
    if (record.hasSelection == 1) {
        record.hasSelection = 0;
        platform::postMessage(window, MSG_REPAINT_ALL);
    }
    record.anchor = record.caret;
    // The capture keeps move and release messages coming to this window when the pointer leaves
    // it.
    platform::setCapture(window);
    dragging = true;
}

}  // namespace

CaretPlace locateCaret(const DocumentRecord& record) {
    const ViewContext* view = currentView();
    if (!hasMetrics(view)) return CaretPlace::HorizontallyHidden;
    return locateCaretCell(cellOf(record), view->cw, view->h, view->dataRect.width(),
                           view->dataRect.height());
}

bool caretShown(const DocumentRecord& record) {
    return caretWindow != 0 && caretWindow == record.hwndDocument;
}

bool mouseDragging() {
    return dragging;
}

bool drawCaret(DocumentRecord& record, bool shown) {
    ViewContext* view = currentView();
    // Without metrics or a data pane nothing is drawn, and the current state is reported.
    if (!hasMetrics(view) || !view->dataPane) return caretShown(record);
    const CaretCell cell = cellOf(record);
    // When the cell lies outside the pane, only caretWindow is reset; nothing is inverted there.
    if (!caretDrawable(cell, view->cw, view->h, view->dataRect.width(), view->dataRect.height())) {
        if (caretShown(record)) caretWindow = 0;
        return false;
    }
    // Inverting twice restores the picture, so the pixels are touched only when the state actually
    // changes. A repeated show or hide does nothing.
    if (caretShown(record) != shown) {
        const CaretShape shape = caretShape(cell, view->cw, view->h);
        view->dataPane->invertRect(toRect(shape.block));
        view->dataPane->invertRect(toRect(shape.underline));
        // Example: a blink while hidden inverts the block and the underline and sets caretWindow
        // to this document. The next blink inverts them back and clears it.
        caretWindow = shown ? record.hwndDocument : 0;
    }
    return shown;
}

void hideCaret(DocumentRecord& record) {
    drawCaret(record, false);
}

void showCaret(DocumentRecord& record) {
    drawCaret(record, true);
}

platform::MessageResult handleCaretBlink(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    drawCaret(record, !caretShown(record));
    return kHandled;
}

platform::MessageResult handleMouseMove(DocumentRecord& record, std::uint32_t,
                                        std::uint32_t lParam) {
    // Moves without a held button are ignored. Each drag move marks a selection and queues a full
    // repaint before the caret follows the pointer.
    if (!dragging) return kHandled;
    hideCaret(record);
    record.hasSelection = 1;
    platform::postMessage(record.hwndDocument, MSG_REPAINT_ALL);
    trackMouse(record, lParam, false);
    return kHandled;
}

platform::MessageResult handleLButtonDown(DocumentRecord& record, std::uint32_t,
                                          std::uint32_t lParam) {
    trackMouse(record, lParam, true);
    return kHandled;
}

platform::MessageResult handleLButtonUp(DocumentRecord&, std::uint32_t, std::uint32_t) {
    // The drag ends on every release, wherever the pointer is.
    platform::releaseCapture();
    dragging = false;
    return kHandled;
}

platform::MessageResult handleMdiActivate(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    // Hides the record's caret on any activation change.
    hideCaret(record);
    return kHandled;
}

}  // namespace karven
