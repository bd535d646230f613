// The editing commands of a document window: typed bytes, copy, image copy,
// cut, paste, delete, the insert/overwrite mode, disabling editing, and undo
// and redo through each document's journal. Each handler takes the record of
// the window the message came to and returns -1 (handled).
#pragma once

#include <cstdint>
#include <span>

#include "commands/undo_journal.h"
#include "core/document.h"
#include "platform/window.h"

namespace karven {

using platform::MessageResult;

// The journal of the document in the record's slot.
UndoJournal& undoJournalOf(const DocumentRecord& record);
// The document's bytes as they are now count as those on disk: after a load,
// for a new document (every step forgotten), and after a save.
void resetUndoJournal(const DocumentRecord& record);
void markDocumentSaved(const DocumentRecord& record);

// Replaces `removedCount` bytes at `offset` with `bytes` as one step that undo
// can turn back, puts the caret at `caretAfter` (its pane kept), and runs the
// closing steps: `modified` from the journal, the title, a layout and full
// repaint. `bytes` must not point into the document. Failed: nothing changed
// (the room could not be had, or the range lies outside the document).
JournalResult applyUndoableReplace(DocumentRecord& record, std::uint32_t offset,
                                   std::uint32_t removedCount, std::span<const std::uint8_t> bytes,
                                   std::uint32_t caretAfter);

// A character message: one typed byte in code page 932.
MessageResult handleChar(DocumentRecord& record, std::uint32_t wParam, std::uint32_t lParam);
// Whether a message is the undo or redo key (a key-down of Backspace with
// Alt held): a change of the bytes like a typed byte.
bool isUndoKey(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam);
// A key-down: Alt+Backspace undoes, Shift+Alt+Backspace redoes; every other
// key goes on to navigation.
MessageResult handleEditKeyDown(DocumentRecord& record, std::uint32_t wParam, std::uint32_t lParam);

MessageResult handleCopy(DocumentRecord& record, std::uint32_t wParam, std::uint32_t lParam);
MessageResult handleImageCopy(DocumentRecord& record, std::uint32_t wParam, std::uint32_t lParam);
MessageResult handleCut(DocumentRecord& record, std::uint32_t wParam, std::uint32_t lParam);
MessageResult handlePaste(DocumentRecord& record, std::uint32_t wParam, std::uint32_t lParam);
MessageResult handleDelete(DocumentRecord& record, std::uint32_t wParam, std::uint32_t lParam);
MessageResult handleInsertMode(DocumentRecord& record, std::uint32_t wParam, std::uint32_t lParam);
MessageResult handleDisableEditing(DocumentRecord& record, std::uint32_t wParam,
                                   std::uint32_t lParam);

}  // namespace karven
