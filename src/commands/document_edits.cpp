/*
 * Connects document records to the byte-editing logic. Each edit handler copies the record's caret
 * state into an EditPlace and runs typeByte, pasteBytes or deleteBytes over RecordBytes with the
 * document's UndoJournal. finishEdit then writes the place back and turns the EditOutcome into
 * beeps, posted repaints, posted right keys and a closing title update. Undo and redo go through
 * turnJournal, and cut posts copy and then delete to the window's queue.
 */
#include "commands/document_edits.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "commands/byte_edits.h"
#include "commands/clipboard_commands.h"
#include "commands/report.h"
#include "core/document_bytes.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "platform/gui.h"
#include "platform/templates.h"
#include "resources/menus.h"
#include "settings/settings.h"
#include "view/caret.h"
#include "view/keyboard.h"
#include "view/title.h"

namespace karven {
namespace {

std::array<UndoJournal, kMaxDocuments>& journals() {
    // A function-local static, created on first use and shared by all documents, one journal per
    // slot.
    static std::array<UndoJournal, kMaxDocuments> all;
    return all;
}

EditPlace placeOf(const DocumentRecord& record) {
    return {.caret = record.caret,
            .anchor = record.anchor,
            .hasSelection = record.hasSelection == 1,
            .caretPane = record.caretPane,
            .readOnly = record.readOnly == 1};
}

void takePlace(DocumentRecord& record, const EditPlace& place) {
    // The place's values are cast back into the record's 32-bit fields.
    record.caret = static_cast<std::uint32_t>(place.caret);
    record.anchor = static_cast<std::uint32_t>(place.anchor);
    record.hasSelection = place.hasSelection ? 1 : 0;
    record.caretPane = place.caretPane;
}

// The selected bytes that lie inside the document (the caret may stand on
// the append position).
ByteRange selectionInDocument(const DocumentRecord& record) {
    ByteRange range = selectedRange(placeOf(record));
    // A selection starting at or after the end gives an empty range; otherwise the count is
    // clipped. With fileSize 10, first 8 and count 3, the count becomes 2.
    if (range.first >= record.fileSize) return {};
    range.count = std::min<std::size_t>(range.count, record.fileSize - range.first);
    return range;
}

void post(const DocumentRecord& record, std::uint32_t message, std::uint32_t wParam = 0,
          std::uint32_t lParam = 0) {
    platform::postMessage(record.hwndDocument, message, wParam, lParam);
}

void reportNoRoom() {
    report({TextId::LowerMemoryEdit, platform::BoxIcon::Warning, true, platform::BeepKind::Error});
}

// The closing steps of a change: `modified` says whether the bytes differ
// from those last saved; the title (and with it the bar) follows it and the
// length; a change of length lays the window out and repaints it.
void closeChange(DocumentRecord& record, bool lengthChanged) {
    // `modified` follows the journal's saved state, so undoing back to the saved bytes clears it.
    record.modified = undoJournalOf(record).atSavedState() ? 0 : 1;
    // The title is rebuilt on a change of length, or when the window text no longer matches the
    // computed title.
    if (lengthChanged ||
        platform::windowText(record.hwndDocument) != documentTitle(record, appSettings.language))
        RebuildTitle(record);
    if (lengthChanged) platform::invalidate(record.hwndDocument);
}

void finishEdit(DocumentRecord& record, const EditPlace& place, const EditOutcome& outcome,
                int row) {
    takePlace(record, place);
    if (outcome.beep) platform::beep(platform::BeepKind::Simple);
    if (outcome.repaintAll) post(record, MSG_REPAINT_ALL);
    if (outcome.lowerMemory) reportNoRoom();
    // The row repaint is skipped on relayout, because closeChange then invalidates the whole
    // window.
    if (outcome.repaintRow && !outcome.relayout)
        post(record, MSG_REPAINT_ROW, static_cast<std::uint32_t>(row));
    // One right key is posted for each of `rightKeys`, marked as coming from typing.
    for (int i = 0; i < outcome.rightKeys; ++i)
        post(record, platform::kMsgKeyDown, platform::kKeyRight, kKeyFromTyping);
    // closeChange runs last, after the place has been written back to the record.
    if (outcome.changed) closeChange(record, outcome.relayout);
}

void postCaretCheck(const DocumentRecord& record) {
    post(record, platform::kMsgKeyDown, 0, 0);
}

MessageResult turnJournal(DocumentRecord& record, bool redo) {
    hideCaret(record);
    if (record.readOnly == 1) {
        platform::beep(platform::BeepKind::Simple);
        return kHandled;
    }
    RecordBytes bytes(record);
    UndoJournal& journal = undoJournalOf(record);
    CaretSpot caret;
    const JournalResult result = redo ? journal.redo(bytes, caret) : journal.undo(bytes, caret);
    if (result == JournalResult::Nothing) {
        platform::beep(platform::BeepKind::Simple);
        return kHandled;
    }
    if (result == JournalResult::Failed) {
        reportNoRoom();
        return kHandled;
    }
    // The journal may have changed the length, so the caret is clipped to the new size.
    record.caret = static_cast<std::uint32_t>(std::min<std::size_t>(caret.offset, record.fileSize));
    record.caretPane = caret.pane;
    record.hasSelection = 0;
    // A lead byte held from typing is dropped, so typing after an undo starts afresh.
    pendingLeadByte = 0;
    closeChange(record, true);
    postCaretCheck(record);
    return kHandled;
}

}  // namespace

UndoJournal& undoJournalOf(const DocumentRecord& record) {
    // The modulo keeps any slotIndex inside the array.
    return journals()[static_cast<std::size_t>(record.slotIndex) % kMaxDocuments];
}

void resetUndoJournal(const DocumentRecord& record) {
    undoJournalOf(record).reset();
}

void markDocumentSaved(const DocumentRecord& record) {
    undoJournalOf(record).markSaved();
}

JournalResult applyUndoableReplace(DocumentRecord& record, std::uint32_t offset,
                                   std::uint32_t removedCount, std::span<const std::uint8_t> bytes,
                                   std::uint32_t caretAfter) {
    RecordBytes target(record);
    // A caret in the low-digit pane is recorded as in the high-digit pane, so after the replace it
    // stands at the start of a byte.
    const int pane = record.caretPane == kPaneLowDigit ? kPaneHighDigit : record.caretPane;
    const JournalResult result = undoJournalOf(record).change(
        target, offset, removedCount, bytes, {record.caret, record.caretPane}, {caretAfter, pane});
    // On any result other than Done the record's caret, pane and selection are left as they were.
    if (result != JournalResult::Done) return result;
    record.caret = std::min(caretAfter, record.fileSize);
    record.caretPane = pane;
    record.hasSelection = 0;
    closeChange(record, true);
    return result;
}

MessageResult handleChar(DocumentRecord& record, std::uint32_t wParam, std::uint32_t) {
    hideCaret(record);
    EditPlace place = placeOf(record);
    TypingState typing{heldHighDigit, pendingLeadByte};
    const TypingContext context{.insertMode = insertMode == 1,
                                .kanjiDisplay = kanjiDisplay(),
                                .controlHeld = platform::isKeyDown(platform::kKeyControl),
                                .caretVisible = locateCaret(record) == CaretPlace::Visible};
    // The row counts from the top line and can fall outside the window when the caret is not
    // visible.
    const int row =
        static_cast<int>(record.caret / static_cast<std::uint32_t>(record.bytesPerLine)) -
        record.topLine;
    RecordBytes bytes(record);
    const EditOutcome outcome = typeByte(place, typing, context, static_cast<std::uint8_t>(wParam),
                                         bytes, undoJournalOf(record));
    // The typing state is written back to the program-wide values, so it carries over to the next
    // character.
    heldHighDigit = typing.heldHighDigit;
    pendingLeadByte = typing.pendingLead;
    finishEdit(record, place, outcome, row);
    return kHandled;
}

bool isUndoKey(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam) {
    // Alt+Backspace counts only when it did not come through the accelerators.
    return message == platform::kMsgKeyDown && (wParam & 0xFFFF) == platform::kKeyBack &&
           (lParam & kKeyThroughAccelerators) == 0 && platform::isKeyDown(platform::kKeyAlt);
}

MessageResult handleEditKeyDown(DocumentRecord& record, std::uint32_t wParam,
                                std::uint32_t lParam) {
    if (!isUndoKey(platform::kMsgKeyDown, wParam, lParam))
        return handleKeyDown(record, wParam, lParam);
    // With Shift held the journal redoes; otherwise it undoes.
    return turnJournal(record, platform::isKeyDown(platform::kKeyShift));
}

MessageResult handleCopy(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    if (record.hasSelection != 1) return kHandled;
    const ByteRange range = selectionInDocument(record);
    const auto selected = documentBytes(record).subspan(range.first, range.count);
    // Every pane but the character pane copies as hexadecimal digits.
    if (!copyToClipboard(selected, record.caretPane != kPaneCharacter)) reportNoRoom();
    return kHandled;
}

MessageResult handleImageCopy(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    // With no selection the range stays empty and `whole` makes the copy take the entire document.
    const bool whole = record.hasSelection != 1;
    const ByteRange range = whole ? ByteRange{} : selectionInDocument(record);
    if (!copyImageToClipboard(documentBytes(record), range, whole, record.bytesPerLine,
                              kanjiDisplay()))
        reportNoRoom();
    return kHandled;
}

MessageResult handleCut(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    if (record.readOnly == 1 || record.hasSelection != 1) {
        platform::beep(platform::BeepKind::Simple);
        return kHandled;
    }
    // Copy first, then delete, each from the queue in turn.
    post(record, DOC_COMMAND_BASE + CMD_EDIT_COPY);
    post(record, DOC_COMMAND_BASE + CMD_EDIT_DELETE);
    return kHandled;
}

MessageResult handlePaste(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    hideCaret(record);
    std::optional<std::vector<std::uint8_t>> source;
    // A read-only document never reads the clipboard, so pasteBytes gets an empty span.
    if (record.readOnly != 1) source = clipboardBytesForPaste(record.caretPane != kPaneCharacter);
    EditPlace place = placeOf(record);
    RecordBytes bytes(record);
    const std::span<const std::uint8_t> pasted =
        source ? std::span<const std::uint8_t>(*source) : std::span<const std::uint8_t>();
    const EditOutcome outcome =
        pasteBytes(place, pasted, insertMode == 1, bytes, undoJournalOf(record));
    finishEdit(record, place, outcome, 0);
    return kHandled;
}

MessageResult handleDelete(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    hideCaret(record);
    EditPlace place = placeOf(record);
    RecordBytes bytes(record);
    const bool hadSelection = place.hasSelection;
    const EditOutcome outcome = deleteBytes(place, bytes, undoJournalOf(record));
    finishEdit(record, place, outcome, 0);
    // A selection dropped without any change still needs a full repaint to remove its highlight.
    if (hadSelection && !place.hasSelection && !outcome.changed) post(record, MSG_REPAINT_ALL);
    if (outcome.changed) postCaretCheck(record);
    return kHandled;
}

MessageResult handleInsertMode(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    // The insert mode is program-wide, not per document; the status is posted to this window.
    insertMode = insertMode == 1 ? 0 : 1;
    post(record, MSG_SHOW_STATUS);
    return kHandled;
}

MessageResult handleDisableEditing(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    // The title is rebuilt after the read-only flag is flipped.
    record.readOnly = record.readOnly == 1 ? 0 : 1;
    RebuildTitle(record);
    return kHandled;
}

}  // namespace karven
