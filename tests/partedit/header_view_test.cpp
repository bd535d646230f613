// The header-information view in a running editor: painting, scrolling,
// keys and the ways out of it.
#include "partedit/header_view.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/document_bytes.h"
#include "core/messages.h"
#include "document/document_proc.h"
#include "partedit/part_files.h"
#include "platform/dialogs.h"
#include "platform/templates.h"
#include "support/editor_fixture.h"

namespace karven {
namespace {

// The header-information command as a document message. Sending it again while in the view leaves
// the view.
constexpr std::uint32_t kMsgHeaderInfo = DOC_COMMAND_BASE + CMD_EDIT_HEADER_INFO;

// Installs one definition named BITMAP with key "BM" and twelve one-byte fields at offsets 0..11.
// TMP is saved first because several tests change it.
class HeaderView : public test::EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        if (const char* tmp = std::getenv("TMP")) savedTmp = tmp;
        resetPartEditTable();
        PartEditDef& def = partEditTable[0];
        std::strcpy(def.name, "BITMAP");
        std::strcpy(def.key, "BM");
        // Appending through the tail pointer keeps the linked list in index order. fieldCount must
        // be set to match its length.
        HeaderField** tail = &def.fields;
        for (int i = 0; i < kFields; ++i) {
            HeaderField* field = partEditPool.newField("F" + std::to_string(i));
            field->offset = i;
            field->width = 1;
            *tail = field;
            tail = &field->next;
        }
        def.fieldCount = kFields;
        partEditCount = 1;
    }
    // Every session is cleared and the temporary directory is removed before the table is reset.
    // TMP is restored, or unset if it had no value before.
    void TearDown() override {
        for (PartEditSession& session : partEditSessions) session = {};
        partEditTempDirectory.remove();
        platform::setBoxAnswerer(nullptr);
        platform::clearDialogLog();
        if (savedTmp) {
            ::setenv("TMP", savedTmp->c_str(), 1);
        } else {
            ::unsetenv("TMP");
        }
        resetPartEditTable();
        EditorFixture::TearDown();
    }

    // Opens a document and puts it into the view with a temporary copy.
    void enterView(int height) {
        // viewMode 0 is the header view and 1 the dump, as the tests that leave the view show. The
        // state is set directly and given a three-byte copy, so the tests can check that leaving
        // deletes it.
        openBytes(test::pattern(64), 400, height);
        record().viewMode = 0;
        record().partEditType = 0;
        tempPath = dir / "copy.BMP";
        test::writeBytes(tempPath, {1, 2, 3});
        partEditSessions[record().slotIndex].tempPath = tempPath;
        paint();
    }
    // Invalidating and then settling makes the view's paint code run before the next check.
    void paint() {
        platform::invalidate(doc);
        settle();
    }
    int fieldScroll() const { return partEditTable[0].fieldScroll; }

    static constexpr int kFields = 12;
    std::string tempPath;
    std::optional<std::string> savedTmp;
};

TEST_F(HeaderView, PaintsTheHeadingAndPlacesTheScrollBarWhenFieldsOverflow) {
    // The window is far too short for twelve fields, so the bar must appear.
    enterView(4 * (h + 5) + 40);
    EXPECT_EQ(platform::windowText(doc).rfind("data1.bin", 0), 0u);  // the title is set
    // Any non-white pixel in the first line's left twenty cells shows that the heading was drawn.
    bool inked = false;
    for (int x = 0; x < 20 * cw && !inked; ++x)
        for (int y = 0; y < h && !inked; ++y)
            inked = platform::windowPixel(doc, x, y) != platform::kWhite;
    EXPECT_TRUE(inked);
    const platform::Rect bar = platform::windowRectInParent(record().hwndVScroll);
    EXPECT_GT(bar.height(), 0);
    // The bar starts below three lines of h + 5, just like the 63 of the layout tests for h = 16.
    EXPECT_EQ(bar.top, 3 * h + 15);
    EXPECT_EQ(platform::scrollRange(record().hwndVScroll).y, kFields - 1);

    // Down by keys and the bar stops with the last field at the top.
    for (int i = 0; i < kFields + 3; ++i) platform::simulateKey(doc, platform::kKeyDown);
    platform::runPendingMessages();
    EXPECT_EQ(fieldScroll(), kFields - 1);
    // In this short window a page up from 11 lands on 10.
    platform::simulateKey(doc, platform::kKeyPageUp);
    platform::runPendingMessages();
    EXPECT_EQ(fieldScroll(), kFields - 2);
    platform::simulateScroll(record().hwndVScroll, platform::kScrollThumbPosition, 3);
    platform::runPendingMessages();
    EXPECT_EQ(fieldScroll(), 3);

    // Room for every field: no bar, and the list starts again at the top.
    resize(400, (kFields + 4) * (h + 5) + 40);
    paint();
    EXPECT_EQ(platform::windowRectInParent(record().hwndVScroll).height(), 0);
    EXPECT_EQ(fieldScroll(), 0);
}

// Copy, find next and save are swallowed while in the view. The view stays entered and the
// document stays unmodified.
TEST_F(HeaderView, DocumentCommandsDoNothingAndDisableEditingToggles) {
    enterView(300);
    const std::uint32_t ignored[] = {DOC_COMMAND_BASE + CMD_EDIT_COPY,
                                     DOC_COMMAND_BASE + CMD_EDIT_FIND_NEXT, MSG_SAVE};
    for (std::uint32_t message : ignored) {
        EXPECT_EQ(DocumentViewProc(doc, message, 0, 0), kHandled);
        EXPECT_EQ(record().viewMode, 0);
    }
    EXPECT_EQ(record().modified, 0);
    record().readOnly = 0;
    // The disable command toggles readOnly each time it is sent.
    platform::sendMessage(doc, DOC_COMMAND_BASE + CMD_EDIT_DISABLE, 0, 0);
    EXPECT_EQ(record().readOnly, 1);
    platform::simulateKey(doc, platform::kKeyReturn);  // no editor while editing is disabled
    platform::runPendingMessages();
    EXPECT_EQ(record().viewMode, 0);
    platform::sendMessage(doc, DOC_COMMAND_BASE + CMD_EDIT_DISABLE, 0, 0);
    EXPECT_EQ(record().readOnly, 0);
}

// Each way out returns to the dump, deletes the copy, clears headerPainted and gives focus back to
// the document. The results differ: the repeated command is refused and the close question answers
// kAskAgain.
TEST_F(HeaderView, EveryWayOutDeletesTheCopyAndReturnsToTheDump) {
    enum class Way { CommandAgain, CloseQuestion, Escape, ReturnButton };
    struct Case {
        const char* name;
        Way way;
        platform::MessageResult result;
    } const cases[] = {
        {"the command again", Way::CommandAgain, kRefused},
        {"the close question", Way::CloseQuestion, kAskAgain},
        {"Esc", Way::Escape, kHandled},
        {"the Return button", Way::ReturnButton, kHandled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enterView(300);
        EXPECT_TRUE(test::exists(tempPath));
        // The key and button cases get no direct result, so they keep the kHandled default.
        platform::MessageResult result = kHandled;
        switch (c.way) {
            case Way::CommandAgain:
                result = DocumentViewProc(doc, kMsgHeaderInfo, 0, 0);
                break;
            case Way::CloseQuestion:
                result = DocumentViewProc(doc, MSG_QUERY_CLOSE, 0, 0);
                break;
            case Way::Escape:
                platform::simulateKey(doc, platform::kKeyEscape);
                break;
            case Way::ReturnButton:
                // Command id 101 comes from the return button's handle.
                platform::sendMessage(doc, platform::kMsgCommand, 101, record().hwndReturnButton);
                break;
        }
        platform::runPendingMessages();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(record().viewMode, 1);
        EXPECT_FALSE(test::exists(tempPath));
        EXPECT_EQ(headerPainted, 0);
        EXPECT_EQ(platform::focusedWindow(), doc);
        // The window is destroyed so that the next case's enterView opens a fresh document.
        platform::destroyWindow(doc);
        platform::runPendingMessages();
    }
}

// A close request while in the view must still end with the window gone, its slot free and the
// copy deleted.
TEST_F(HeaderView, ClosingTheWindowLeavesTheViewFirstThenCloses) {
    enterView(300);
    const int slot = record().slotIndex;
    platform::simulateClose(doc);
    platform::runPendingMessages();
    EXPECT_FALSE(platform::isWindow(doc));
    EXPECT_EQ(documentTable[slot].inUse, 0);
    EXPECT_FALSE(test::exists(tempPath));
}

TEST_F(HeaderView, AWindowDestroyedInTheViewReleasesItsRecord) {
    enterView(300);
    const int slot = record().slotIndex;
    // Destroying the window must release exactly one live block, the document's record.
    const std::size_t blocks = liveBlockCount();
    platform::destroyWindow(doc);
    platform::runPendingMessages();
    EXPECT_EQ(documentTable[slot].inUse, 0);
    EXPECT_EQ(liveBlockCount(), blocks - 1);
    EXPECT_FALSE(test::exists(tempPath));
}

// Entering: the block at the caret, its copy, its editor, or a message.
// A desktop of the test's own: its applications and its defaults.
void useDesktop(const std::string& data, const std::string& config) {
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}

// The desktop directories point nowhere, so no type has a default program. The caret counts from
// 1, where "BM" and the little-endian length 6 make a six-byte block between 'x' and 'y'.
TEST_F(HeaderView, EnteringRecognisesTheBlockOrTellsWhyNot) {
    useDesktop(dir / "no-data", dir / "no-config");
    ::setenv("XDG_DATA_DIRS", (dir / "no-data").c_str(), 1);  // no program for any type
    // "BM", a 16-bit length at +2 counting from the caret, then the fields.
    const std::vector<std::uint8_t> bytes = {'x', 'B', 'M', 6, 0, 0xAA, 0xBB, 'y'};
    ::setenv("TMP", dir.path().c_str(), 1);
    // With the caret at 0 the byte is 'x', so nothing is recognised. A sizeOffset of 2 makes the
    // block too long for the seven bytes from the caret. The editor text is quoted verbatim in its
    // message.
    struct Case {
        const char* name;
        std::uint32_t caret;
        int sizeOffset;
        const char* editor;
        std::string box;  // empty: the view is entered
    } const cases[] = {
        {"nothing at the caret", 0, 0, "", "Can't recognize data type."},
        {"block past the end", 1, 2, "", "The BITMAP data runs past the end of the file."},
        {"editor not on PATH", 1, 0, "'no such editor' -x",
         "Can't found editer('no such editor' -x)."},
        {"editor found", 1, 0, "sh -c 'exit 0'", ""},
        {"no editor named, no program for the type", 1, 0, "", "Can't execute file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PartEditDef& def = partEditTable[0];
        std::strcpy(def.editor, c.editor);
        std::strcpy(def.extension, "BMP");
        def.sizePosition = 2;
        def.sizeType = 2;
        def.sizeOffset = c.sizeOffset;
        const std::string& box = c.box;
        // Every box is answered Ok, so no box waits for a user.
        platform::setBoxAnswerer(
            [](const platform::BoxRequest&) { return platform::BoxAnswer::Ok; });
        platform::clearDialogLog();
        openBytes(bytes, 400, 300);
        record().caret = c.caret;
        const platform::MessageResult result = enterHeaderView(record(), 0, 0);
        const PartEditSession& session = partEditSessions[record().slotIndex];
        if (box.empty()) {
            EXPECT_EQ(result, kHandled);
            EXPECT_EQ(record().viewMode, 0);
            EXPECT_TRUE(platform::shownBoxes().empty());
            // The first copy is named ~qltmp00 with the definition's extension, inside the
            // part-edit temporary directory.
            EXPECT_EQ(session.tempPath, partEditTempDirectory.path() + "/~qltmp00.BMP");
            // The copy holds only the six block bytes, not the 'x' before it or the 'y' after it.
            EXPECT_EQ(test::readBytes(session.tempPath),
                      (std::vector<std::uint8_t>{'B', 'M', 6, 0, 0xAA, 0xBB}));
            EXPECT_EQ(std::string(record().editorCommand),
                      std::string(c.editor) + " " + session.tempPath);
            // The editor button takes the second line (top h + 5). The dump panes and the
            // horizontal bar are hidden with zero width.
            const platform::Rect editer = platform::windowRectInParent(record().hwndEditorButton);
            EXPECT_EQ(editer.left, 0);
            EXPECT_EQ(editer.top, h + 5);
            for (WindowHandle hidden :
                 {record().hwndHScroll, record().hwndDataPane, record().hwndAddressPane})
                EXPECT_EQ(platform::windowRectInParent(hidden).width(), 0);
        } else {
            // Every refusal stays in the dump, shows exactly one box, records no copy path and
            // leaves no copy file.
            EXPECT_EQ(result, kRefused);
            EXPECT_EQ(record().viewMode, 1);
            ASSERT_EQ(platform::shownBoxes().size(), 1u);
            EXPECT_EQ(platform::shownBoxes()[0].text, box);
            EXPECT_TRUE(session.tempPath.empty());
            EXPECT_FALSE(test::exists(partEditTempDirectory.path() + "/~qltmp00.BMP"));
        }
        platform::destroyWindow(doc);
        platform::runPendingMessages();
        // After the window is destroyed, no copy may remain in either outcome.
        EXPECT_FALSE(test::exists(partEditTempDirectory.path() + "/~qltmp00.BMP"));
    }
}

// TMP names a missing directory, so the copy cannot be created. The system's reason varies, so
// only the message start is compared: the fixed text, the directory with its slash, then ": ".
TEST_F(HeaderView, ACopyThatCannotBeWrittenIsNamed) {
    ::setenv("TMP", (dir / "missing").c_str(), 1);
    platform::setBoxAnswerer([](const platform::BoxRequest&) { return platform::BoxAnswer::Ok; });
    partEditTable[0].sizePosition = 2;
    partEditTable[0].sizeType = 2;
    openBytes({'B', 'M', 4, 0}, 400, 300);
    EXPECT_EQ(enterHeaderView(record(), 0, 0), kRefused);
    ASSERT_EQ(platform::shownBoxes().size(), 1u);
    EXPECT_EQ(platform::shownBoxes()[0].text.rfind(
                  "Can't create temporary file: " + (dir / "missing/") + ": ", 0),
              0u)
        << platform::shownBoxes()[0].text;
    EXPECT_EQ(record().viewMode, 1);
}

// A document whose block at the caret is "BM", length 6, entered for real.
class HeaderButtonsTest : public HeaderView {
  protected:
    // Opens the same eight bytes with the caret on 'B' and editing enabled, and requires the view
    // to be entered.
    void enterBlock(const std::string& editor, const std::string& extension = "BMP") {
        ::setenv("TMP", dir.path().c_str(), 1);
        PartEditDef& def = partEditTable[0];
        std::strcpy(def.editor, editor.c_str());
        std::strcpy(def.extension, extension.c_str());
        def.sizePosition = 2;
        def.sizeType = 2;
        platform::setBoxAnswerer(
            [](const platform::BoxRequest&) { return platform::BoxAnswer::Ok; });
        openBytes({'x', 'B', 'M', 6, 0, 0xAA, 0xBB, 'y'}, 400, 300);
        record().caret = 1;
        record().readOnly = 0;
        ASSERT_EQ(enterHeaderView(record(), 0, 0), kHandled);
    }
    // A program that records its arguments, each followed by "|".
    std::string recordingScript(const std::string& name) {
        const std::string script = dir / name;
        // Unlike the launch test's script, this one records only its arguments, not its own name.
        const std::string text = "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.args\"\n";
        test::writeBytes(script, {text.begin(), text.end()});
        ::chmod(script.c_str(), 0755);
        return script;
    }
    // What the script recorded, once it has run (nothing after 5 s).
    static std::string recorded(const std::string& script) {
        // Polls for up to about 5 s (500 × 10 ms). An empty string means the script never ran.
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < 500 && bytes.empty(); ++i) {
            ::usleep(10000);
            bytes = test::readBytes(script + ".args");
        }
        return {bytes.begin(), bytes.end()};
    }
    // The bytes the copy holds after entering: the six-byte block from the caret.
    const std::vector<std::uint8_t> block = {'B', 'M', 6, 0, 0xAA, 0xBB};
};

TEST_F(HeaderButtonsTest, EditerStartsTheEditorOnTheCopy) {
    const std::string script = recordingScript("ed.sh");
    enterBlock("'" + script + "' -a");

    // With editing disabled the button press is ignored and partEditState stays 0.
    record().readOnly = 1;  // editing disabled: the button is no use
    platform::sendMessage(doc, platform::kMsgCommand, 100, record().hwndEditorButton);
    EXPECT_EQ(record().partEditState, 0);
    record().readOnly = 0;
    platform::sendMessage(doc, platform::kMsgCommand, 100, record().hwndEditorButton);
    EXPECT_EQ(record().partEditState, 1);
    const std::string copy = partEditSessions[record().slotIndex].tempPath;
    // The editor receives its own words, then the copy path as the last argument.
    EXPECT_EQ(recorded(script), "-a|" + copy + "|");
    EXPECT_EQ(test::readBytes(copy), block);
}

TEST_F(HeaderButtonsTest, AnEmptyEditorTakesTheDesktopsApplicationForTheCopy) {
    const std::string script = recordingScript("viewer.sh");
    ::mkdir((dir / "data").c_str(), 0700);
    ::mkdir((dir / "data/applications").c_str(), 0700);
    ::mkdir((dir / "config").c_str(), 0700);
    // A desktop entry for text/plain plus a default list that chooses it. With the extension
    // "txt", the empty editor text resolves to this program.
    const std::string entry = "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + script +
                              " %f\nMimeType=text/plain;\n";
    test::writeBytes(dir / "data/applications/karven-viewer.desktop", {entry.begin(), entry.end()});
    const std::string defaults = "[Default Applications]\ntext/plain=karven-viewer.desktop\n";
    test::writeBytes(dir / "config/mimeapps.list", {defaults.begin(), defaults.end()});
    useDesktop(dir / "data", dir / "config");

    enterBlock("", "txt");
    const std::string copy = partEditSessions[record().slotIndex].tempPath;
    // The command becomes the entry's program followed by a blank and the copy path.
    EXPECT_EQ(std::string(record().editorCommand), script + " " + copy);
    platform::sendMessage(doc, platform::kMsgCommand, 100, record().hwndEditorButton);
    EXPECT_EQ(record().partEditState, 1);
    EXPECT_EQ(recorded(script), copy + "|");
}

// A chosen name without an extension gets ".BMP". A name with its own extension is kept.
// Cancelling writes nothing. In every case no box appears, focus returns and the view stays
// entered.
TEST_F(HeaderButtonsTest, SavePartlyWritesTheBlockToTheFileChosen) {
    enterBlock("true");
    struct Case {
        const char* name;
        std::optional<std::string> chosen;
        std::string written;
    } const cases[] = {
        {"extension added", dir / "part", dir / "part.BMP"},
        {"extension kept", dir / "part.bin", dir / "part.bin"},
        {"cancelled", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::clearDialogLog();
        // The answerer captures the case by reference, so each iteration answers with its own
        // choice.
        platform::setFileDialogAnswerer([&](const platform::FileDialogRequest&,
                                            bool) -> std::optional<platform::FileDialogResult> {
            if (!c.chosen) return std::nullopt;
            return platform::FileDialogResult{*c.chosen, false};
        });
        platform::sendMessage(doc, platform::kMsgCommand, 102, record().hwndSavePartButton);
        ASSERT_EQ(platform::shownFileDialogs().size(), 1u);
        const platform::FileDialogRequest& request = platform::shownFileDialogs()[0].request;
        EXPECT_EQ(request.title, "Save partly");
        EXPECT_EQ(request.filterDescription, "BITMAP");
        EXPECT_EQ(request.filterPattern, "*.BMP");
        EXPECT_EQ(request.defaultSuffix, "BMP");
        EXPECT_EQ(request.initialName, "*.BMP");
        EXPECT_TRUE(request.confirmOverwrite);
        if (!c.written.empty()) {
            EXPECT_EQ(test::readBytes(c.written), block);
        }
        EXPECT_TRUE(platform::shownBoxes().empty());
        EXPECT_EQ(platform::focusedWindow(), doc);
        EXPECT_EQ(record().viewMode, 0);
    }
    platform::setFileDialogAnswerer(nullptr);
}

TEST_F(HeaderButtonsTest, ShiftF5AtTheDumpEntersTheViewAndEditerGreysWhileEditingIsDisabled) {
    ::setenv("TMP", dir.path().c_str(), 1);
    PartEditDef& def = partEditTable[0];
    std::strcpy(def.editor, "true");
    std::strcpy(def.extension, "BMP");
    def.sizePosition = 2;
    def.sizeType = 2;
    openBytes(block, 400, 300);
    record().readOnly = 1;
    // Shift with F1 + 4 enters the view from the dump even while editing is disabled, and the
    // editor button is then greyed. Shift with F1 + 5 enables editing again.
    platform::simulateKey(doc, static_cast<std::uint16_t>(platform::kKeyF1 + 4), true);
    platform::runPendingMessages();
    ASSERT_EQ(record().viewMode, 0);
    paint();
    EXPECT_FALSE(platform::isWindowEnabled(record().hwndEditorButton));
    platform::simulateKey(doc, static_cast<std::uint16_t>(platform::kKeyF1 + 5), true);
    platform::runPendingMessages();
    EXPECT_EQ(record().readOnly, 0);
    EXPECT_TRUE(platform::isWindowEnabled(record().hwndEditorButton));
    platform::simulateKey(doc, static_cast<std::uint16_t>(platform::kKeyF1 + 4), true);
    platform::runPendingMessages();
    EXPECT_EQ(record().viewMode, 1);
}

// On Yes, the copy's bytes overwrite the block from its start. A short copy leaves the rest of the
// block as it was (0xBB stays), a long copy is cut at the block's six bytes, and nothing outside
// the block changes.
TEST_F(HeaderButtonsTest, TheReloadQuestionComesOncePerPressAndTakesTheEditedBytes) {
    const std::vector<std::uint8_t> original = {'x', 'B', 'M', 6, 0, 0xAA, 0xBB, 'y'};
    struct Case {
        const char* name;
        platform::BoxAnswer answer;
        std::vector<std::uint8_t> edited;
        std::vector<std::uint8_t> document;
    } const cases[] = {
        {"Yes, a shortened copy",
         platform::BoxAnswer::Yes,
         {'B', 'M', 6, 0, 0x11},
         {'x', 'B', 'M', 6, 0, 0x11, 0xBB, 'y'}},
        {"Yes, a longer copy fills the block only",
         platform::BoxAnswer::Yes,
         {'B', 'M', 6, 0, 1, 2, 3, 4},
         {'x', 'B', 'M', 6, 0, 1, 2, 'y'}},
        {"No", platform::BoxAnswer::No, {'B', 'M', 6, 0, 1, 2}, original},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enterBlock("true");
        platform::clearDialogLog();
        platform::setBoxAnswerer([&](const platform::BoxRequest&) { return c.answer; });
        paint();
        // Counts only the reload questions among all boxes shown so far.
        const auto questions = [] {
            std::size_t n = 0;
            for (const platform::BoxRequest& box : platform::shownBoxes())
                n += box.text == "Reload modification by other editer." ? 1 : 0;
            return n;
        };
        // The user comes back to the program: the frame becomes active.
        const auto comeBack = [&] {
            platform::sendMessage(frame, platform::kMsgActivate, 1);
            platform::runPendingMessages();
        };
        comeBack();  // no editor started yet
        EXPECT_EQ(questions(), 0u);

        platform::sendMessage(doc, platform::kMsgCommand, 100, record().hwndEditorButton);
        // Writing the copy stands in for the outside editor changing it.
        test::writeBytes(partEditSessions[record().slotIndex].tempPath, c.edited);
        comeBack();
        ASSERT_EQ(questions(), 1u);
        const platform::BoxRequest& box = platform::shownBoxes().back();
        // The question carries the file name as caption, Yes/No buttons, a question icon and a
        // question beep. The document is marked modified only on Yes.
        EXPECT_EQ(box.caption, record().fileName);
        EXPECT_EQ(box.buttons, platform::BoxButtons::YesNo);
        EXPECT_EQ(box.icon, platform::BoxIcon::Question);
        EXPECT_EQ(platform::beeps().back(), platform::BeepKind::Question);
        const auto bytes = documentBytes(record());
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), c.document);
        EXPECT_EQ(record().modified, c.answer == platform::BoxAnswer::Yes ? 1 : 0);

        // Further activations and frame focus after the same press do not ask again. Only a new
        // press of the editor button arms the question once more.
        paint();
        comeBack();
        platform::sendMessage(doc, MSG_FRAME_FOCUS);
        EXPECT_EQ(questions(), 1u);  // once per press
        platform::sendMessage(doc, platform::kMsgCommand, 100, record().hwndEditorButton);
        paint();
        comeBack();
        EXPECT_EQ(questions(), 2u);
        record().modified = 0;
        platform::destroyWindow(doc);
        platform::runPendingMessages();
    }
}

// The copy is deleted after the editor starts. The check on frame focus must then report the
// unreadable copy and leave the document unmodified, even though boxes are answered Yes.
TEST_F(HeaderButtonsTest, ACopyThatCannotBeReadBackChangesNothingAndSaysSo) {
    enterBlock("true");
    platform::setBoxAnswerer([](const platform::BoxRequest&) { return platform::BoxAnswer::Yes; });
    platform::sendMessage(doc, platform::kMsgCommand, 100, record().hwndEditorButton);
    const std::string copy = partEditSessions[record().slotIndex].tempPath;
    ::unlink(copy.c_str());
    paint();
    platform::sendMessage(doc, MSG_FRAME_FOCUS);
    ASSERT_FALSE(platform::shownBoxes().empty());
    EXPECT_EQ(platform::shownBoxes().back().text.rfind("Can't read file: " + copy, 0), 0u);
    EXPECT_EQ(record().modified, 0);
}

}  // namespace
}  // namespace karven
