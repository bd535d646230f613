/*
 * Checks typing, pasting and deleting bytes on a VectorTarget, an in-memory document, while an
 * UndoJournal records each change. Typing calls typeByte once per byte and then moves the caret by
 * the outcome's rightKeys, as navigation would. Each case checks the bytes, the caret, the beep
 * and the undo step count, then undoes everything. After that the original data must be back and
 * the journal must report the saved state.
 */
#include "commands/byte_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/clipboard_text.h"
#include "vector_target.h"

namespace karven {
namespace {

// caretAfter is the caret after adding up every outcome's rightKeys. steps is the journal's count
// once all the bytes are typed.
struct TypeCase {
    const char* name;
    Bytes start;
    EditPlace place;
    TypingContext context;
    std::string typed;
    Bytes expected;
    std::size_t caretAfter;  // after the posted Right keys
    std::size_t steps;       // undo steps
    bool beep = false;
};

// Flags left out of a designated initializer stay false, so this is plain overwrite typing in the
// hex column.
constexpr TypingContext kOverwrite{};
constexpr TypingContext kInsert{.insertMode = true};
constexpr TypingContext kKanji{.kanjiDisplay = true};
constexpr TypingContext kKanjiInsert{.insertMode = true, .kanjiDisplay = true};
// Leaves caretPane at EditPlace's default, which these cases use as the hex column.
constexpr EditPlace hex(std::size_t caret) {
    return {.caret = caret};
}
constexpr EditPlace chars(std::size_t caret) {
    return {.caret = caret, .caretPane = kPaneCharacter};
}

// Each case types its bytes one by one; the Right key-downs a byte asks for
// move the caret on to the next byte, as navigation does. Then every step
// is undone.
TEST(ByteEntry, TypedBytesLandAtTheCaret) {
    // Two hex digits make one byte and one undo step. "3" over 5A gives 3A with the caret staying
    // put, and the second digit completes 3C and moves the caret on. A digit at the end position
    // appends a byte. In the Ctrl case two bytes come in at offset 1, and only the one at the
    // caret, offset 2, takes "A".
    const TypeCase cases[] = {
        {"two digits over 5A", {0x5A, 0x01}, hex(0), kOverwrite, "3c", {0x3C, 0x01}, 1, 1},
        {"first digit only", {0x5A}, hex(0), kOverwrite, "3", {0x3A}, 0, 1},
        {"digits at the end position", {0x10}, hex(1), kOverwrite, "41", {0x10, 0x41}, 2, 1},
        {"digits into an empty document", {}, hex(0), kOverwrite, "4", {0x40}, 0, 1},
        {"insert mode: digits", {0x11, 0x22}, hex(1), kInsert, "ab", {0x11, 0xAB, 0x22}, 2, 1},
        {"insert mode: character",
         {0x11, 0x00, 0x22},
         chars(1),
         kInsert,
         "A",
         {0x11, 0x41, 0x00, 0x22},
         2,
         1},
        {"overwrite: characters",
         {0x11, 0x00, 0x22},
         chars(0),
         kOverwrite,
         "xy",
         {'x', 'y', 0x22},
         2,
         2},
        {"blank in the hex column inserts nothing", {0x11}, hex(0), kInsert, " g", {0x11}, 0, 0},
        {"blank at the end position", {0x11}, hex(1), kOverwrite, " ", {0x11}, 1, 0},
        {"control characters change nothing", {0x11}, chars(0), kInsert, "\x01\t\r", {0x11}, 0, 0},
        {"double-byte, overwrite",
         {0x58, 0x59, 0x5A},
         chars(0),
         kKanji,
         "\x82\xA0",
         {0x82, 0xA0, 0x5A},
         2,
         1},
        {"double-byte, insert",
         {0x58, 0x59, 0x5A},
         chars(0),
         kKanjiInsert,
         "\x82\xA0",
         {0x82, 0xA0, 0x58, 0x59, 0x5A},
         2,
         1},
        {"double-byte over the last byte",
         {0x58},
         chars(0),
         kKanji,
         "\x82\xA0",
         {0x82, 0xA0},
         2,
         1},
        {"double-byte at the end position",
         {0x58},
         chars(1),
         kKanji,
         "\x82\xA0",
         {0x58, 0x82, 0xA0},
         3,
         1},
        {"Kanji display off: a lead byte alone",
         {0x58, 0x59},
         chars(0),
         kOverwrite,
         "\x82",
         {0x82, 0x59},
         1,
         1},
        {"read-only",
         {0x58},
         {.caretPane = kPaneCharacter, .readOnly = true},
         kInsert,
         "A",
         {0x58},
         0,
         0,
         true},
        {"read-only, Tab", {0x58}, {.readOnly = true}, kInsert, "\t", {0x58}, 0, 0},
        {"Ctrl held: room as large as the selection",
         {0x11, 0x22, 0x33},
         {.caret = 2, .anchor = 1, .hasSelection = true, .caretPane = kPaneCharacter},
         {.insertMode = true, .controlHeld = true},
         "A",
         {0x11, 0x00, 0x41, 0x22, 0x33},
         3,
         1},
    };
    // Every case starts from a fresh target, journal and typing state.
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        VectorTarget target(c.start);
        UndoJournal journal;
        TypingState typing;
        EditPlace place = c.place;
        bool beeped = false;
        int repaints = 0;
        for (const char ch : c.typed) {
            const EditOutcome outcome =
                typeByte(place, typing, c.context, static_cast<std::uint8_t>(ch), target, journal);
            beeped = beeped || outcome.beep;
            repaints += outcome.repaintRow;
            // The caret is moved the way navigation would move it on the posted Right keys.
            place.caret += outcome.rightKeys;
        }
        EXPECT_EQ(target.data, c.expected);
        EXPECT_EQ(place.caret, c.caretAfter);
        EXPECT_EQ(beeped, c.beep);
        EXPECT_EQ(journal.stepCount(), c.steps);
        // At most one row repaint is allowed per typed byte.
        EXPECT_LE(repaints, static_cast<int>(c.typed.size()));
        CaretPlace caret;
        // Undoes until the journal reports anything other than Done.
        while (journal.undo(target, caret) == JournalResult::Done) {
        }
        EXPECT_EQ(target.data, c.start);
        EXPECT_TRUE(journal.atSavedState());
    }
}

// Moving the caret between digits starts the next byte afresh. "7" then replaces only the high
// digit of 6B, giving 7B. The result is two separate undo steps.
TEST(ByteEntry, AnArrowBetweenTheDigitsKeepsTheOldLowDigit) {
    VectorTarget target({0x5A, 0x6B});
    UndoJournal journal;
    TypingState typing;
    EditPlace place = hex(0);
    typeByte(place, typing, kOverwrite, '3', target, journal);
    place = hex(1);  // Right: the next byte, high digit
    typeByte(place, typing, kOverwrite, '7', target, journal);
    EXPECT_EQ(target.data, (Bytes{0x3A, 0x7B}));
    EXPECT_EQ(journal.stepCount(), 2u);

    // No room to grow: the box, and nothing written.
    target.failGrowth = true;
    place = hex(2);
    // Typing at the end position has to grow the document. When growth fails, the outcome reports
    // lowerMemory and changes nothing.
    const EditOutcome outcome = typeByte(place, typing, kOverwrite, '4', target, journal);
    EXPECT_TRUE(outcome.lowerMemory);
    EXPECT_FALSE(outcome.changed);
    EXPECT_EQ(target.data, (Bytes{0x3A, 0x7B}));
}

// Judging by the expected data, "41424" gives 41 42, "41 42" gives only 41, and "4g" gives
// nothing.
Bytes hexPaste(const char* text) {
    return parseHexClipboardText(text);
}
// Takes the raw bytes up to the terminator.
Bytes charPaste(const char* text) {
    return Bytes(text, text + std::char_traits<char>::length(text));
}

// Overwriting never grows the document. Ten characters pasted at offset 3 of 5 bytes write only
// two, and a paste at the end position writes none. Inserting at the end position appends.
TEST(ByteEdits, PasteOverwritesOrInserts) {
    const Bytes three{0x00, 0x00, 0x00};
    const struct {
        const char* name;
        Bytes start;
        EditPlace place;
        Bytes source;
        bool insert;
        Bytes expected;
        bool beep = false;
    } cases[] = {
        {"hex 41424", three, hex(0), hexPaste("41424"), false, {0x41, 0x42, 0x00}},
        {"hex 41 42", three, hex(0), hexPaste("41 42"), false, {0x41, 0x00, 0x00}},
        {"hex 4g", three, hex(0), hexPaste("4g"), false, three},
        {"two bytes before the end",
         {1, 2, 3, 4, 5},
         chars(3),
         charPaste("abcdefghij"),
         false,
         {1, 2, 3, 'a', 'b'}},
        {"at the end position", {1}, chars(1), charPaste("ab"), false, {1}},
        {"insert ABC, character column",
         {1, 2},
         chars(1),
         charPaste("ABC"),
         true,
         {1, 'A', 'B', 'C', 2}},
        {"insert ABC, hex column", {1, 2}, hex(1), hexPaste("ABC"), true, {1, 0xAB, 2}},
        {"insert at the end position", {1}, chars(1), charPaste("z"), true, {1, 'z'}},
        {"read-only", {1}, {.readOnly = true}, hexPaste("41"), true, {1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VectorTarget target(c.start);
        UndoJournal journal;
        EditPlace place = c.place;
        // Any non-character pane is set to the low digit before pasting.
        place.caretPane = place.caretPane == kPaneCharacter ? kPaneCharacter : kPaneLowDigit;
        const EditOutcome outcome = pasteBytes(place, c.source, c.insert, target, journal);
        EXPECT_EQ(target.data, c.expected);
        EXPECT_EQ(outcome.beep, c.beep);
        EXPECT_EQ(outcome.changed, c.expected != c.start);
        EXPECT_EQ(place.caret, c.place.caret);  // the caret stays
        if (!c.beep) {
            // After a successful paste the caret must not be left on the low digit.
            EXPECT_NE(place.caretPane, kPaneLowDigit);
        }
    }
}

// A selection covers both of its ends, so anchor 5 with caret 3 removes bytes 3, 4 and 5. A caret
// at the append position deletes the last byte. When the caret would pass the new end it moves to
// the last byte, as with 9 becoming 8.
TEST(ByteEdits, DeleteTheSelectionOrTheByteAtTheCaret) {
    const Bytes ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto selection = [](std::size_t anchor, std::size_t caret) {
        return EditPlace{.caret = caret, .anchor = anchor, .hasSelection = true};
    };
    const struct {
        const char* name;
        Bytes start;
        EditPlace place;
        Bytes expected;
        std::size_t caret;
        bool beep = false;
    } cases[] = {
        {"selection 3..5", ten, selection(5, 3), {0, 1, 2, 6, 7, 8, 9}, 3},
        {"the last byte", ten, hex(9), {0, 1, 2, 3, 4, 5, 6, 7, 8}, 8},
        {"everything", ten, selection(0, 9), {}, 0},
        {"at the append position", ten, hex(10), {0, 1, 2, 3, 4, 5, 6, 7, 8}, 8},
        {"one byte inside", ten, hex(0), {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
        {"empty document", {}, hex(0), {}, 0, true},
        {"read-only", ten, {.caret = 2, .readOnly = true}, ten, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VectorTarget target(c.start);
        UndoJournal journal;
        EditPlace place = c.place;
        const EditOutcome outcome = deleteBytes(place, target, journal);
        EXPECT_EQ(target.data, c.expected);
        EXPECT_EQ(place.caret, c.caret);
        EXPECT_EQ(outcome.beep, c.beep);
        // A refused delete leaves nothing to undo.
        if (c.beep) continue;
        EXPECT_FALSE(place.hasSelection);
        CaretPlace caret;
        EXPECT_EQ(journal.undo(target, caret), JournalResult::Done);
        EXPECT_EQ(target.data, c.start);
        // Undoing puts back both the bytes and the caret that was there before the delete.
        EXPECT_EQ(caret.offset, c.place.caret);
    }
}

}  // namespace
}  // namespace karven
