// Screen windows: widgets and geometry, painting into the window's picture,
// keyboard and mouse input, capture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/dialogs.h"
#include "platform/gui.h"
#include "platform/paint.h"
#include "platform/templates.h"
#include "platform/window_widget.h"

namespace karven::platform {
namespace {

// Captures one handled message together with whether Shift was down at that moment. The defaulted
// equality compares every field, so an expected value that leaves `shiftDown` out asserts that
// Shift was up.
struct Received {
    WindowHandle window;
    std::uint32_t message, wParam, lParam;
    bool shiftDown = false;
    bool operator==(const Received&) const = default;
};

std::vector<Received> received;
// An optional per-test hook, called for every message after recording. SetUp and TearDown reset
// it, so a lambda from one test never runs in the next.
std::function<void(WindowHandle, std::uint32_t)> onMessage;

// Records only input messages: key-downs, characters, commands and every message numbered from
// mouse-move to right-button-down. It returns 0 for every message.
MessageResult recordingProc(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                            std::uint32_t lParam) {
    const bool input = message == kMsgKeyDown || message == kMsgChar || message == kMsgCommand ||
                       (message >= kMsgMouseMove && message <= kMsgRButtonDown);
    // Shift is read while the message is handled, so it reflects the simulated modifier only
    // during dispatch.
    if (input) received.push_back({window, message, wParam, lParam, isKeyDown(kKeyShift)});
    if (onMessage) onMessage(window, message);
    return 0;
}

class GuiTest : public testing::Test {
  protected:
    void SetUp() override {
        // SetUp runs before every test, so registering a class name that is already registered
        // must succeed as well.
        ASSERT_TRUE(registerWindowClass("GuiRecorder", recordingProc));
        received.clear();
        onMessage = nullptr;
    }
    // Capture is released before the windows go. Pending messages are then run so that nothing
    // posted during this test is handled during the next one.
    void TearDown() override {
        onMessage = nullptr;
        releaseCapture();
        for (WindowHandle w : made) destroyWindow(w);
        runPendingMessages();
    }
    WindowHandle make(WindowHandle parent, int x, int y, int width, int height,
                      std::string_view className = "GuiRecorder") {
        // Only windows with a parent get the child style.
        const WindowHandle w = createWindow({.className = className,
                                             .parent = parent,
                                             .style = kStyleVisible | (parent ? kStyleChild : 0),
                                             .x = x,
                                             .y = y,
                                             .width = width,
                                             .height = height});
        // Only top-level windows are listed for TearDown to destroy; child windows are never
        // destroyed separately.
        if (parent == 0) made.push_back(w);
        return w;
    }
    std::vector<WindowHandle> made;
};

TEST_F(GuiTest, ChildWindowsFollowTheirGeometry) {
    const WindowHandle frame = make(0, 10, 20, 400, 300);
    const WindowHandle child = make(frame, 5, 6, 100, 50);
    ASSERT_NE(child, 0u);
    EXPECT_TRUE(isVisible(frame));
    EXPECT_TRUE(isVisible(child));

    // The rectangle is in parent client coordinates, which is why it reads back exactly the 5, 6
    // passed to make.
    const Rect inParent = windowRectInParent(child);
    EXPECT_EQ(inParent.left, 5);
    EXPECT_EQ(inParent.top, 6);
    EXPECT_EQ(clientRect(child).width(), 100);
    EXPECT_EQ(clientRect(child).height(), 50);
    EXPECT_EQ(windowRect(child).width(), 100);

    // Screen coordinates of the child's origin are the parent's plus the offset.
    const Point parentOrigin = clientToScreen(frame, {0, 0});
    const Point childOrigin = clientToScreen(child, {0, 0});
    EXPECT_EQ(childOrigin.x - parentOrigin.x, 5);
    EXPECT_EQ(childOrigin.y - parentOrigin.y, 6);

    // Moving and resizing show up both in the parent-relative position and in the client size.
    ASSERT_TRUE(moveWindow(child, 30, 40, 60, 70, true));
    EXPECT_EQ(windowRectInParent(child).left, 30);
    EXPECT_EQ(windowRectInParent(child).top, 40);
    EXPECT_EQ(clientRect(child).width(), 60);
    EXPECT_EQ(clientRect(child).height(), 70);

    showWindow(child, Show::Hide);
    EXPECT_FALSE(isVisible(child));
    showWindow(child, Show::Normal);
    EXPECT_TRUE(isVisible(child));

    // Every window, system classes included, gets a widget with the geometry asked.
    const WindowHandle scrollBar = make(frame, 0, 0, 16, 80, "scrollbar");
    EXPECT_EQ(clientRect(scrollBar).height(), 80);
}

TEST_F(GuiTest, WhatAProcedureDrawsStaysInThePicture) {
    const WindowHandle window = make(0, 0, 0, 120, 80);
    // Draws only in response to kMsgPaint, through beginPaint.
    onMessage = [](WindowHandle w, std::uint32_t message) {
        if (message != kMsgPaint) return;
        auto surface = beginPaint(w);
        surface->fillRect({10, 10, 30, 20}, kGrey);
        surface->drawLine(0, 50, 40, 50, kBlack);  // up to x 39
        surface->drawLine(60, 0, 60, 5, Color{255, 0, 0});
    };
    // Invalidating and then updating delivers the paint before updateWindow returns, because the
    // pixels are checked right after it.
    invalidate(window);
    updateWindow(window);

    struct Case {
        int x, y;
        Color expected;
    };
    // Rectangles exclude their right and bottom edges: {10,10,30,20} covers x 10..29 and y 10..19,
    // so (30,19) and (29,20) stay the white background. Lines exclude their end point, so the
    // vertical line from y 0 to 5 stops at y 4.
    const Case cases[] = {
        {10, 10, kGrey},  {29, 19, kGrey},           {30, 19, kWhite}, {29, 20, kWhite},
        {9, 10, kWhite},  {0, 50, kBlack},           {39, 50, kBlack}, {40, 50, kWhite},
        {39, 49, kWhite}, {60, 4, Color{255, 0, 0}}, {60, 5, kWhite},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowPixel(window, c.x, c.y), c.expected) << c.x << "," << c.y;

    // Drawing outside kMsgPaint lands in the same picture; a paint without
    // invalidation changes nothing.
    onMessage = nullptr;
    // A surface taken outside a paint draws into the same stored picture.
    windowSurface(window)->fillRect({0, 0, 5, 5}, kBlack);
    // Nothing was invalidated, so no paint runs and the earlier grey stays.
    updateWindow(window);
    EXPECT_EQ(windowPixel(window, 4, 4), kBlack);
    EXPECT_EQ(windowPixel(window, 10, 10), kGrey);

    // Invalidation erases to the background before the next paint.
    setWindowBackground(window, kLightGrey);
    invalidate(window);
    updateWindow(window);
    EXPECT_EQ(windowPixel(window, 10, 10), kLightGrey);
    // A point outside the picture reads as a default-constructed Color.
    EXPECT_EQ(windowPixel(window, 500, 500), (Color{}));  // outside: nothing
}

TEST_F(GuiTest, KeysBecomeVirtualKeyCodesAndCharacters) {
    const WindowHandle window = make(0, 0, 0, 100, 100);
    struct Case {
        std::uint16_t key;
        bool shift;
    };
    const Case cases[] = {
        {kKeyF1, false},     {static_cast<std::uint16_t>(kKeyF1 + 11), true},
        {kKeyInsert, true},  {kKeyDelete, false},
        {kKeyLeft, false},   {kKeyDown, false},
        {kKeyHome, false},   {kKeyPageDown, false},
        {'A', true},         {'7', false},
        {kKeyReturn, false}, {kKeyEscape, false},
        {kKeyBack, false},   {kKeyTab, false},
    };
    // Each key must give exactly one key-down, with no character message, even for 'A', '7' and
    // Return. The shift flag is checked as the modifier held at the time.
    for (const Case& c : cases) {
        received.clear();
        simulateKey(window, c.key, c.shift);
        ASSERT_EQ(received.size(), 1u) << c.key;
        EXPECT_EQ(received[0], (Received{window, kMsgKeyDown, c.key, 1, c.shift})) << c.key;
    }
    EXPECT_FALSE(isKeyDown(kKeyShift));  // only while the shifted key was handled
}

// Typed text arrives in code page 932, one posted character message per
// byte, each handled only after what the one before it posted.
TEST_F(GuiTest, TypedTextIsPostedAByteAtATime) {
    const WindowHandle window = make(0, 0, 0, 100, 100);
    // Like byte entry: every character moves the caret on by a posted Right.
    onMessage = [](WindowHandle w, std::uint32_t message) {
        // Each character posts a Right key-down to the same window. That is how the expected lists
        // show each byte handled before the next one is delivered.
        if (message == kMsgChar) postMessage(w, kMsgKeyDown, kKeyRight, 1);
    };
    // Every typed byte arrives as its own kMsgChar with lParam 1.
    auto typed = [window](std::uint32_t byte) { return Received{window, kMsgChar, byte, 1}; };
    const Received right{window, kMsgKeyDown, kKeyRight, 1};
    const struct {
        const char* name;
        std::function<void()> type;
        std::vector<Received> expected;
        // The expected number of beeps. Text with no code page 932 form drops that character and
        // beeps once.
        std::size_t beeps;
    } cases[] = {
        {"key text",
         [=] { simulateChar(window, "a\xE3\x81\x82"); },  // "aあ"
         {typed('a'), right, typed(0x82), right, typed(0xA0), right},
         0},
        {"input-method commit",
         [=] { simulateInputMethodCommit(window, "\xE6\x97\xA5\x41"); },
         {typed(0x93), right, typed(0xFA), right, typed('A'), right},
         0},  // "日A"
        {"no code page 932 form",
         [=] { simulateChar(window, "\xC3\xA9\x62"); },  // "éb"
         {typed('b'), right},
         1},
        {"a key waits behind typed bytes",
         [=] {
             // The key is simulated directly, yet in the expected order it follows both typed
             // bytes and the Right each byte posted.
             simulateChar(window, "xy");
             simulateKey(window, kKeyLeft);
         },
         {typed('x'), right, typed('y'), right, {window, kMsgKeyDown, kKeyLeft, 1}},
         0},
        {"a key waits behind the last byte, already posted",
         [=] {
             simulateChar(window, "z");
             simulateKey(window, kKeyLeft);
         },
         {typed('z'), right, {window, kMsgKeyDown, kKeyLeft, 1}},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        // Clearing the dialog log empties the beep list, so each case counts only its own beeps.
        clearDialogLog();
        c.type();
        // Typed bytes are posted, so nothing is recorded until the queue is run.
        runPendingMessages();
        EXPECT_EQ(received, c.expected);
        EXPECT_EQ(beeps().size(), c.beeps);
    }

    // Posted, not sent: nothing arrives before the queue runs.
    received.clear();
    simulateChar(window, "q");
    EXPECT_TRUE(received.empty());
    // Destroying the window before the queue runs means the posted byte is never delivered to it.
    destroyWindow(window);
    runPendingMessages();
    EXPECT_TRUE(received.empty());
}

// Every key reaches the window as a key-down: keys without a code of their
// own in the table come as kKeyOther, before the text they type.
TEST_F(GuiTest, KeysWithoutACodeOfTheirOwnStillArriveAsKeyDowns) {
    const WindowHandle window = make(0, 0, 0, 100, 100);
    struct Case {
        int qtKey;
        const char* text;
        std::uint32_t code;
        const char* typed;  // the code page 932 bytes that follow as characters
    };
    const Case cases[] = {
        {Qt::Key_Comma, ",", kKeyOther, ","},
        {Qt::Key_Exclam, "!", kKeyOther, "!"},
        {Qt::Key_BracketLeft, "[", kKeyOther, "["},
        {Qt::Key_yen, "\xC2\xA5", kKeyOther, ""},  // no code page 932 form: a beep
        {Qt::Key_Dead_Acute, "", kKeyOther, ""},
        {Qt::Key_AltGr, "", kKeyOther, ""},
        {Qt::Key_Alt, "", kKeyAlt, ""},
        {Qt::Key_CapsLock, "", kKeyCapsLock, ""},
        {Qt::Key_Meta, "", kKeyMeta, ""},
        {Qt::Key_unknown, "", 0, ""},  // text alone: no key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qtKey);
        received.clear();
        // Sent straight to the window's widget with both a key and its text, the way a real key
        // press arrives.
        QKeyEvent press(QEvent::KeyPress, c.qtKey, Qt::NoModifier, QString::fromUtf8(c.text));
        QApplication::sendEvent(widgetOf(window), &press);
        runPendingMessages();  // typed characters are posted
        std::vector<Received> expected;
        // A code of 0 means the key produces no key-down at all, only the characters of its text.
        if (c.code != 0) expected.push_back({window, kMsgKeyDown, c.code, 1});
        // Iterating as unsigned char keeps bytes of 0x80 and above positive when they are widened
        // to the message parameter.
        for (unsigned char byte : std::string(c.typed))
            expected.push_back({window, kMsgChar, byte, 1});
        EXPECT_EQ(received, expected);
    }
}

TEST_F(GuiTest, MouseMessagesCarryClientCoordinatesAndFollowTheCapture) {
    const WindowHandle frame = make(0, 0, 0, 300, 200);
    const WindowHandle left = make(frame, 0, 0, 100, 100);
    const WindowHandle right = make(frame, 150, 20, 100, 100);

    // kMouseShift is both added to wParam next to kMouseLeft and makes isKeyDown(kKeyShift) true
    // while the message is handled.
    simulateMouse(left, kMsgLButtonDown, 7, 9, kMouseShift);
    simulateMouse(left, kMsgRButtonDown, 1, 2);
    EXPECT_EQ(received,
              (std::vector<Received>{
                  {left, kMsgLButtonDown, kMouseLeft | kMouseShift, mousePosition(7, 9), true},
                  {left, kMsgRButtonDown, kMouseRight, mousePosition(1, 2)}}));

    // Captured by `left`: input over `right` arrives at `left` in its own coordinates.
    received.clear();
    setCapture(left);
    EXPECT_EQ(captureWindow(), left);
    // The point (10,5) in `right`, which sits at (150,20) in the frame, is (160,25) in the frame.
    // `left` sits at the frame origin, so it receives (160,25).
    simulateMouse(right, kMsgMouseMove, 10, 5, kMouseLeft);
    // A button-up reports no buttons held, so wParam is 0.
    simulateMouse(right, kMsgLButtonUp, 10, 5);
    EXPECT_EQ(received,
              (std::vector<Received>{{left, kMsgMouseMove, kMouseLeft, mousePosition(160, 25)},
                                     {left, kMsgLButtonUp, 0, mousePosition(160, 25)}}));
    EXPECT_EQ(mouseX(received[0].lParam), 160);

    received.clear();
    releaseCapture();
    EXPECT_EQ(captureWindow(), 0u);
    // Once capture is released, input goes back to the window under the pointer.
    simulateMouse(right, kMsgMouseMove, 10, 5);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].window, right);

    // A destroyed capturing window gives the capture up.
    setCapture(right);
    destroyWindow(right);
    EXPECT_EQ(captureWindow(), 0u);
}

// Global, because the window procedure is a capture-less lambda that can only reach globals.
std::vector<Received> activations;

TEST_F(GuiTest, ATopLevelWindowHearsWhenItBecomesActiveAndStopsBeingIt) {
    ASSERT_TRUE(registerWindowClass("GuiActivation",
                                    [](WindowHandle window, std::uint32_t message,
                                       std::uint32_t wParam, std::uint32_t) -> MessageResult {
                                        if (message == kMsgActivate)
                                            activations.push_back({window, message, wParam, 0});
                                        return 0;
                                    }));
    const WindowHandle first = make(0, 0, 0, 200, 100, "GuiActivation");
    const WindowHandle second = make(0, 300, 0, 200, 100, "GuiActivation");
    // The pump loop is capped at 50 messages so the test cannot spin forever while activation
    // events settle.
    bringToTop(first);
    for (int i = 0; i < 50 && pumpOneMessage(); ++i) {
    }
    // Drops the activations caused by raising `first`, leaving only the switch to `second`.
    activations.clear();
    bringToTop(second);
    for (int i = 0; i < 50 && pumpOneMessage(); ++i) {
    }
    // In whichever order Qt tells them.
    std::sort(activations.begin(), activations.end(),
              [](const Received& a, const Received& b) { return a.window < b.window; });
    // wParam is 0 for the window that lost activation and 1 for the one that gained it.
    EXPECT_EQ(activations,
              (std::vector<Received>{{first, kMsgActivate, 0, 0}, {second, kMsgActivate, 1, 0}}));
}

TEST_F(GuiTest, ButtonsAndIconsOfTheSystemClasses) {
    const WindowHandle frame = make(0, 0, 0, 200, 100);
    const WindowHandle button = createWindow({.className = "button",
                                              .title = "Go",
                                              .parent = frame,
                                              .style = kStyleChild | kStyleVisible,
                                              .width = 60,
                                              .height = 20,
                                              .id = 42});
    simulateMouse(button, kMsgLButtonDown, 5, 5);
    simulateMouse(button, kMsgLButtonUp, 5, 5);
    // A full press-and-release on the button sends kMsgCommand to its parent, with the button's id
    // in wParam and its handle in lParam. The button's own messages are not recorded, since it
    // uses the system class rather than recordingProc.
    EXPECT_EQ(received, (std::vector<Received>{{frame, kMsgCommand, 42, button}}));
    enableWindow(button, false);  // greyed: a click does nothing
    EXPECT_FALSE(isWindowEnabled(button));
    simulateMouse(button, kMsgLButtonDown, 5, 5);
    simulateMouse(button, kMsgLButtonUp, 5, 5);
    // Still only the one command from before the button was disabled.
    EXPECT_EQ(received.size(), 1u);
    enableWindow(button, true);
    EXPECT_TRUE(isWindowEnabled(button));

    // A missing icon resource is refused without harm; the name is kept.
    EXPECT_FALSE(setWindowIcon(frame, "NOSUCHICON"));
    EXPECT_EQ(windowIconName(frame), "NOSUCHICON");
    // A handle offset from a real window is refused as well.
    EXPECT_FALSE(setWindowIcon(frame + 1000, "FRAMEICON"));
    // A missing bitmap resource reports a width of 0.
    EXPECT_EQ(bitmapSize("NOSUCHBMP").x, 0);
    // The wait cursor calls, including setting it twice in a row, are only run; no result is
    // checked.
    setWaitCursor(true);
    setWaitCursor(true);
    setWaitCursor(false);
}

}  // namespace
}  // namespace karven::platform
