/*
 * Tests the dialog layer. dialogBox and createDialog build a window from a DialogTemplate with one
 * child per control, sized by converting dialog units to pixels, and report to a procedure through
 * messages. kMsgInitDialog comes first, once every control exists, then kMsgCommand, kMsgClose and
 * kMsgPaint as things happen, and kMsgDestroy comes last. Under dialogBox, an answerer set with
 * setDialogAnswerer acts for the user while the dialog is open; with no answerer, or once the
 * answerer returns without ending, the dialog gets the Cancel command. Procedures log into the
 * global Script that the DialogBoxTest fixture points at, so every test that runs a procedure has
 * to use the fixture. chooseFont asks an answerer set with setFontAnswerer in the same way.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog_box.h"
#include "platform/paint.h"
#include "platform/window_widget.h"

namespace karven::platform {
namespace {

// These ids must differ from kIdOk and kIdCancel and from one another, because dialogItem looks
// controls up by id.
constexpr int kIdName = 10;
constexpr int kIdCase = 11;
constexpr int kIdLabel = 12;
constexpr int kIdPicture = 13;
constexpr int kIdApply = 14;

// The order here is the Tab order. The label and the picture never take focus, and the picture has
// zero size, so only its position is used.
constexpr DialogControlTemplate kControls[] = {
    {ControlKind::Static, kIdLabel, "名前:", 7, 9, 40, 8},
    {ControlKind::Edit, kIdName, "start", 50, 7, 120, 12},
    {ControlKind::CheckBox, kIdCase, "Match &case", 7, 25, 80, 10},
    {ControlKind::Picture, kIdPicture, "", 25, 40, 0, 0},
    {ControlKind::DefaultButton, kIdOk, "OK", 60, 50, 46, 14},
    {ControlKind::Button, kIdCancel, "Cancel", 112, 50, 46, 14},
    {ControlKind::Button, kIdApply, "Apply", 164, 50, 46, 14},
};
constexpr DialogTemplate kDialog{"TESTBOX", "Test box", "System", 8, 220, 70, kControls};

// Records one call to a procedure, so tests can check the order of messages.
struct Message {
    std::uint32_t message, wParam, lParam;
};

// What the dialog procedure saw, and what it does with commands.
struct Script {
    std::vector<Message> messages;
    std::vector<int> itemsAtInit;  // ids found by dialogItem during kMsgInitDialog
    std::string nameAtOk;
    bool caseAtOk = false;
    int endOn = kIdOk;  // the command that ends the dialog with 42; Cancel ends with 7
    // When false, testProc leaves Cancel unhandled, to show that the dialog is ended anyway.
    bool endOnCancel = true;
};
// The only link from the procedures to the current test's Script; it is null outside the fixture.
Script* script = nullptr;

bool testProc(WindowHandle dialog, std::uint32_t message, std::uint32_t wParam,
              std::uint32_t lParam) {
    // Every message is logged before it is handled, so the first and last entries show the order
    // in which messages arrived.
    script->messages.push_back({message, wParam, lParam});
    if (message == kMsgInitDialog) {
        // Finding every id here proves that the controls exist before the procedure is
        // initialised.
        for (const DialogControlTemplate& c : kControls)
            if (dialogItem(dialog, c.id) != 0) script->itemsAtInit.push_back(c.id);
        return true;
    }
    if (message != kMsgCommand) return false;
    // The low 16 bits of wParam hold the control id; a button press leaves the upper part 0.
    const int id = static_cast<int>(wParam & 0xFFFF);
    if (id == script->endOn) {
        // The text and the check are read before ending, because the window is gone once dialogBox
        // returns.
        script->nameAtOk = dialogItemText(dialog, kIdName);
        script->caseAtOk = isDialogItemChecked(dialog, kIdCase);
        endDialog(dialog, 42);
    } else if (id == kIdCancel && script->endOnCancel) {
        endDialog(dialog, 7);
    }
    // Every command counts as handled; other messages return false.
    return true;
}

// Lists the command ids in the order the procedure received them.
std::vector<int> commands(const Script& s) {
    std::vector<int> ids;
    for (const Message& m : s.messages)
        if (m.message == kMsgCommand) ids.push_back(static_cast<int>(m.wParam & 0xFFFF));
    return ids;
}

class DialogBoxTest : public testing::Test {
  protected:
    void SetUp() override {
        // Both answerers are cleared on the way in and on the way out, so neither leaks between
        // tests.
        script = &state;
        setDialogAnswerer(nullptr);
        setFontAnswerer(nullptr);
    }
    void TearDown() override {
        setDialogAnswerer(nullptr);
        setFontAnswerer(nullptr);
        script = nullptr;
    }
    Script state;
};

TEST(DialogUnits, ConvertWithTheBaseUnitsRounded) {
    struct Case {
        Rect units;
        Point base;
        Rect pixels;
    };
    // x scales by base.x/4 and y by base.y/8, then rounds. For example, 230 at 6 gives 345, and
    // 142 at 13 gives 230.75, which rounds to 231.
    const Case cases[] = {
        {{0, 0, 4, 8}, {4, 8}, {0, 0, 4, 8}},
        {{10, 20, 30, 40}, {8, 16}, {20, 40, 60, 80}},
        {{1, 1, 3, 3}, {7, 13}, {2, 2, 5, 5}},  // 1.75, 1.625, 5.25, 4.875
        {{230, 142, 230, 142}, {6, 13}, {345, 231, 345, 231}},
        {{-4, -8, 0, 0}, {6, 12}, {-6, -12, 0, 0}},
    };
    for (const Case& c : cases) {
        const Rect r = dialogRectToPixels(c.units, c.base);
        EXPECT_EQ(r.left, c.pixels.left) << c.units.left << " at " << c.base.x;
        EXPECT_EQ(r.top, c.pixels.top) << c.units.top << " at " << c.base.y;
        EXPECT_EQ(r.right, c.pixels.right);
        EXPECT_EQ(r.bottom, c.pixels.bottom);
    }
    const Point base = dialogBaseUnits(kDialog);
    EXPECT_GT(base.x, 0);
    EXPECT_GT(base.y, base.x);  // a font is taller than its average letter is wide
}

TEST_F(DialogBoxTest, ControlsSitWhereTheTemplateSaysBeforeInitialisation) {
    const Point base = dialogBaseUnits(kDialog);
    WindowHandle seen = 0;
    // Runs after kMsgInitDialog, while the modal dialog is still open.
    setDialogAnswerer([&](WindowHandle dialog, const DialogTemplate& resource) {
        seen = dialog;
        EXPECT_EQ(resource.name, "TESTBOX");
        QWidget* frame = widgetOf(dialog);
        ASSERT_NE(frame, nullptr);
        // The title and the modality belong to the top-level window, which
        // may be a host around the dialog's client widget.
        EXPECT_EQ(frame->window()->windowTitle().toStdString(), "Test box");
        EXPECT_EQ(frame->window()->windowModality(), Qt::ApplicationModal);
        // The client widget matches the template's 220 by 70 units converted to pixels; the outer
        // window may be larger.
        const Rect size = dialogRectToPixels({0, 0, 220, 70}, base);
        EXPECT_EQ(frame->width(), size.width());
        EXPECT_EQ(frame->height(), size.height());
        for (const DialogControlTemplate& c : kControls) {
            const WindowHandle item = dialogItem(dialog, c.id);
            ASSERT_NE(item, 0u) << c.id;
            EXPECT_EQ(parentOf(item), dialog);
            QWidget* widget = widgetOf(item);
            ASSERT_NE(widget, nullptr) << c.id;
            const Rect want = dialogRectToPixels({c.x, c.y, c.x + c.width, c.y + c.height}, base);
            const QRect got = widget->geometry();
            EXPECT_EQ(got.x(), want.left) << c.id;
            EXPECT_EQ(got.y(), want.top) << c.id;
            EXPECT_EQ(got.width(), want.width()) << c.id;
            EXPECT_EQ(got.height(), want.height()) << c.id;
        }
        EXPECT_EQ(dialogItemText(dialog, kIdLabel), "名前:");
        EXPECT_EQ(dialogItemText(dialog, kIdName), "start");
        EXPECT_EQ(dialogItem(dialog, 999), 0u);
        // The procedure ends on kIdOk with 42, which dialogBox returns.
        pressDialogButton(dialog, kIdOk);
    });
    EXPECT_EQ(dialogBox(kDialog, 0, testProc), 42);
    // Every control existed when the procedure was initialised, and nothing came before.
    ASSERT_FALSE(state.messages.empty());
    EXPECT_EQ(state.messages.front().message, kMsgInitDialog);
    // All seven controls were found at initialisation.
    EXPECT_EQ(state.itemsAtInit.size(), std::size(kControls));
    // The dialog window is gone once dialogBox returns.
    EXPECT_FALSE(isWindow(seen));
    EXPECT_EQ(state.messages.back().message, kMsgDestroy);
}

TEST_F(DialogBoxTest, TheAnswererFillsItemsAndTheProcedureReadsThem) {
    setDialogAnswerer([](WindowHandle dialog, const DialogTemplate&) {
        // A non-ASCII name goes in through the edit and is read back intact by the procedure at
        // OK.
        EXPECT_TRUE(setDialogItemText(dialog, kIdName, "ファイル.bin"));
        EXPECT_FALSE(isDialogItemChecked(dialog, kIdCase));
        EXPECT_TRUE(setDialogItemChecked(dialog, kIdCase, true));
        // The setters return false for a control that is not a check box and for an unknown id.
        EXPECT_FALSE(setDialogItemChecked(dialog, kIdName, true));  // not a check box
        EXPECT_FALSE(setDialogItemText(dialog, 999, "x"));
        pressDialogButton(dialog, kIdApply);  // not ending: the dialog stays
        pressDialogButton(dialog, kIdOk);
    });
    EXPECT_EQ(dialogBox(kDialog, 0, testProc), 42);
    EXPECT_EQ(state.nameAtOk, "ファイル.bin");
    EXPECT_TRUE(state.caseAtOk);
    EXPECT_EQ(commands(state), (std::vector<int>{kIdApply, kIdOk}));
}

TEST_F(DialogBoxTest, ClickingACheckBoxTogglesItAndReportsIt) {
    setDialogAnswerer([](WindowHandle dialog, const DialogTemplate&) {
        // A click both toggles the check box and sends its id as a command.
        pressDialogButton(dialog, kIdCase);
        EXPECT_TRUE(isDialogItemChecked(dialog, kIdCase));
        pressDialogButton(dialog, kIdOk);
    });
    EXPECT_EQ(dialogBox(kDialog, 0, testProc), 42);
    EXPECT_EQ(commands(state), (std::vector<int>{kIdCase, kIdOk}));
    EXPECT_TRUE(state.caseAtOk);
}

// Enter in the edit presses the default button; Esc is the command kIdCancel.
TEST_F(DialogBoxTest, EnterPressesTheDefaultButtonAndEscCancels) {
    struct Case {
        Qt::Key key;
        int result;
        int command;
    };
    // Return in the edit presses the default OK button, and testProc answers 42. Esc sends
    // kIdCancel, which ends with 7.
    for (const Case& c : {Case{Qt::Key_Return, 42, kIdOk}, Case{Qt::Key_Escape, 7, kIdCancel}}) {
        // Resets the log for each key, since SetUp runs only once per test.
        state = {};
        setDialogAnswerer([&](WindowHandle dialog, const DialogTemplate&) {
            auto* edit = qobject_cast<QLineEdit*>(widgetOf(dialogItem(dialog, kIdName)));
            // The edit may be wrapped in another widget, so a child QLineEdit is searched for as
            // well.
            if (edit == nullptr)
                edit = widgetOf(dialogItem(dialog, kIdName))->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
            QApplication::sendEvent(edit, &press);
        });
        EXPECT_EQ(dialogBox(kDialog, 0, testProc), c.result) << c.key;
        EXPECT_EQ(commands(state), std::vector<int>{c.command}) << c.key;
    }
}

TEST_F(DialogBoxTest, AnUnansweredDialogIsCancelled) {
    // No answerer on a platform without a screen: cancelled as by Esc at once.
    EXPECT_EQ(dialogBox(kDialog, 0, testProc), 7);
    EXPECT_EQ(commands(state), std::vector<int>{kIdCancel});

    // A procedure that does not end on Cancel still gets its dialog ended.
    state = {};
    state.endOnCancel = false;
    setDialogAnswerer([](WindowHandle, const DialogTemplate&) {});
    // Cancel is sent, but the unhandled command still closes the dialog, with kIdCancel itself as
    // the result.
    EXPECT_EQ(dialogBox(kDialog, 0, testProc), kIdCancel);
    EXPECT_EQ(commands(state), std::vector<int>{kIdCancel});
}

TEST_F(DialogBoxTest, ClosingTheWindowIsTheCancelCommand) {
    setDialogAnswerer([](WindowHandle dialog, const DialogTemplate&) {
        QCloseEvent close;
        QApplication::sendEvent(widgetOf(dialog), &close);
        EXPECT_FALSE(close.isAccepted());  // the procedure decides, not the window
    });
    EXPECT_EQ(dialogBox(kDialog, 0, testProc), 7);
    EXPECT_EQ(commands(state), std::vector<int>{kIdCancel});
}

// The focus starts on the first control that takes it and Tab, Shift+Tab
// walk the controls in template order, round the ends; labels and pictures
// are passed over.
TEST_F(DialogBoxTest, TabAndShiftTabWalkTheControlsInTemplateOrder) {
    std::vector<int> walk;
    setDialogAnswerer([&](WindowHandle dialog, const DialogTemplate&) {
        QWidget* top = widgetOf(dialog)->window();
        // Returns -1 when the focused widget is not one of the dialog's windows.
        auto focusedId = [&] {
            const WindowHandle w = windowOfWidget(top->focusWidget());
            return w == 0 ? -1 : controlIdOf(w);
        };
        auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            QKeyEvent event(QEvent::KeyPress, key, modifiers);
            QApplication::sendEvent(top->focusWidget(), &event);
            walk.push_back(focusedId());
        };
        walk.push_back(focusedId());
        // The edit focused first has its text selected: typing replaces it.
        auto* edit = qobject_cast<QLineEdit*>(top->focusWidget());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->selectedText().toStdString(), "start");
        // Five Tabs go Case, OK, Cancel, Apply, then wrap round to Name, passing over the label
        // and the picture.
        for (int i = 0; i < 5; ++i) press(Qt::Key_Tab, Qt::NoModifier);
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        // Tab with Shift held moves backward like Backtab, from Apply to Cancel.
        press(Qt::Key_Tab, Qt::ShiftModifier);
        pressDialogButton(dialog, kIdOk);
    });
    EXPECT_EQ(dialogBox(kDialog, 0, testProc), 42);
    EXPECT_EQ(walk, (std::vector<int>{kIdName, kIdCase, kIdOk, kIdCancel, kIdApply, kIdName,
                                      kIdApply, kIdCancel}));
    EXPECT_TRUE(commands(state) == std::vector<int>{kIdOk});  // Tab pressed no button
}

// Esc is the Cancel command; the close box is kMsgClose first, so that a
// procedure can tell the two apart, and Cancel only when it is not handled.
bool closeAwareProc(WindowHandle dialog, std::uint32_t message, std::uint32_t wParam,
                    std::uint32_t lParam) {
    script->messages.push_back({message, wParam, lParam});
    if (message == kMsgClose) {
        // Ending here with 99 marks that the close box arrived as kMsgClose.
        endDialog(dialog, 99);
        return true;
    }
    if (message == kMsgCommand) endDialog(dialog, static_cast<int>(wParam & 0xFFFF));
    // Handles only commands and kMsgClose; a handled kMsgClose sends no Cancel command.
    return message == kMsgCommand;
}

TEST_F(DialogBoxTest, TheCloseBoxReachesTheProcedureApartFromEsc) {
    setDialogAnswerer(
        [](WindowHandle dialog, const DialogTemplate&) { pressDialogCloseBox(dialog); });
    EXPECT_EQ(dialogBox(kDialog, 0, closeAwareProc), 99);
    EXPECT_TRUE(commands(state).empty());

    state = {};
    setDialogAnswerer([](WindowHandle dialog, const DialogTemplate&) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Esc arrives as the kIdCancel command, and no kMsgClose is sent.
        QApplication::sendEvent(widgetOf(dialog)->window()->focusWidget(), &esc);
    });
    EXPECT_EQ(dialogBox(kDialog, 0, closeAwareProc), kIdCancel);
    EXPECT_EQ(commands(state), std::vector<int>{kIdCancel});
    EXPECT_TRUE(std::none_of(state.messages.begin(), state.messages.end(),
                             [](const Message& m) { return m.message == kMsgClose; }));
}

TEST_F(DialogBoxTest, AModelessDialogStaysUntilDestroyedAndPaintsThroughItsProcedure) {
    // No control has the id -5, so no command ends the dialog.
    state.endOn = -5;  // nothing ends it
    state.endOnCancel = false;
    // createDialog returns at once with a visible window that is not modal, after kMsgInitDialog
    // has been sent.
    const WindowHandle dialog = createDialog(kDialog, 0, testProc);
    ASSERT_NE(dialog, 0u);
    QWidget* frame = widgetOf(dialog);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->window()->isVisible());
    EXPECT_EQ(frame->window()->windowModality(), Qt::NonModal);
    EXPECT_EQ(state.messages.front().message, kMsgInitDialog);

    pressDialogButton(dialog, kIdOk);
    EXPECT_TRUE(isWindow(dialog));
    const WindowHandle button = dialogItem(dialog, kIdOk);
    ASSERT_FALSE(state.messages.empty());
    EXPECT_EQ(state.messages.back().message, kMsgCommand);
    EXPECT_EQ(state.messages.back().wParam, static_cast<std::uint32_t>(kIdOk));  // code 0
    // A command's lParam carries the handle of the control that sent it.
    EXPECT_EQ(state.messages.back().lParam, button);

    // Painting the dialog is the procedure's business (the About box draws its picture).
    frame->update();
    // The update is queued, so events are processed several times to let kMsgPaint reach the
    // procedure.
    for (int turn = 0; turn < 20; ++turn) QApplication::processEvents();
    EXPECT_TRUE(std::any_of(state.messages.begin(), state.messages.end(),
                            [](const Message& m) { return m.message == kMsgPaint; }));

    // Destroying the dialog also invalidates its controls' handles.
    EXPECT_TRUE(destroyWindow(dialog));
    EXPECT_FALSE(isWindow(dialog));
    EXPECT_FALSE(isWindow(button));
    EXPECT_EQ(state.messages.back().message, kMsgDestroy);
    // A handle that is no dialog any more is ignored.
    endDialog(dialog, 1);
    pressDialogButton(dialog, kIdOk);
    EXPECT_EQ(dialogItem(dialog, kIdOk), 0u);
    EXPECT_EQ(dialogItemText(dialog, kIdName), "");
}

TEST_F(DialogBoxTest, FontChoiceComesFromTheAnswererOrNothingChanges) {
    FontChoice font{"Terminal", 12, 0, 400, false};
    EXPECT_FALSE(chooseFont(0, font));  // no screen, nobody to answer
    // A failed choice leaves the caller's FontChoice unchanged.
    EXPECT_EQ(font.faceName, "Terminal");

    std::string offered;
    setFontAnswerer([&](FontChoice& choice) {
        offered = choice.faceName;
        choice = {"Monospace", 16, 0, 700, true};
        return true;
    });
    EXPECT_TRUE(chooseFont(0, font));
    // The answerer is offered the current choice and may overwrite it.
    EXPECT_EQ(offered, "Terminal");
    EXPECT_EQ(font.faceName, "Monospace");
    EXPECT_EQ(font.height, 16);
    EXPECT_EQ(font.weight, 700);
    EXPECT_TRUE(font.italic);

    setFontAnswerer([](FontChoice&) { return false; });
    // An answerer that returns false makes chooseFont return false.
    EXPECT_FALSE(chooseFont(0, font));
}

// As the About box does: moved when initialised, and a bitmap drawn at the
// picture control's place whenever the dialog is painted.
bool pictureProc(WindowHandle dialog, std::uint32_t message, std::uint32_t, std::uint32_t) {
    if (message == kMsgInitDialog) {
        const Rect outer = windowRect(dialog);
        // Moves the window to 40, 30 and keeps its outer size.
        moveWindow(dialog, 40, 30, outer.width(), outer.height(), false);
        return true;
    }
    if (message == kMsgPaint) {
        auto surface = beginPaint(dialog);
        // The picture control serves only as a position: the bitmap's top-left corner is drawn at
        // its place in the dialog.
        const Rect at = windowRectInParent(dialogItem(dialog, kIdPicture));
        surface->drawBitmap("ABOUTBMP", at.left, at.top);
        return true;
    }
    // Any command, Cancel included, ends the dialog with 0.
    if (message == kMsgCommand) endDialog(dialog, 0);
    return message == kMsgCommand;
}

TEST_F(DialogBoxTest, TheProcedureMovesTheDialogAndDrawsAtThePictureControl) {
    const QImage bitmap(QStringLiteral(":/karven/bitmaps/ABOUTBMP.xpm"));
    if (bitmap.isNull()) GTEST_SKIP() << "the bitmaps are not built in";
    setDialogAnswerer([&](WindowHandle dialog, const DialogTemplate&) {
        EXPECT_EQ(windowRect(dialog).left, 40);
        EXPECT_EQ(windowRect(dialog).top, 30);
        const Rect at = windowRectInParent(dialogItem(dialog, kIdPicture));
        const Rect want = dialogRectToPixels({25, 40, 25, 40}, dialogBaseUnits(kDialog));
        EXPECT_EQ(at.left, want.left);
        EXPECT_EQ(at.top, want.top);
        // Invalidating and then updating forces a paint before the pixels are read back.
        invalidate(dialog);
        updateWindow(dialog);
        // Samples the bitmap's corners and centre against the window's pixels at the picture
        // control's place.
        for (const QPoint p : {QPoint(0, 0), QPoint(bitmap.width() / 2, bitmap.height() / 2),
                               QPoint(bitmap.width() - 1, bitmap.height() - 1)}) {
            const QRgb expected = bitmap.pixel(p);
            const Color got = windowPixel(dialog, at.left + p.x(), at.top + p.y());
            EXPECT_EQ(got, (Color{static_cast<std::uint8_t>(qRed(expected)),
                                  static_cast<std::uint8_t>(qGreen(expected)),
                                  static_cast<std::uint8_t>(qBlue(expected))}))
                << p.x() << "," << p.y();
        }
    });
    EXPECT_EQ(dialogBox(kDialog, 0, pictureProc), 0);  // ended by the Cancel command
}

}  // namespace
}  // namespace karven::platform
