/*
 * Drives the find, jump, display-bytes and data-colour dialogs through a scripted answerer. A test
 * first installs steps with answer(). When the run*Box call opens its dialog, the answerer notes
 * the template name, and the steps read the controls' starting text, fill edits and press buttons.
 * After the call returns, the test compares the in/out arguments, the return value and the warning
 * boxes that DialogScript captured. The third argument of each run*Box call picks the language: 0
 * opens the plain template with Japanese warnings, 1 the _E template with English ones.
 */
#include "commands/input_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog_box.h"
#include "platform/dialogs.h"
#include "resources/dialogs.h"
#include "support/dialog_script.h"

namespace karven {
namespace {

using platform::WindowHandle;

// What the user does in a dialog, in order.
using Steps = std::function<void(WindowHandle dialog)>;

void setEdit(WindowHandle dialog, int id, std::string_view text) {
    platform::setDialogItemText(dialog, id, text);
}
void press(WindowHandle dialog, int id) {
    platform::pressDialogButton(dialog, id);
}
void esc(WindowHandle dialog) {
    platform::pressDialogButton(dialog, platform::kIdCancel);  // no control has this id
}
void closeBox(WindowHandle dialog) {
    platform::pressDialogCloseBox(dialog);
}

class InputDialogs : public testing::Test {
  protected:
    // Runs `steps` once the dialog is open; records its name and the warning boxes.
    void answer(Steps steps) {
        // Replaces any earlier answerer; steps is copied into the callback, so a temporary lambda
        // from a case table stays valid while the dialog runs.
        platform::setDialogAnswerer(
            [this, steps](WindowHandle dialog, const platform::DialogTemplate& resource) {
                opened.push_back(std::string(resource.name));
                steps(dialog);
            });
    }
    // The callback captures this, so it must not stay installed and run in a later test.
    void TearDown() override { platform::setDialogAnswerer(nullptr); }
    // Texts of the boxes shown so far, oldest first; the find test clears the log before each
    // case, while the jump test lets them pile up.
    std::vector<std::string> warnings() const {
        std::vector<std::string> texts;
        for (const auto& box : platform::shownBoxes()) texts.push_back(box.text);
        return texts;
    }

    test::DialogScript boxes;
    std::vector<std::string> opened;
};

const std::string kNippon = "\x93\xfa\x96\x7b";  // 日本 in code page 932

TEST_F(InputDialogs, FindTakesTheTextAndTheCheckBoxByHowItEnds) {
    using enum FindDialogEnd;
    struct Case {
        const char* what;
        Steps steps;
        FindDialogEnd end;
        std::string text;
        std::int32_t matchCase;
        std::vector<std::string> warnings;
    };
    const std::string tooLong(50, 'a');
    // 24 characters of two bytes each in code page 932, plus one letter, make 49 bytes: exactly
    // the limit that the 50-byte case exceeds.
    const std::string kanji24 = [] {
        std::string s;
        for (int i = 0; i < 24; ++i) s += "日";
        return s;
    }();
    const Case cases[] = {
        {"Forward with hex digits",
         [](WindowHandle d) { setEdit(d, kIdFindText, "0d0A"), press(d, kIdFindForward); },
         Forward,
         "0d0A",
         1,
         {}},
        {"a Japanese word is kept as its Shift-JIS bytes",
         [](WindowHandle d) { setEdit(d, kIdFindText, "日本"), press(d, kIdFindBackward); },
         Backward,
         kNippon,
         1,
         {}},
        {"cancel after changing the check box keeps the box, not the text",
         [](WindowHandle d) {
             // Cancel still stores the toggled check box (1 becomes 0) but drops the edited text.
             setEdit(d, kIdFindText, "new"), press(d, kIdFindRegardCase), press(d, kIdFindCancel);
         },
         Cancelled,
         "old",
         0,
         {}},
        {"Esc is Cancel",
         [](WindowHandle d) { press(d, kIdFindRegardCase), esc(d); },
         Cancelled,
         "old",
         0,
         {}},
        {"the close box empties the text and leaves the check box",
         [](WindowHandle d) { press(d, kIdFindRegardCase), closeBox(d); },
         Closed,
         "",
         1,
         {}},
        {"50 bytes are too many; the dialog stays open",
         [&](WindowHandle d) {
             // The warning leaves the dialog open, so Cancel is needed to end it; the text stays
             // "old" and the check box is untouched.
             setEdit(d, kIdFindText, tooLong), press(d, kIdFindForward), press(d, kIdFindCancel);
         },
         Cancelled,
         "old",
         1,
         {"Max 49 Characters."}},
        {"49 bytes of double-byte characters and one letter fit",
         [&](WindowHandle d) { setEdit(d, kIdFindText, kanji24 + "x"), press(d, kIdFindForward); },
         Forward,
         [] {
             std::string s;
             for (int i = 0; i < 24; ++i) s += "\x93\xfa";
             return s + "x";
         }(),
         1,
         {}},
        {"a character outside the code page is refused",
         [](WindowHandle d) {
             // The refused character also keeps the dialog open, so Esc ends it.
             setEdit(d, kIdFindText, "5\xE2\x82\xAC"), press(d, kIdFindForward), esc(d);
         },
         Cancelled,
         "old",
         1,
         {"Can't use characters outside Shift-JIS."}},
    };
    // Each case starts from the text "old" and a checked box, with the box log cleared, so
    // warnings are counted per case.
    for (const Case& c : cases) {
        platform::clearDialogLog();
        std::string findText = "old";
        std::int32_t matchCase = 1;
        std::string shown;
        answer([&](WindowHandle d) {
            shown = platform::dialogItemText(d, kIdFindText);
            c.steps(d);
        });
        EXPECT_EQ(runFindBox(findText, matchCase, 1, 0), c.end) << c.what;
        // Whatever the steps do, the edit first shows the stored text.
        EXPECT_EQ(shown, "old") << c.what;
        EXPECT_EQ(findText, c.text) << c.what;
        EXPECT_EQ(matchCase, c.matchCase) << c.what;
        EXPECT_EQ(warnings(), c.warnings) << c.what;
    }
}

TEST_F(InputDialogs, FindShowsItsValuesInEitherLanguage) {
    std::string findText = kNippon;
    std::int32_t matchCase = 0;
    // Both runs use the same steps. The stored bytes show as two characters and an unset matchCase
    // as an unchecked box. The 50-byte entry raises one warning and one error beep in each
    // language.
    answer([](WindowHandle d) {
        EXPECT_EQ(platform::dialogItemText(d, kIdFindText), "日本");
        EXPECT_FALSE(platform::isDialogItemChecked(d, kIdFindRegardCase));
        setEdit(d, kIdFindText, std::string(50, 'a'));
        press(d, kIdFindForward);
    });
    runFindBox(findText, matchCase, 0, 0);
    runFindBox(findText, matchCase, 1, 0);
    EXPECT_EQ(opened, (std::vector<std::string>{"KARVENFINDBOX", "KARVENFINDBOX_E"}));
    EXPECT_EQ(warnings(),
              (std::vector<std::string>{"入力可能文字列は最大49文字です", "Max 49 Characters."}));
    EXPECT_EQ(platform::beeps(), (std::vector<platform::BeepKind>{platform::BeepKind::Error,
                                                                  platform::BeepKind::Error}));
}

TEST_F(InputDialogs, JumpKeepsTheTextOnlyWhenJumping) {
    struct Case {
        Steps steps;
        std::string text;
    };
    const Case cases[] = {
        {[](WindowHandle d) { setEdit(d, kIdJumpText, "+10"), press(d, kIdJumpGo); }, "+10"},
        {[](WindowHandle d) { setEdit(d, kIdJumpText, "+10"), press(d, kIdJumpCancel); }, ""},
        {[](WindowHandle d) { esc(d); }, ""},
        {[](WindowHandle d) { closeBox(d); }, ""},
        {[](WindowHandle d) { press(d, kIdJumpGo); }, "1F0"},  // the last text is shown again
        {[](WindowHandle d) {
             setEdit(d, kIdJumpText, std::string(50, '1')), press(d, kIdJumpGo), esc(d);
         },
         ""},
    };
    for (const Case& c : cases) {
        std::string jumpText = "1F0";
        answer(c.steps);
        // runJumpBox returns true only when Go ends the dialog; every other ending clears the
        // text.
        EXPECT_EQ(runJumpBox(jumpText, 1, 0), !c.text.empty());
        EXPECT_EQ(jumpText, c.text);
    }
    EXPECT_EQ(warnings(), std::vector<std::string>{"Max 49 Characters."});
}

TEST_F(InputDialogs, DisplayBytes) {
    struct Case {
        Steps steps;
        std::int32_t request;
    };
    // The starting request 16 is shown as "10", and entries are read as hexadecimal: "20" gives 32
    // and "41" gives 65. An empty entry leaves 16, while Cancel, Esc and the close box set the
    // request to 0.
    const Case cases[] = {
        {[](WindowHandle d) { setEdit(d, kIdDispByteValue, "20"), press(d, kIdDispByteOk); }, 32},
        {[](WindowHandle d) { setEdit(d, kIdDispByteValue, "3"), press(d, kIdDispByteOk); }, 3},
        {[](WindowHandle d) { setEdit(d, kIdDispByteValue, "41"), press(d, kIdDispByteOk); }, 65},
        {[](WindowHandle d) { setEdit(d, kIdDispByteValue, ""), press(d, kIdDispByteOk); }, 16},
        {[](WindowHandle d) { press(d, kIdDispByteCancel); }, 0},
        {[](WindowHandle d) { esc(d); }, 0},
        {[](WindowHandle d) { closeBox(d); }, 0},
    };
    for (const Case& c : cases) {
        std::int32_t request = 16;
        std::string shown;
        answer([&](WindowHandle d) {
            shown = platform::dialogItemText(d, kIdDispByteValue);
            c.steps(d);
        });
        runDispByteBox(request, 0, 0);
        EXPECT_EQ(shown, "10");
        EXPECT_EQ(request, c.request);
    }
    EXPECT_EQ(opened.front(), "KARVENDISPBYTEBOX");
}

TEST_F(InputDialogs, DataColour) {
    struct Case {
        Steps steps;
        std::int32_t blue, red;
    };
    // Blue 0AH shows as "0A" and red -1 as an empty edit. OK with empty edits gives -1 for both.
    // An unreadable "ZZ" keeps blue at 0AH while "ff" sets red to FFH, and Esc and the close box
    // keep both values.
    const Case cases[] = {
        {[](WindowHandle d) { setEdit(d, kIdColourBlue, ""), press(d, kIdColourOk); }, -1, -1},
        {[](WindowHandle d) {
             setEdit(d, kIdColourBlue, "ZZ"), setEdit(d, kIdColourRed, "ff"), press(d, kIdColourOk);
         },
         0x0A, 0xFF},
        {[](WindowHandle d) { setEdit(d, kIdColourBlue, "7"), esc(d); }, 0x0A, -1},
        {[](WindowHandle d) { setEdit(d, kIdColourBlue, "7"), closeBox(d); }, 0x0A, -1},
    };
    for (const Case& c : cases) {
        std::int32_t blue = 0x0A, red = -1;
        std::string shownBlue, shownRed = "?";
        answer([&](WindowHandle d) {
            shownBlue = platform::dialogItemText(d, kIdColourBlue);
            shownRed = platform::dialogItemText(d, kIdColourRed);
            c.steps(d);
        });
        runColorBox(blue, red, 1, 0);
        EXPECT_EQ(shownBlue, "0A");
        EXPECT_EQ(shownRed, "");
        EXPECT_EQ(blue, c.blue);
        EXPECT_EQ(red, c.red);
    }
    EXPECT_EQ(opened.front(), "KARVENCOLORTEXTBOX_E");
}

}  // namespace
}  // namespace karven
