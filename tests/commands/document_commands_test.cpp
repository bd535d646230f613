/*
 * Drives the document command handlers on documents opened by the editor fixture, then checks
 * caret, pane, marks, the message boxes shown and the beeps. run() calls a handler inside a
 * ViewScope and then runs the pending messages, so work posted by the handler finishes before the
 * checks. Each case opens a fresh test::DialogScript, and the BoxAnswer values given to it answer
 * the yes/no boxes in order. The later tests reach the same commands through real input: simulated
 * keys, frame command messages, toolbar button clicks, popup menu picks, and dialogs filled in by
 * a dialog answerer.
 */
#include "commands/document_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "commands/jump.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "platform/dialog_box.h"
#include "platform/templates.h"
#include "resources/dialogs.h"
#include "support/dialog_script.h"
#include "support/editor_fixture.h"

namespace karven {
namespace {

using platform::BeepKind;

class DocumentCommands : public test::EditorFixture {
  protected:
    // Runs a handler as the document view procedure does, then what it posted.
    template <typename Handler>
    void run(Handler handler) {
        {
            ViewScope drawing(record());
            handler(record());
        }
        platform::runPendingMessages();
    }
    // Each box becomes "caption: text", or just the text when the caption is empty. For example,
    // "Find result: Can't found" has a caption and "Nothing strings" does not.
    static std::vector<std::string> boxes() {
        std::vector<std::string> texts;
        for (const auto& box : platform::shownBoxes())
            texts.push_back(box.caption.empty() ? box.text : box.caption + ": " + box.text);
        return texts;
    }
};

TEST_F(DocumentCommands, FindMovesTheCaretOrSaysWhy) {
    std::vector<std::uint8_t> bytes(0x2000, 0x11);
    bytes[0x1800] = 0x0D, bytes[0x1801] = 0x0A;
    openBytes(bytes, 400, 200);
    struct Case {
        std::string text;
        std::uint32_t caret;
        std::int32_t pane;
        SearchDirection direction;
        std::uint32_t caretAfter;
        std::vector<std::string> boxes;
        std::vector<BeepKind> beeps;
    };
    using enum SearchDirection;
    // The search text is hex in either case, and the only CR LF sits at 1800H. Forward from 0 and
    // backward from 1FFFH both land there. Forward from 1800H itself fails, because the hit at the
    // caret does not count. Empty text beeps Error, while running off either end beeps
    // Exclamation.
    const Case cases[] = {
        {"0d0A", 0, 1, Forward, 0x1800, {}, {}},
        {"0d0A", 0x1FFF, 0, Backward, 0x1800, {}, {}},
        {"0d0A", 0x1800, 0, Forward, 0x1800, {"Find result: Can't found"}, {BeepKind::Exclamation}},
        {"", 5, 0, Forward, 5, {"Nothing strings"}, {BeepKind::Error}},
        {"11", 0x1FFF, 0, Forward, 0x1FFF, {"At the last"}, {BeepKind::Exclamation}},
        {"11", 0, 0, Backward, 0, {"At the top"}, {BeepKind::Exclamation}},
    };
    for (const Case& c : cases) {
        test::DialogScript script;
        record().caret = c.caret;
        record().caretPane = c.pane;
        // The selection is set before every case so the check below shows that each search clears
        // it, failures included.
        record().hasSelection = 1;
        run([&](DocumentRecord& r) { SearchDocument(r, c.direction, c.text, true); });
        EXPECT_EQ(record().caret, c.caretAfter) << c.text;
        EXPECT_EQ(record().hasSelection, 0);
        EXPECT_EQ(boxes(), c.boxes) << c.text;
        EXPECT_EQ(platform::beeps(), c.beeps) << c.text;
    }
    // The hit far below was brought into view by the caret check.
    EXPECT_GT(record().topLine, 0);
    EXPECT_EQ(record().caretPane, 0);  // the low digit became the high one
}

TEST_F(DocumentCommands, JumpAndMarks) {
    openBytes(std::vector<std::uint8_t>(0x100, 0), 400, 200);
    test::DialogScript script;
    record().caret = 0x20;
    record().caretPane = 1;
    // "+10" is taken relative to the caret, so 20H becomes 30H and the pane resets to 0. "1F0"
    // lies past the 100H-byte document and ends on the last byte, FFH.
    run([](DocumentRecord& r) { JumpToAddress(r, "+10"); });
    EXPECT_EQ(record().caret, 0x30u);
    EXPECT_EQ(record().caretPane, 0);
    run([](DocumentRecord& r) { JumpToAddress(r, "1F0"); });
    EXPECT_EQ(record().caret, 0xFFu);

    // The marks are toggled at 30H and then at 10H, yet they come back in ascending order.
    for (std::uint32_t at : {0x30u, 0x10u}) {
        record().caret = at;
        run([](DocumentRecord& r) { ToggleMark(r); });
    }
    EXPECT_EQ(record().marks[0], 0x10);
    EXPECT_EQ(record().marks[1], 0x30);
    record().caret = 0x10;
    // From 10H the next mark is 30H. From 30H, the last mark, it wraps back to 10H.
    run([](DocumentRecord& r) { NextMark(r); });
    EXPECT_EQ(record().caret, 0x30u);
    run([](DocumentRecord& r) { NextMark(r); });
    EXPECT_EQ(record().caret, 0x10u);
    EXPECT_TRUE(boxes().empty());

    // These fill every remaining slot, so toggling a new address at 80H reports "Too many marks".
    // Clearing all slots then makes NextMark report "Nothing mark". Both beep Error.
    for (int m = 2; m < kMaxMarks; ++m) record().marks[m] = 0x40 + m;
    record().caret = 0x80;
    run([](DocumentRecord& r) { ToggleMark(r); });
    run([](DocumentRecord& r) {
        std::fill(std::begin(r.marks), std::end(r.marks), kNoMark);
        NextMark(r);
    });
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Too many marks", "Nothing mark"}));
    EXPECT_EQ(platform::beeps(), (std::vector<BeepKind>{BeepKind::Error, BeepKind::Error}));
}

TEST_F(DocumentCommands, ComparisonOfAllOpenDocuments) {
    // a and b are the same size, while c is 105H bytes long. b differs at 40H and 90H, and c
    // differs at 90H.
    std::vector<std::uint8_t> a(0x100, 7), b = a, c = a;
    {
        test::DialogScript script;
        openBytes(a, 300, 150);
        run([](DocumentRecord& r) { FindDifference(r, true); });
        EXPECT_EQ(boxes(), std::vector<std::string>{"At least 2 files"});
    }
    b[0x40] = 1;
    b[0x90] = 1;
    openBytes(b, 300, 150);
    c.resize(0x105, 7);
    c[0x90] = 2;
    openBytes(c, 300, 150);  // the active one
    auto carets = [] {
        std::vector<std::uint32_t> all;
        for (const DocumentRecord& r : documentTable)
            if (r.inUse) all.push_back(r.caret);
        return all;
    };
    {
        // The sizes differ, so the comparison first asks whether to continue. Answering No leaves
        // every caret where it was.
        test::DialogScript script({platform::BoxAnswer::No});
        run([](DocumentRecord& r) { FindDifference(r, true); });
        EXPECT_EQ(boxes(), std::vector<std::string>{"Compare: Mismatch filesize. continue ?"});
        EXPECT_EQ(carets(), (std::vector<std::uint32_t>{0, 0, 0}));
    }
    {
        // Each FindDifference call asks the size question again, so one Yes is given per call.
        test::DialogScript script(
            {platform::BoxAnswer::Yes, platform::BoxAnswer::Yes, platform::BoxAnswer::Yes});
        // The caret moves to the same offset in every open document. The last call finds nothing
        // in the first 100H bytes, because c's extra bytes are never compared.
        run([](DocumentRecord& r) { FindDifference(r, true); });
        EXPECT_EQ(carets(), (std::vector<std::uint32_t>{0x40, 0x40, 0x40}));
        run([](DocumentRecord& r) { FindDifference(r, false); });
        EXPECT_EQ(carets(), (std::vector<std::uint32_t>{0x90, 0x90, 0x90}));
        run([](DocumentRecord& r) { FindDifference(r, false); });
        EXPECT_EQ(boxes().back(), "Compare: No difference.");
        EXPECT_EQ(platform::shownBoxes().back().icon, platform::BoxIcon::None);
    }
    {
        test::DialogScript script;
        // With the caret on the shortest document's last byte, nothing is left to compare, so the
        // scan is refused before any size question.
        record().caret = 0xFF;  // the last byte of the shortest
        run([](DocumentRecord& r) { FindDifference(r, true); });
        EXPECT_EQ(boxes(), std::vector<std::string>{"Can't compare."});
    }
}

// Keys, menu commands, toolbar buttons and the popup menu reach the commands
// through the frame, the document window and the view procedure.
TEST_F(DocumentCommands, ReachedFromKeysMenusToolbarAndPopup) {
    std::vector<std::uint8_t> other(0x100, 0);
    other[0x60] = 1;
    openBytes(other, 300, 150);
    std::vector<std::uint8_t> bytes(0x100, 0);
    bytes[0x40] = 0xAB;
    bytes[0x80] = 0xAB;
    openBytes(bytes, 300, 150);
    // Both texts are preset, so F3 and the jump message use them without opening a dialog.
    findText = "AB";
    jumpText = "+10";
    auto key = [this](std::uint16_t virtualKey, bool shift = false, bool control = false) {
        return [=, this] { platform::simulateKey(frame, virtualKey, shift, control); };
    };
    auto click = [](std::uint32_t id) {
        return [id] {
            // Finds the toolbar button whose control id matches and presses and releases the left
            // mouse button on it.
            for (WindowHandle b : platform::childrenOf(shell.toolbarWindow)) {
                if (platform::controlIdOf(b) != static_cast<int>(id)) continue;
                platform::simulateMouse(b, platform::kMsgLButtonDown, 5, 5, platform::kMouseLeft);
                platform::simulateMouse(b, platform::kMsgLButtonUp, 5, 5);
            }
        };
    };
    auto command = [this](std::uint32_t id) {
        return [=, this] { platform::sendMessage(frame, platform::kMsgCommand, id); };
    };
    auto popup = [this](std::uint32_t id) {
        return [=, this] {
            // Chosen only when the popup menu of the current language has it.
            platform::setPopupAnswerer([id](platform::MenuHandle popup, platform::Point) {
                const std::vector<std::uint32_t> items = platform::menuItemIds(popup);
                return std::find(items.begin(), items.end(), id) != items.end() ? id : 0u;
            });
            platform::simulateMouse(doc, platform::kMsgRButtonDown, 10, 10, platform::kMouseRight);
        };
    };
    struct Case {
        const char* name;
        std::uint32_t caret;
        std::function<void()> input;
        std::uint32_t caretAfter;
        std::int32_t firstMark;
    };
    const std::uint16_t F2 = platform::kKeyF1 + 1, F3 = platform::kKeyF1 + 2;
    // The active document has ABH at 40H and 80H, and the first document differs from it only at
    // 60H. Ctrl+F2 sets a mark at 30H and F2 moves from 0 to it. Popup Mark then toggles it off
    // again, so the second language round starts without marks. Find difference from 10H stops at
    // 40H, and the toolbar compare from 40H goes on to 60H.
    const Case cases[] = {
        {"F3", 0, key(F3), 0x40, kNoMark},
        {"Shift+F3", 0x90, key(F3, true), 0x80, kNoMark},
        {"menu Find next", 0, command(CMD_EDIT_FIND_NEXT), 0x40, kNoMark},
        {"Japanese menu find back", 0x90, command(CMD_EDIT_FIND_BACKWARD_MENU), 0x80, kNoMark},
        {"toolbar find next", 0x40, click(CMD_EDIT_FIND_NEXT), 0x80, kNoMark},
        {"toolbar find back", 0x80, click(CMD_EDIT_FIND_BACKWARD), 0x40, kNoMark},
        {"jump after the dialog", 0x10, [this] { platform::postMessage(doc, 1237); }, 0x20,
         kNoMark},
        {"Ctrl+F2", 0x30, key(F2, false, true), 0x30, 0x30},
        {"F2", 0, key(F2), 0x30, 0x30},
        {"popup Mark", 0x30, popup(CMD_EDIT_MARK), 0x30, kNoMark},
        {"menu Find difference", 0x10, command(CMD_EDIT_FIND_DIFFERENCE), 0x40, kNoMark},
        {"toolbar compare", 0x40, click(CMD_EDIT_NEXT_DIFFERENCE), 0x60, kNoMark},
    };
    // Each case runs first with language 1 and then with language 0, which the trace labels
    // Japanese. The carets are reset per case, but the mark state carries over between cases.
    for (int language : {1, 0}) {
        appSettings.language = language;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (language == 0 ? " (Japanese)" : ""));
            test::DialogScript script;
            record().caret = c.caret;
            c.input();
            platform::runPendingMessages();
            EXPECT_EQ(record().caret, c.caretAfter);
            EXPECT_EQ(record().marks[0], c.firstMark);
            EXPECT_TRUE(platform::shownBoxes().empty());
        }
    }
    // Language 1 is restored so later tests see the same setting.
    appSettings.language = 1;
    // Execute refuses the unsaved document, from F5 and from the menu.
    record().modified = 1;
    const std::function<void()> executes[] = {key(platform::kKeyF1 + 4), command(CMD_EDIT_EXECUTE)};
    for (const auto& input : executes) {
        test::DialogScript script;
        input();
        platform::runPendingMessages();
        EXPECT_EQ(boxes(), std::vector<std::string>{"Can't execute"});
    }
    record().modified = 0;
}

// What the frame does after each command dialog, as the document sees it.
TEST_F(DocumentCommands, DialogsLeadToTheDocumentMessage) {
    std::vector<std::uint8_t> bytes(0x100, 0);
    bytes[0x40] = 0xAB;
    bytes[0x80] = 0xAB;
    openBytes(bytes, 300, 150);
    struct Case {
        const char* name;
        std::uint32_t command;
        int edit;
        std::string text;
        int button;
        std::uint32_t caret, caretAfter;
        std::int32_t bytesPerLineAfter;
        std::vector<std::string> boxes;
    };
    // Order matters here. "display 41" reads as 65, which the frame drops, so the 32 set by
    // "display 20" stays. Empty text then gives back 16. Empty text searching forward does nothing
    // silently, while empty text searching backward shows "Nothing strings".
    const Case cases[] = {
        {"find forward", CMD_EDIT_FIND, kIdFindText, "AB", kIdFindForward, 0, 0x40, 16, {}},
        {"find backward", CMD_EDIT_FIND, kIdFindText, "AB", kIdFindBackward, 0x90, 0x80, 16, {}},
        {"find cancelled", CMD_EDIT_FIND, kIdFindText, "AB", kIdFindCancel, 0, 0, 16, {}},
        {"empty forward", CMD_EDIT_FIND, kIdFindText, "", kIdFindForward, 0, 0, 16, {}},
        {"empty backward",
         CMD_EDIT_FIND,
         kIdFindText,
         "",
         kIdFindBackward,
         0x90,
         0x90,
         16,
         {"Nothing strings"}},
        {"jump", CMD_EDIT_JUMP, kIdJumpText, "+10", kIdJumpGo, 0x20, 0x30, 16, {}},
        {"jump cancelled", CMD_EDIT_JUMP, kIdJumpText, "+10", kIdJumpCancel, 0x20, 0x20, 16, {}},
        {"display 20",
         CMD_OPTION_DISPLAY_BYTES,
         kIdDispByteValue,
         "20",
         kIdDispByteOk,
         0,
         0,
         32,
         {}},
        {"display 41",
         CMD_OPTION_DISPLAY_BYTES,
         kIdDispByteValue,
         "41",
         kIdDispByteOk,
         0,
         0,
         32,
         {}},
        {"display empty",
         CMD_OPTION_DISPLAY_BYTES,
         kIdDispByteValue,
         "",
         kIdDispByteOk,
         0,
         0,
         16,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::DialogScript script;
        platform::setDialogAnswerer([&c](WindowHandle dialog, const platform::DialogTemplate&) {
            platform::setDialogItemText(dialog, c.edit, c.text);
            platform::pressDialogButton(dialog, c.button);
        });
        record().caret = c.caret;
        platform::sendMessage(frame, platform::kMsgCommand, c.command);
        platform::runPendingMessages();
        EXPECT_EQ(record().caret, c.caretAfter);
        EXPECT_EQ(record().bytesPerLine, c.bytesPerLineAfter);
        EXPECT_EQ(boxes(), c.boxes);
    }
    // The colour dialog's blue field gets "ab". The answerer is cleared afterwards so later
    // dialogs are not answered by it.
    platform::setDialogAnswerer([](WindowHandle dialog, const platform::DialogTemplate&) {
        platform::setDialogItemText(dialog, kIdColourBlue, "ab");
        platform::pressDialogButton(dialog, kIdColourOk);
    });
    platform::sendMessage(frame, platform::kMsgCommand, CMD_OPTION_COLOR);
    platform::setDialogAnswerer(nullptr);
    EXPECT_EQ(appSettings.blueByte, 0xAB);
}

}  // namespace
}  // namespace karven
