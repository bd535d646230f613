// Editing in real document windows: typed text and input-method commits,
// the editing keys and commands through the accelerator table and the
// frame, undo and redo, and what the title and the boxes say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/document_edits.h"
#include "core/document_bytes.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/templates.h"
#include "support/editor_fixture.h"
#include "view/format.h"

namespace karven {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Its helpers send keys, characters and commands through the real window path and then run pending
// messages, so each check also sees the results of posted follow-ups.
class Editing : public test::EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        platform::moveWindow(frame, 0, 0, 1000, 800, true);
        platform::clearDialogLog();
    }
    void TearDown() override {
        // Allocation failures are switched off before the base teardown, so destroying windows is
        // unaffected by a test that turned them on.
        failAllocationsForTest(false);
        EditorFixture::TearDown();
    }
    // Opens the bytes with editing allowed (a file opened by name starts
    // with it disabled) and the caret at `caret`.
    void open(const Bytes& bytes, std::uint32_t caret = 0) {
        openBytes(bytes, 700, 10 * 16 + 60);
        record().readOnly = 0;
        record().caret = caret;
    }
    // One key press to the document window with the given modifiers, then the queue is run.
    void key(std::uint16_t virtualKey, bool shift = false, bool control = false, bool alt = false) {
        platform::simulateKey(doc, virtualKey, shift, control, alt);
        platform::runPendingMessages();
    }
    void type(const std::string& utf8) {
        platform::simulateChar(doc, utf8);
        platform::runPendingMessages();
    }
    void command(std::uint32_t id) {
        platform::sendMessage(frame, platform::kMsgCommand, id, 0);
        platform::runPendingMessages();
    }
    // Alt+Backspace undoes and Shift+Alt+Backspace redoes, through the same key path a user would
    // take.
    void undo() { key(platform::kKeyBack, false, false, true); }
    void redo() { key(platform::kKeyBack, true, false, true); }
    // Copies the bytes out, so a comparison holds no view into a block that a later edit may
    // change.
    Bytes bytes() {
        const auto span = documentBytes(record());
        return {span.begin(), span.end()};
    }
    std::string title() { return platform::windowText(doc); }
    // Sets a selection without moving through the view; the anchor may lie after the caret, as in
    // the image copy case.
    void select(std::uint32_t anchor, std::uint32_t caret) {
        record().anchor = anchor;
        record().caret = caret;
        record().hasSelection = 1;
    }

    // Clipboard the tests read: writes counts writes and contents holds the last text written.
    platform::ClipboardStandIn clipboard;
};

// One typing scenario: the starting bytes and caret, whether Tab moves to the character column,
// insert mode and Kanji display, the keys typed, and the bytes and caret expected afterwards.
struct TypingCase {
    const char* name;
    Bytes start;
    std::uint32_t caret;
    bool characterColumn;
    bool insert;
    bool kanji;
    std::string typed;  // key texts, UTF-8, one press each
    Bytes expected;
    std::uint32_t caretAfter;
};

// Key text goes through code page 932 one byte at a time; the Right keys a
// byte posts are handled before the next byte.
TEST_F(Editing, TypedTextLandsAtTheCaret) {
    // In overwrite hex, '3' and 'c' make byte 0 into 0x3C, then '7' replaces only the high digit
    // of byte 1, turning 0x01 into 0x71 with the caret on byte 1. Digits at the end append a byte,
    // and a blank in the hex column inserts nothing. The three-byte UTF-8 character becomes two
    // code page 932 bytes that overwrite two bytes whether Kanji display is on or off, and over
    // the last byte it extends the file.
    const TypingCase cases[] = {
        {"hex digits", {0x5A, 0x01, 0x02}, 0, false, false, false, "3c7", {0x3C, 0x71, 0x02}, 1},
        {"hex digits at the end", {0x10}, 1, false, false, false, "41", {0x10, 0x41}, 2},
        {"insert: hex", {0x11, 0x22}, 1, false, true, false, "ab", {0x11, 0xAB, 0x22}, 2},
        {"insert: blank in the hex column", {0x11}, 0, false, true, false, " ", {0x11}, 0},
        {"characters", {0, 0, 0, 0}, 1, true, false, false, "Hi", {0, 'H', 'i', 0}, 3},
        {"insert: characters", {0x11, 0x22}, 1, true, true, false, "A", {0x11, 'A', 0x22}, 2},
        {"Japanese, Kanji display on",
         {0x58, 0x59, 0x5A},
         0,
         true,
         false,
         true,
         "\xE3\x81\x82",
         {0x82, 0xA0, 0x5A},
         2},
        {"Japanese, insert",
         {0x58},
         0,
         true,
         true,
         true,
         "\xE3\x81\x82\xE3\x81\x84",
         {0x82, 0xA0, 0x82, 0xA2, 0x58},
         4},
        {"Japanese, Kanji display off",
         {0x58, 0x59},
         0,
         true,
         false,
         false,
         "\xE3\x81\x82",
         {0x82, 0xA0},
         2},
        {"over the last byte", {0x58}, 0, true, false, true, "\xE3\x81\x82", {0x82, 0xA0}, 2},
    };
    for (const TypingCase& c : cases) {
        open(c.start, c.caret);
        // Tab moves the caret to the character column.
        if (c.characterColumn) key(platform::kKeyTab);
        insertMode = c.insert ? 1 : 0;
        optionMarks().setChecked(kItemKanjiDisplay, c.kanji);
        for (std::size_t i = 0; i < c.typed.size();) {
            // One key text per character: the UTF-8 sequence of one character.
            const auto lead = static_cast<unsigned char>(c.typed[i]);
            // A lead byte below 0x80 starts a one-byte sequence, below 0xE0 two, below 0xF0 three,
            // and otherwise four; 0xE3 gives 3.
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            type(c.typed.substr(i, length));
            i += length;
        }
        EXPECT_EQ(bytes(), c.expected) << c.name;
        EXPECT_EQ(record().caret, c.caretAfter) << c.name;
        const bool changed = c.expected != c.start;
        EXPECT_EQ(record().modified, changed ? 1 : 0) << c.name;
        // The '*' mark appears exactly when the bytes changed.
        EXPECT_EQ(title().ends_with("*"), changed) << c.name;
        // No lead byte is left waiting for its second half after the last character.
        EXPECT_EQ(pendingLeadByte, 0) << c.name;
        platform::destroyWindow(doc);
    }
}

// With editing disabled, a digit, Delete and Shift+Delete each beep, and the clipboard is never
// written. With editing enabled, a cut without a selection, a character with no code page 932
// form, and undo with empty history each give a simple beep, show no box and change nothing.
TEST_F(Editing, RefusalsBeepAndChangeNothing) {
    open({0x41, 0x42});
    record().readOnly = 1;
    type("5");
    key(platform::kKeyDelete);
    select(0, 1);
    key(platform::kKeyDelete, true);  // cut
    EXPECT_EQ(clipboard.writes, 0);
    EXPECT_EQ(platform::beeps().size(), 3u);

    platform::clearDialogLog();
    record().readOnly = 0;
    record().hasSelection = 0;
    key(platform::kKeyDelete, true);  // cut without a selection
    type("\xF0\x9F\x98\x80");         // a character without a code page 932 form
    undo();                           // nothing to undo
    EXPECT_EQ(platform::beeps(), std::vector<platform::BeepKind>(3, platform::BeepKind::Simple));
    EXPECT_TRUE(platform::shownBoxes().empty());
    EXPECT_EQ(bytes(), (Bytes{0x41, 0x42}));
    EXPECT_EQ(record().modified, 0);
}

// Insert toggles insert mode. Shift+F6 toggles editing and the (RO) mark without marking the
// document modified.
TEST_F(Editing, KeysToggleInsertModeAndEditing) {
    open({0x41});
    key(platform::kKeyInsert);
    EXPECT_EQ(insertMode, 1);
    key(platform::kKeyInsert);
    EXPECT_EQ(insertMode, 0);
    key(platform::kKeyF1 + 5, true);  // Shift+F6
    EXPECT_EQ(record().readOnly, 1);
    EXPECT_TRUE(title().ends_with("(RO)"));
    key(platform::kKeyF1 + 5, true);
    EXPECT_EQ(record().readOnly, 0);
    EXPECT_EQ(record().modified, 0);
}

// Ctrl+Ins in the hex column copies selection 0..2 inclusive as the hex text '0041FF'. With
// caretPane 2 it copies the raw bytes, whose plain text ends at the leading 0x00, and the
// selection stays.
TEST_F(Editing, ClipboardCommandsInBothColumns) {
    open({0x00, 0x41, 0xFF, 0x10, 0x20});
    select(0, 2);
    key(platform::kKeyInsert, false, true);  // Ctrl+Ins
    EXPECT_EQ(clipboard.contents.text, "0041FF");
    record().caretPane = 2;
    key(platform::kKeyInsert, false, true);
    EXPECT_EQ(clipboard.contents.text, "");  // other programs: the text ends at the NUL
    EXPECT_EQ(record().hasSelection, 1);

    // Paste of karven's own bytes in the character column: every byte.
    record().hasSelection = 0;
    record().caret = 3;
    key(platform::kKeyInsert, true);  // Shift+Ins
    // Overwriting from caret 3 stops at the end of the 5-byte file, so only 0x00 and 0x41 of the
    // three copied bytes land and the size stays 5.
    EXPECT_EQ(bytes(), (Bytes{0x00, 0x41, 0xFF, 0x00, 0x41}));
    EXPECT_EQ(record().caret, 3u);

    struct PasteCase {
        const char* text;
        bool insert;
        Bytes expected;
    };
    // Hex text is read in pairs: a trailing odd digit is dropped, so '41424' writes two bytes. A
    // space stops the paste, so '41 42' writes one, and 'g' stops '4g' before any byte. In insert
    // mode 'ABC' inserts the single byte 0xAB, and an overwrite never grows the 4-byte document.
    const PasteCase pastes[] = {
        {"41424", false, {0x41, 0x42, 3, 4}}, {"41 42", false, {0x41, 2, 3, 4}},
        {"4g", false, {1, 2, 3, 4}},          {"ABC", true, {0xAB, 1, 2, 3, 4}},
        {"0506070809", false, {5, 6, 7, 8}},
    };
    for (const PasteCase& c : pastes) {
        open({1, 2, 3, 4});
        insertMode = c.insert ? 1 : 0;
        platform::setClipboardText(c.text);
        command(CMD_EDIT_PASTE);
        EXPECT_EQ(bytes(), c.expected) << c.text;
        // The caret stays where the paste started.
        EXPECT_EQ(record().caret, 0u) << c.text;
        EXPECT_EQ(title().ends_with("*"), c.expected != Bytes({1, 2, 3, 4})) << c.text;
        platform::destroyWindow(doc);
    }

    // With caretPane 2 in insert mode, the text is inserted as its own characters rather than read
    // as hex.
    open({1, 2, 3, 4});
    record().caretPane = 2;
    insertMode = 1;
    platform::setClipboardText("ABC");
    command(CMD_EDIT_PASTE);
    EXPECT_EQ(bytes(), (Bytes{'A', 'B', 'C', 1, 2, 3, 4}));

    // Image copy of the selection 12H..25H, and of everything.
    open(Bytes(0x30, 0x41));
    select(0x25, 0x12);
    command(CMD_EDIT_IMAGE_COPY);
    const std::string text = *platform::readClipboard().text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_TRUE(text.starts_with(FormatColumnHeader(16) + " \n00000010 :       41"));
    record().hasSelection = 0;
    command(CMD_EDIT_IMAGE_COPY);
    const std::string whole = *platform::readClipboard().text;
    EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 4);
}

// Delete removes the selection, with anchor 5 and caret 3 removing bytes 3 to 5, or else the byte
// at the caret. At the append position, caret 10 in 10 bytes, it removes the last byte, and either
// way the caret lands on the new last byte, 8. Deleting everything leaves caret 0.
TEST_F(Editing, DeleteAndCut) {
    struct DeleteCase {
        const char* name;
        std::uint32_t anchor, caret;
        bool selection;
        Bytes expected;
        std::uint32_t caretAfter;
    };
    const Bytes ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const DeleteCase cases[] = {
        {"selection 3..5", 5, 3, true, {0, 1, 2, 6, 7, 8, 9}, 3},
        {"the last byte", 0, 9, false, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 8},
        {"at the append position", 0, 10, false, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 8},
        {"everything", 0, 9, true, {}, 0},
    };
    for (const DeleteCase& c : cases) {
        open(ten);
        record().anchor = c.anchor;
        record().caret = c.caret;
        record().hasSelection = c.selection ? 1 : 0;
        key(platform::kKeyDelete);
        EXPECT_EQ(bytes(), c.expected) << c.name;
        EXPECT_EQ(record().caret, c.caretAfter) << c.name;
        EXPECT_EQ(record().hasSelection, 0) << c.name;
        EXPECT_EQ(record().fileSize, c.expected.size()) << c.name;
        platform::destroyWindow(doc);
    }

    // Shift+Delete with a selection copies it as hex text and then removes it.
    open({0x41, 0x42, 0x43});
    select(1, 2);
    key(platform::kKeyDelete, true);
    EXPECT_EQ(clipboard.contents.text, "4243");
    EXPECT_EQ(bytes(), (Bytes{0x41}));
}

// Builds four undo steps: two hex digits, one inserted byte with a half-typed digit, an inserted
// paste, and a delete of bytes 0..1. It then undoes back to the opened bytes and redoes forward to
// the edited result.
TEST_F(Editing, UndoAndRedoEveryKindOfChangeBackToTheSavedState) {
    open({0x11, 0x22, 0x33, 0x44});
    type("ab");  // one step for both digits
    insertMode = 1;
    type("c");  // insert: room, then a half-typed byte
    platform::setClipboardText("5566");
    command(CMD_EDIT_PASTE);
    select(0, 1);
    key(platform::kKeyDelete);
    const Bytes edited = bytes();
    const std::vector<Bytes> states{{0x11, 0x22, 0x33, 0x44},
                                    {0xAB, 0x22, 0x33, 0x44},
                                    {0xAB, 0xC0, 0x22, 0x33, 0x44},
                                    {0xAB, 0x55, 0x66, 0xC0, 0x22, 0x33, 0x44}};
    // Walks the states backwards so each undo is compared with the state before its step; the
    // first undo reverts the delete.
    for (auto state = states.rbegin(); state != states.rend(); ++state) {
        undo();
        EXPECT_EQ(bytes(), *state);
    }
    EXPECT_EQ(record().modified, 0);
    EXPECT_FALSE(title().ends_with("*"));
    EXPECT_EQ(record().caret, 0u);
    // History is exhausted, so this undo only beeps.
    undo();
    EXPECT_EQ(platform::beeps().back(), platform::BeepKind::Simple);
    for (std::size_t i = 1; i < states.size(); ++i) {
        redo();
        EXPECT_EQ(bytes(), states[i]);
        EXPECT_TRUE(title().ends_with("*"));
    }
    redo();
    EXPECT_EQ(bytes(), edited);

    // Saved: undoing leaves the saved state, redoing comes back to it.
    command(CMD_FILE_SAVE);
    EXPECT_EQ(record().modified, 0);
    undo();
    EXPECT_EQ(record().modified, 1);
    redo();
    EXPECT_EQ(record().modified, 0);
    // The save wrote the edited bytes to the file the record is named after.
    EXPECT_EQ(test::readBytes(std::string(record().name())), edited);

    // A change after an undo drops the redo steps.
    undo();
    insertMode = 0;
    record().caret = 0;
    record().caretPane = 0;
    type("99");
    // The change dropped the redo step, so redo leaves 0x99 in place. The size is that of the last
    // state because the undone step was the delete.
    redo();
    EXPECT_EQ(bytes()[0], 0x99);
    EXPECT_EQ(record().fileSize, states.back().size());
}

// Ctrl+Home scrolls to the top. Undoing the edit at byte 4000 restores the caret there and scrolls
// so its row, 4000 / 16 = 250, becomes the top line.
TEST_F(Editing, UndoBringsTheCaretIntoView) {
    open(Bytes(4096, 0x41), 4000);
    platform::sendMessage(doc, platform::kMsgKeyDown, 0, 0);  // the caret check
    type("7");
    key(platform::kKeyHome, false, true);  // Ctrl+Home: the top of the document
    ASSERT_EQ(record().topLine, 0);
    undo();
    EXPECT_EQ(record().caret, 4000u);
    EXPECT_EQ(record().topLine, 4000 / 16);
}

// Replacing 2 bytes at offset 1 with 3 bytes and putting the caret at 4 is a single undo step that
// also marks the document modified.
TEST_F(Editing, ApplyUndoableReplaceIsOneStep) {
    open({1, 2, 3, 4, 5});
    const Bytes part{9, 9, 9};
    ASSERT_EQ(applyUndoableReplace(record(), 1, 2, part, 4), JournalResult::Done);
    platform::runPendingMessages();
    EXPECT_EQ(bytes(), (Bytes{1, 9, 9, 9, 4, 5}));
    EXPECT_EQ(record().caret, 4u);
    EXPECT_TRUE(title().ends_with("*"));
    undo();
    EXPECT_EQ(bytes(), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(record().modified, 0);
    // With offset 4 and length 2 on five bytes, the call returns Failed.
    EXPECT_EQ(applyUndoableReplace(record(), 4, 2, part, 0), JournalResult::Failed);
}

// With allocation failing, an inserted digit shows 'Lower memory' with an error beep, and the
// paste shows a second box; neither changes the bytes or sets modified.
TEST_F(Editing, NoRoomForAnInsertIsToldAndChangesNothing) {
    open({0x41, 0x42});
    insertMode = 1;
    failAllocationsForTest(true);  // the loaded block has no spare room
    type("7");
    platform::setClipboardText("0102");
    command(CMD_EDIT_PASTE);
    failAllocationsForTest(false);
    EXPECT_EQ(bytes(), (Bytes{0x41, 0x42}));
    EXPECT_EQ(record().modified, 0);
    ASSERT_EQ(platform::shownBoxes().size(), 2u);
    EXPECT_EQ(platform::shownBoxes()[0].text, "Lower memory");
    EXPECT_EQ(platform::beeps()[0], platform::BeepKind::Error);

    // A new document gets its first block at its first byte.
    appSettings.language = 0;
    doc = openDocumentWindow(CMD_FILE_NEW);
    platform::runPendingMessages();
    EXPECT_EQ(record().hData, 0u);
    // The new document has no block yet, so its first typed digit needs an allocation; this one
    // fails and shows the language-0 message. After allocation is restored, '4' then '1' create
    // the block and write 0x41.
    failAllocationsForTest(true);
    type("4");
    EXPECT_EQ(platform::shownBoxes().back().text, "メモリが確保出来ません");
    failAllocationsForTest(false);
    type("4");
    type("1");
    EXPECT_EQ(bytes(), (Bytes{0x41}));
    EXPECT_NE(record().hData, 0u);
}

}  // namespace
}  // namespace karven
