/*
 * Tests the dialog layer: message boxes, open and save file dialogs, and beeps. When no answerer
 * function is installed, each dialog returns at once with the answer that changes nothing. An
 * installed answerer receives the full request and its return value becomes the result. Every box,
 * file dialog and beep is written to a shared log whatever answers it. Answerers and log are
 * global state, so the fixture clears both around each test, and a `test::DialogScript` installs
 * scripted answers only for its own lifetime.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "support/dialog_script.h"

namespace karven::platform {
namespace {

class DialogsTest : public testing::Test {
  protected:
    void SetUp() override {
        setBoxAnswerer(nullptr);
        setFileDialogAnswerer(nullptr);
        clearDialogLog();
    }
    // Running the same reset afterwards keeps an answerer capturing this test's locals from
    // outliving it.
    void TearDown() override { SetUp(); }
};

// Tests run on the offscreen platform: with nobody to answer, a dialog must
// give the answer that changes nothing instead of waiting.
TEST_F(DialogsTest, WithoutAnAnswererNoScreenMeansTheSafeAnswer) {
    struct Case {
        BoxButtons buttons;
        BoxAnswer expected;
    };
    // The expected answer depends on the button set: Ok gives Ok, YesNo gives No, YesNoCancel
    // gives Cancel.
    for (const Case& c :
         {Case{BoxButtons::Ok, BoxAnswer::Ok}, Case{BoxButtons::YesNo, BoxAnswer::No},
          Case{BoxButtons::YesNoCancel, BoxAnswer::Cancel}})
        EXPECT_EQ(messageBox({.text = "Overwrite ?", .buttons = c.buttons}), c.expected);
    // Boxes are logged even when nothing answered them: three calls, three entries.
    EXPECT_EQ(shownBoxes().size(), 3u);
    EXPECT_FALSE(openFileDialog({.title = "Select files"}).has_value());
    EXPECT_FALSE(saveFileDialog({.title = "Save as"}).has_value());
    // The log keeps call order, and `save` tells the open call apart from the save call.
    ASSERT_EQ(shownFileDialogs().size(), 2u);
    EXPECT_FALSE(shownFileDialogs()[0].save);
    EXPECT_TRUE(shownFileDialogs()[1].save);
}

TEST_F(DialogsTest, AnAnswererSeesTheWholeRequestAndEverythingIsLogged) {
    std::vector<BoxRequest> asked;
    // Captures `asked` by reference; the TearDown reset removes it before `asked` goes out of
    // scope.
    setBoxAnswerer([&](const BoxRequest& request) {
        asked.push_back(request);
        return BoxAnswer::Yes;
    });
    beep(BeepKind::Question);
    const BoxRequest request{.owner = 3,
                             .text = "このファイルは変更されています。",
                             .caption = "/data/GAME.DAT",
                             .buttons = BoxButtons::YesNoCancel,
                             .icon = BoxIcon::Warning};
    EXPECT_EQ(messageBox(request), BoxAnswer::Yes);
    beep(BeepKind::Error);
    // The two beeps are logged but never reach the box answerer, so it saw only the one box.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, request.text);
    EXPECT_EQ(asked[0].caption, request.caption);
    EXPECT_EQ(asked[0].owner, 3u);
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0].buttons, BoxButtons::YesNoCancel);
    EXPECT_EQ(shownBoxes()[0].icon, BoxIcon::Warning);
    EXPECT_EQ(beeps(), (std::vector<BeepKind>{BeepKind::Question, BeepKind::Error}));

    setFileDialogAnswerer([](const FileDialogRequest& r,
                             bool save) -> std::optional<FileDialogResult> {
        // Echoes the request so the test can see that both the initial name and the save flag
        // reached the answerer.
        return FileDialogResult{r.initialName + (save ? ".saved" : ".opened"), r.showReadOnlyBox};
    });
    auto opened = openFileDialog({.initialName = "a.bin", .showReadOnlyBox = true});
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->name, "a.bin.opened");
    EXPECT_TRUE(opened->readOnlyTicked);
    EXPECT_EQ(saveFileDialog({.initialName = "b.bin"})->name, "b.bin.saved");

    // One call empties all three logs.
    clearDialogLog();
    EXPECT_TRUE(shownBoxes().empty());
    EXPECT_TRUE(beeps().empty());
    EXPECT_TRUE(shownFileDialogs().empty());
}

TEST_F(DialogsTest, AScriptAnswersInOrderCountsSurplusAndRestoresTheAnswerer) {
    setBoxAnswerer([](const BoxRequest&) { return BoxAnswer::Yes; });
    beep(BeepKind::Simple);
    {
        test::DialogScript script({BoxAnswer::No, BoxAnswer::Cancel},
                                  {FileDialogResult{"/tmp/x.bin", false}});
        EXPECT_TRUE(beeps().empty());  // a script starts with an empty log
        EXPECT_EQ(messageBox({.buttons = BoxButtons::YesNoCancel}), BoxAnswer::No);
        EXPECT_EQ(openFileDialog({})->name, "/tmp/x.bin");
        EXPECT_FALSE(script.finished());
        EXPECT_EQ(messageBox({.buttons = BoxButtons::YesNoCancel}), BoxAnswer::Cancel);
        EXPECT_TRUE(script.finished());
        // The script has run out, so this falls back to the no-answerer result, No for YesNo,
        // instead of the Yes answerer set outside.
        EXPECT_EQ(messageBox({.buttons = BoxButtons::YesNo}), BoxAnswer::No);
        EXPECT_FALSE(saveFileDialog({}).has_value());
        // Two requests came after the script ran out: one box and one save dialog.
        EXPECT_EQ(script.surplus(), 2u);
    }
    // Leaving the scope restores the answerer set before the script.
    EXPECT_EQ(messageBox({}), BoxAnswer::Yes);
    EXPECT_FALSE(fileDialogAnswerer());
}

}  // namespace
}  // namespace karven::platform
