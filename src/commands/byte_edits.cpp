/*
 * Turns a typed byte, a paste or a delete into one change through UndoJournal::change, and reports
 * in an EditOutcome what the window must redraw or post. typeByte keeps state between calls in
 * TypingState. A high hexadecimal digit is held times 16 and written with the old low digit; the
 * following low digit completes that byte in the same undo step. A lead byte in the character
 * column waits in pendingLead for its trail byte. Each change gives the journal the caret before
 * and after, which it stores with that change.
 */
#include "commands/byte_edits.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/charclass.h"
#include "view/hex_digit.h"

namespace karven {
namespace {

CaretPlace caretOf(const EditPlace& place) {
    return {place.caret, place.caretPane};
}

// Drops a selection (typing keeps it while Ctrl is held).
void dropSelection(EditPlace& place, EditOutcome& outcome) {
    // repaintAll is set only when a selection was actually dropped.
    if (!place.hasSelection) return;
    place.hasSelection = false;
    outcome.repaintAll = true;
}

// Puts `written` at the caret, over `replaced` bytes, as one step (joining
// the step before it when `continuing`).
bool write(EditPlace& place, std::size_t replaced, std::span<const std::uint8_t> written,
           CaretPlace after, bool continuing, ByteChangeTarget& bytes, UndoJournal& journal,
           EditOutcome& outcome) {
    const CaretPlace before = caretOf(place);
    // `replaced` bytes at the caret become `written`; with `continuing` the journal joins this
    // step to the one before it.
    const JournalResult result =
        journal.change(bytes, place.caret, replaced, written, before, after, continuing);
    if (result != JournalResult::Done) {
        outcome.lowerMemory = true;
        return false;
    }
    outcome.changed = true;
    // Only a length change needs layout: overwriting 1 byte with 1 keeps it, while writing 1 byte
    // over 0 grows the document.
    outcome.relayout = outcome.relayout || replaced != written.size();
    return true;
}

}  // namespace

ByteRange selectedRange(const EditPlace& place) {
    if (!place.hasSelection) return {};
    const std::size_t first = std::min(place.anchor, place.caret);
    // Both ends are included: anchor 5 with caret 2 gives first 2, count 4.
    return {first, std::max(place.anchor, place.caret) - first + 1};
}

EditOutcome typeByte(EditPlace& place, TypingState& typing, const TypingContext& context,
                     std::uint8_t ch, ByteChangeTarget& bytes, UndoJournal& journal) {
    EditOutcome outcome;
    if (!context.controlHeld) dropSelection(place, outcome);
    if (place.readOnly) {
        // On a read-only document a tab is refused silently; any other byte beeps.
        outcome.beep = ch != '\t';
        return outcome;
    }
    const std::size_t size = bytes.size();
    // A caret past the end, or out of view, ignores the byte without a beep.
    if (place.caret > size || !context.caretVisible) return outcome;

    // With Ctrl held a selection stays; in insert mode the room made for
    // the byte is then as large as the selection, at its start.
    const ByteRange selection = selectedRange(place);
    // Inserts as many zeros as the selection covers at its start, with the caret unchanged; the
    // typed byte is then written over the first zero.
    auto roomForSelection = [&]() -> bool {
        place.hasSelection = false;
        const std::vector<std::uint8_t> zeros(selection.count, 0);
        const JournalResult result =
            journal.change(bytes, selection.first, 0, zeros, caretOf(place), caretOf(place));
        if (result != JournalResult::Done) {
            outcome.lowerMemory = true;
            return false;
        }
        outcome.changed = outcome.relayout = true;
        return true;
    };
    // At the end position there is no byte to overwrite, so typing there always inserts.
    const bool insert = context.insertMode || place.caret == size;

    if (typing.pendingLead != 0) {
        const std::uint8_t lead = typing.pendingLead;
        // The lead is cleared first, so no path out of here leaves half a character pending.
        typing.pendingLead = 0;
        if (place.caretPane != kPaneCharacter) return outcome;
        // Overwrite replaces up to two bytes, fewer near the end: with the caret on the last byte
        // it replaces 1 and grows by 1, and at the end it replaces none.
        const std::size_t replaced =
            context.insertMode ? 0 : std::min<std::size_t>(2, bytes.size() - place.caret);
        const std::array<std::uint8_t, 2> pair{lead, ch};
        if (!write(place, replaced, pair, {place.caret + 2, kPaneCharacter}, false, bytes, journal,
                   outcome))
            return outcome;
        outcome.repaintRow = true;
        outcome.rightKeys = 2;
        return outcome;
    }
    // A lead byte is held only in the character column with kanji display on; nothing is written
    // yet.
    if (place.caretPane == kPaneCharacter && context.kanjiDisplay && isLeadByte(ch)) {
        typing.pendingLead = ch;
        return outcome;
    }
    // A control character, other than the trail byte of a pair, writes nothing.
    if (ch < 0x20) return outcome;

    std::uint8_t value = ch;
    bool continuing = false;
    int paneAfter = place.caretPane;
    if (place.caretPane != kPaneCharacter) {
        const int digit = HexDigitValue(static_cast<char>(ch));
        if (digit < 0) return outcome;
        // At the end position there is no byte yet: a digit starts one.
        if (place.caretPane == kPaneHighDigit || place.caret == size) {
            // Overwrite keeps the old low digit: typing A over 0x37 writes 0xA7. Insert and the
            // end position start from 0, so A writes 0xA0.
            const std::uint8_t old = insert ? 0 : bytes.bytes(place.caret, 1)[0];
            typing.heldHighDigit = static_cast<std::uint8_t>(16 * digit);
            value = static_cast<std::uint8_t>(typing.heldHighDigit | (old & 0x0F));
            paneAfter = kPaneLowDigit;
        } else {
            // The held high digit plus this one: 0xA0 and 5 give 0xA5, written over the byte the
            // first digit made.
            value = static_cast<std::uint8_t>(typing.heldHighDigit + digit);
            paneAfter = kPaneHighDigit;
            continuing = true;  // both digits of a byte are one step
        }
    }
    // The second digit writes into the byte its first digit already made, so only a first digit or
    // a character needs room.
    const bool makeRoom = insert && paneAfter != kPaneHighDigit;
    if (makeRoom && selection.count > 0) {
        if (!roomForSelection()) return outcome;
        continuing = true;  // the byte is written into that room: one step
    }
    // With a selection the room already exists and the byte overwrites its first zero; otherwise
    // it is inserted over 0 bytes.
    const bool grows = makeRoom && selection.count == 0;
    // After a high digit the caret stays on the same byte's low digit; otherwise it moves one byte
    // on.
    const std::size_t caretAfter = paneAfter == kPaneLowDigit ? place.caret : place.caret + 1;
    const std::array<std::uint8_t, 1> written{value};
    if (!write(place, grows ? 0 : 1, written, {caretAfter, paneAfter}, continuing, bytes, journal,
               outcome))
        return outcome;
    place.caretPane = paneAfter;
    outcome.repaintRow = true;
    // Right moves the caret on to the next byte (and to the high digit).
    outcome.rightKeys = paneAfter == kPaneLowDigit ? 0 : 1;
    return outcome;
}

EditOutcome pasteBytes(EditPlace& place, std::span<const std::uint8_t> source, bool insert,
                       ByteChangeTarget& bytes, UndoJournal& journal) {
    EditOutcome outcome;
    // Overwrite drops a selection even on a read-only document; insert drops it only after the
    // read-only check.
    if (!insert) dropSelection(place, outcome);
    if (place.readOnly) {
        outcome.beep = true;
        return outcome;
    }
    dropSelection(place, outcome);
    const std::size_t size = bytes.size();
    if (place.caret > size) return outcome;
    if (place.caretPane != kPaneCharacter) place.caretPane = kPaneHighDigit;
    // Overwrite is clipped at the end: caret 8 of 10 bytes with 5 source bytes writes 2. An empty
    // source, or overwrite at the end, changes nothing.
    const std::size_t count = insert ? source.size() : std::min(source.size(), size - place.caret);
    if (count == 0) return outcome;
    write(place, insert ? 0 : count, source.first(count), caretOf(place), false, bytes, journal,
          outcome);
    // Layout is asked for whenever the bytes changed, even when overwrite kept the length.
    outcome.relayout = outcome.changed;
    return outcome;
}

EditOutcome deleteBytes(EditPlace& place, ByteChangeTarget& bytes, UndoJournal& journal) {
    EditOutcome outcome;
    const std::size_t size = bytes.size();
    if (place.readOnly || size == 0) {
        outcome.beep = true;
        return outcome;
    }
    ByteRange range = selectedRange(place);
    // Without a selection, or with one starting at or past the end, the byte at the caret goes, or
    // the last byte when the caret is at the end position.
    if (range.count == 0 || range.first >= size) range = {std::min(place.caret, size - 1), 1};
    range.count = std::min(range.count, size - range.first);
    place.hasSelection = false;
    const std::size_t left = size - range.count;
    // The caret lands on the gap's start, or on the new last byte: deleting bytes 8 and 9 of 10
    // leaves 8, so it goes to 7. Deleting everything gives 0.
    const std::size_t after = left == 0 ? 0 : std::min(range.first, left - 1);
    const JournalResult result = journal.change(bytes, range.first, range.count, {}, caretOf(place),
                                                {after, place.caretPane});
    // On a journal failure no flag is set and the caret stays.
    if (result != JournalResult::Done) return outcome;
    place.caret = after;
    outcome.changed = outcome.relayout = true;
    return outcome;
}

}  // namespace karven
