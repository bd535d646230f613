/*
 * Handles key-down messages for a document window: it moves the caret, toggles the caret pane with
 * Tab, extends or ends the selection, and posts scroll, repaint and caret-check messages back to
 * the document window instead of acting on them directly. Ctrl-letter keys are turned into a
 * produced key that is posted with kKeyThroughAccelerators and then typed again when it comes
 * back, so the global remapFlag links the two passes. Every real key ends with checkCaret, which
 * brings a hidden caret back into view.
 */
#include "view/keyboard.h"

#include "core/messages.h"
#include "platform/gui.h"
#include "platform/templates.h"
#include "view/caret.h"
#include "view/navigation_rules.h"
#include "view/scroll.h"

namespace karven {

namespace {

void postRepaintAll(const DocumentRecord& record) {
    platform::postMessage(record.hwndDocument, MSG_REPAINT_ALL);
}

void endSelection(DocumentRecord& record) {
    // Only a set selection is cleared, so a key without a selection posts no repaint.
    if (record.hasSelection != 1) return;
    record.hasSelection = 0;
    postRepaintAll(record);
}

struct PostedScroll {
    ScrollStep step;
    std::uint32_t message;
    std::uint32_t request;
};
// Steps that have no entry here, such as ScrollStep::None, make postScroll post nothing.
constexpr PostedScroll kPostedScrolls[] = {
    {ScrollStep::LineUp, platform::kMsgVScroll, platform::kScrollLineUp},
    {ScrollStep::LineDown, platform::kMsgVScroll, platform::kScrollLineDown},
    {ScrollStep::PageUp, platform::kMsgVScroll, platform::kScrollPageUp},
    {ScrollStep::PageDown, platform::kMsgVScroll, platform::kScrollPageDown},
    {ScrollStep::ColumnLeft, platform::kMsgHScroll, platform::kScrollLineUp},
    {ScrollStep::ColumnRight, platform::kMsgHScroll, platform::kScrollLineDown},
};

void postScroll(const DocumentRecord& record, ScrollStep step) {
    for (const PostedScroll& s : kPostedScrolls) {
        if (s.step != step) continue;
        const WindowHandle bar =
            s.message == platform::kMsgVScroll ? record.hwndVScroll : record.hwndHScroll;
        platform::postMessage(record.hwndDocument, s.message, s.request, bar);
    }
}

void postCaretCheck(const DocumentRecord& record) {
    // A key-down with key code 0 is the caret check, handled by handleKeyDown like a key.
    platform::postMessage(record.hwndDocument, platform::kMsgKeyDown, 0, 0);
}

// Page Up, Page Down, End, Home and the arrows.
void moveCaret(DocumentRecord& record, const KeyMove& move, CaretPlace before, bool shift) {
    // An empty document has no caret to move, and its selection is left as it is.
    if (record.fileSize == 0) return;
    if (shift) {
        // Only the first shifted move sets the anchor, at the caret before it moves; later shifted
        // moves keep that anchor.
        if (record.hasSelection == 0) {
            record.anchor = record.caret;
            record.hasSelection = 1;
        }
        postRepaintAll(record);
    } else {
        endSelection(record);
    }
    // A half-typed byte keeps its new high digit.
    if (record.caretPane == 1) record.caretPane = 0;
    // The scroll is posted before the caret changes, so it is processed only after this key has
    // been handled.
    postScroll(record, move.scroll);
    record.caret = move.caret;
    if (move.caretCheck) postCaretCheck(record);
    // A caret that leaves the view by one line takes the view with it.
    if (move.follow != ScrollStep::None && before == CaretPlace::Visible &&
        locateCaret(record) == CaretPlace::VerticallyHidden)
        postScroll(record, move.follow);
}

// Brings a hidden caret into view: first the columns, then, when the caret
// was out of view already before the key, its line becomes the top line.
void checkCaret(DocumentRecord& record, CaretPlace before) {
    const CaretPlace now = locateCaret(record);
    if (now == CaretPlace::Visible) return;
    bool repainted = false;
    if (now == CaretPlace::HorizontallyHidden) {
        const std::int32_t old = record.firstColumn;
        std::int32_t chosen = old;
        // Tries columns upward from 0 and keeps the first one that no longer hides the caret; if
        // none does, the old column is set back at the next step.
        for (std::int32_t column = 0; column < record.hScrollMax; ++column) {
            record.firstColumn = column;
            if (locateCaret(record) != CaretPlace::HorizontallyHidden) {
                chosen = column;
                break;
            }
        }
        record.firstColumn = record.shownFirstColumn = chosen;
        platform::setScrollPosition(record.hwndHScroll, chosen, true);
        postRepaintAll(record);
        repainted = true;
        // The place after the horizontal scroll replaces the one from before the key, so the top
        // line jumps only if the caret is still hidden.
        before = locateCaret(record);
    }
    if (before != CaretPlace::Visible) {
        const auto n = static_cast<std::uint32_t>(record.bytesPerLine);
        record.topLine = record.shownTopLine = static_cast<std::int32_t>(record.caret / n);
        setVerticalThumb(record);
        // The horizontal branch has already posted a repaint.
        if (!repainted) postRepaintAll(record);
    }
}

}  // namespace

platform::MessageResult handleKeyDown(DocumentRecord& record, std::uint32_t wParam,
                                      std::uint32_t lParam) {
    const auto key = static_cast<std::uint16_t>(wParam & 0xFFFF);
    // A caret check (key 0) is never typed again, even with the bit set.
    if ((lParam & kKeyThroughAccelerators) != 0 && key != 0) {
        // The key produced by the Ctrl-letter table, now taken from the queue:
        // typed again with the modifiers held now, so that an accelerator of
        // that combination wins over the view.
        platform::simulateKey(record.hwndDocument, key, platform::isKeyDown(platform::kKeyShift),
                              platform::isKeyDown(platform::kKeyControl));
        return kHandled;
    }

    // Taken before the caret is hidden or moved, so that moveCaret and checkCaret can tell whether
    // the key took the caret out of view.
    const CaretPlace before = locateCaret(record);
    hideCaret(record);
    const bool shift = platform::isKeyDown(platform::kKeyShift);
    const bool control = platform::isKeyDown(platform::kKeyControl);

    if (key == platform::kKeyTab) {
        endSelection(record);
        // Pane 2 goes to 0, and both 0 and 1 go to 2.
        record.caretPane = record.caretPane == 2 ? 0 : 2;
    } else if (key != 0 && key != platform::kKeyShift && key != platform::kKeyControl) {
        // While remapFlag is set, Control is not passed to moveByKey, and keys that do not move
        // the caret keep the selection.
        const KeyMove move = moveByKey(key, control && remapFlag == 0, record.caret,
                                       record.fileSize, record.bytesPerLine);
        if (move.isMovementKey)
            moveCaret(record, move, before, shift);
        else if (remapFlag == 0)
            endSelection(record);
    }

    if (control) {
        if (const std::uint16_t produced = ctrlLetterKey(key); produced != 0) {
            remapFlag = 1;
            platform::postMessage(record.hwndDocument, platform::kMsgKeyDown, produced,
                                  kKeyThroughAccelerators);
        }
    } else {
        // Releasing Control ends the Ctrl-letter remapping.
        remapFlag = 0;
    }

    checkCaret(record, before);
    if (key != 0) showCaret(record);
    return kHandled;
}

}  // namespace karven
