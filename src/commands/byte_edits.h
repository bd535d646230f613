// What typing, paste and delete do to a document's bytes and caret, apart
// from windows: each function takes the record's fields that matter, the
// bytes (through the undo journal) and says what the window must do next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "commands/undo_journal.h"

namespace karven {

inline constexpr int kPaneHighDigit = 0;
inline constexpr int kPaneLowDigit = 1;
inline constexpr int kPaneCharacter = 2;

// The record's fields an edit reads and changes.
struct EditPlace {
    std::size_t caret = 0;
    std::size_t anchor = 0;
    bool hasSelection = false;
    int caretPane = kPaneHighDigit;
    bool readOnly = false;
};

// Shared by all documents: the first digit of the byte being typed (times
// 16) and the lead byte of a double-byte character waiting for its second
// byte (0 = none).
struct TypingState {
    std::uint8_t heldHighDigit = 0;
    std::uint8_t pendingLead = 0;
};

struct TypingContext {
    bool insertMode = false;
    bool kanjiDisplay = false;
    bool controlHeld = false;
    bool caretVisible = true;  // typing is ignored while the caret is out of view
};

// What the window must do after an edit.
struct EditOutcome {
    bool beep = false;         // the default beep: refused
    bool lowerMemory = false;  // the room could not be had; nothing changed
    bool repaintAll = false;   // the selection was dropped
    bool repaintRow = false;   // the caret's row changed
    bool relayout = false;     // the length changed: layout and full repaint
    int rightKeys = 0;         // key-downs of Right to post, in order
    bool changed = false;      // the bytes changed: `modified` follows the journal
    bool operator==(const EditOutcome&) const = default;
};

// The selected bytes: [first, first + count); none without a selection.
struct ByteRange {
    std::size_t first = 0;
    std::size_t count = 0;
};
ByteRange selectedRange(const EditPlace& place);

// One typed byte (a character message). In insert mode, and at the end
// position, room is made only for a byte the caret's column writes: a blank
// in the hexadecimal column inserts nothing. A double-byte character is
// written whole, room made for its second byte where needed, so nothing is
// written past the end and nothing lost.
EditOutcome typeByte(EditPlace& place, TypingState& typing, const TypingContext& context,
                     std::uint8_t ch, ByteChangeTarget& bytes, UndoJournal& journal);

// Paste of `source` at the caret: over the bytes there, never past the end
// (overwrite), or into room made for all of it (insert). The caret stays;
// in the hexadecimal column it goes to the high digit.
EditOutcome pasteBytes(EditPlace& place, std::span<const std::uint8_t> source, bool insert,
                       ByteChangeTarget& bytes, UndoJournal& journal);

// Delete of the selection, or of the byte at the caret (the last byte at the
// append position). The caret lands on the first byte after the gap, or on
// the new last byte.
EditOutcome deleteBytes(EditPlace& place, ByteChangeTarget& bytes, UndoJournal& journal);

}  // namespace karven
