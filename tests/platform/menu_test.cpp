// Menus from templates, the menu bar, popups and the accelerator table.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <cstdint>
#include <vector>

#include "platform/gui.h"
#include "platform/menu.h"
#include "platform/window_widget.h"

namespace karven::platform {
namespace {

// A recorded message together with whether Shift was held when it arrived, so accelerator commands
// can be checked for their modifier.
struct Received {
    WindowHandle window;
    std::uint32_t message, wParam;
    bool shiftDown = false;
    bool operator==(const Received&) const = default;
};

std::vector<Received> received;

// Records only command, popup-initialization and key-down messages and acts on none of them, so a
// key that matches no accelerator shows up as a key-down at the window that got it.
MessageResult recordingProc(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                            std::uint32_t) {
    if (message == kMsgCommand || message == kMsgInitMenuPopup || message == kMsgKeyDown)
        received.push_back({window, message, wParam, isKeyDown(kKeyShift)});
    return 0;
}

// Command ids shared by the menu template and the accelerator table.
constexpr std::uint32_t kOpen = 100, kSave = 103, kCopy = 201, kShowBar = 301, kPrint = 106;

// Each entry gives a depth, an id and a caption, with optional flags. Depth 0 starts a top-level
// popup, depth 1 adds an item to it, and depth 2 adds an item to the nested popup above. Id 0 with
// an empty caption is a separator; id 0 with a caption at depth 1 opens a nested popup ("&More").
constexpr MenuItemTemplate kItems[] = {
    {0, 0, "&File"},
    {1, kOpen, "&Open\tCtrl+F12"},
    {1, kSave, "&Save && quit\tShift+F12"},
    {1, 0, ""},
    {1, kPrint, "&Print", kMenuGrey},
    {0, 0, "&Option"},
    {1, kShowBar,
     "Tool(\x1e"
     "B\x1f)",
     kMenuChecked},
    {1, 0, "&More"},
    {2, kCopy, "&Copy"},
    {0, 0, "\b&Help"},
    {1, 701, "&Contents\tF1"},
};
constexpr MenuTemplate kMenu{"TestMenu", kItems};

// Fields are the key, Shift, Control and the command; F12 is written as F1 plus 11.
constexpr AcceleratorTemplate kKeys[] = {
    {static_cast<std::uint16_t>(kKeyF1 + 11), false, true, kOpen},  // Ctrl+F12
    {static_cast<std::uint16_t>(kKeyF1 + 11), true, false, kSave},  // Shift+F12
    {kKeyInsert, false, true, kCopy},                               // Ctrl+Ins
};
constexpr AcceleratorTableTemplate kTable{"TESTKEYS", kKeys};

class MenuTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(registerWindowClass("MenuRecorder", recordingProc));
        // The frame is created without the visible style; tests that need the bar drawn show it
        // themselves.
        frame = createWindow({.className = "MenuRecorder", .width = 300, .height = 200});
        menu = loadMenu(kMenu);
        ASSERT_NE(menu, 0u);
        ASSERT_TRUE(setWindowMenu(frame, menu));
        received.clear();
    }
    void TearDown() override {
        setPopupAnswerer(nullptr);
        destroyWindow(frame);  // takes its menu along
        runPendingMessages();
    }
    WindowHandle frame = 0;
    MenuHandle menu = 0;
};

TEST_F(MenuTest, TheTemplateGivesPopupsItemsAndStates) {
    EXPECT_EQ(windowMenu(frame), menu);
    const MenuHandle file = subMenu(menu, 0);
    const MenuHandle option = subMenu(menu, 1);
    ASSERT_NE(file, 0u);
    // The template has three popups, so index 3 gives 0.
    EXPECT_EQ(subMenu(menu, 3), 0u);
    EXPECT_EQ(menuItemIds(file), (std::vector<std::uint32_t>{kOpen, kSave, 0, kPrint}));
    // A nested-popup entry reports the id 0xFFFFFFFF, where a separator reports 0.
    EXPECT_EQ(menuItemIds(option), (std::vector<std::uint32_t>{kShowBar, 0xFFFFFFFF}));
    EXPECT_EQ(menuItemIds(subMenu(option, 1)), (std::vector<std::uint32_t>{kCopy}));

    // Captions come back exactly as in the template, with the doubled ampersand and the
    // tab-separated shortcut text.
    EXPECT_EQ(menuItemCaption(menu, kSave), "&Save && quit\tShift+F12");
    EXPECT_EQ(menuItemCaption(menu, kShowBar),
              "Tool(\x1e"
              "B\x1f)");

    EXPECT_FALSE(isMenuItemEnabled(menu, kPrint));
    EXPECT_TRUE(isMenuItemEnabled(file, kOpen));
    EXPECT_TRUE(isMenuItemChecked(menu, kShowBar));
    EXPECT_FALSE(isMenuItemChecked(menu, kOpen));

    // By id anywhere below the handle given, popups included.
    EXPECT_TRUE(checkMenuItem(menu, kCopy, true));
    EXPECT_TRUE(isMenuItemChecked(option, kCopy));
    EXPECT_TRUE(checkMenuItem(menu, kShowBar, false));
    EXPECT_FALSE(isMenuItemChecked(menu, kShowBar));
    EXPECT_TRUE(enableMenuItem(menu, kPrint, true));
    EXPECT_TRUE(isMenuItemEnabled(menu, kPrint));
    EXPECT_FALSE(checkMenuItem(file, kCopy, true));  // not in that popup
    // An id found nowhere in the menu makes the call fail.
    EXPECT_FALSE(enableMenuItem(menu, 999, true));

    // The bar lies above the client area.
    showWindow(frame, Show::Normal);
    EXPECT_GT(windowRect(frame).height() - clientRect(frame).height(), 10);
}

TEST_F(MenuTest, APopupCaptionStartingWithBackspaceStandsAtTheRightEnd) {
    showWindow(frame, Show::Normal);
    // The bar is a QMenuBar inside the frame's outer widget. Right-end popups go into a second
    // QMenuBar that is set as its top-right corner widget.
    auto* bar = outerWidgetOf(frame)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    auto* right = qobject_cast<QMenuBar*>(bar->cornerWidget(Qt::TopRightCorner));
    ASSERT_NE(right, nullptr);
    ASSERT_EQ(right->actions().size(), 1);
    EXPECT_EQ(right->actions()[0]->text(), "&Help");  // shown without the backspace
    EXPECT_EQ(bar->actions().size(), 2);              // File and Option stay on the left
    EXPECT_NE(subMenu(menu, 2), 0u);                  // still the third popup of the menu
}

TEST_F(MenuTest, ChoosingAnItemOpensItsPopupsThenSendsTheCommand) {
    const MenuHandle option = subMenu(menu, 1);
    const MenuHandle more = subMenu(option, 1);
    // Choosing a nested item first sends one init-popup for each popup on its path, outermost
    // first, then the command, all during the call.
    ASSERT_TRUE(simulateMenuChoice(frame, kCopy));
    EXPECT_EQ(received, (std::vector<Received>{{frame, kMsgInitMenuPopup, option},
                                               {frame, kMsgInitMenuPopup, more},
                                               {frame, kMsgCommand, kCopy}}));

    // The program owns its check marks: choosing a checked item leaves it checked.
    received.clear();
    ASSERT_TRUE(simulateMenuChoice(frame, kShowBar));
    EXPECT_TRUE(isMenuItemChecked(menu, kShowBar));

    received.clear();
    // The grey item is refused but still sends File's init-popup first. The unknown id sends
    // nothing, so only one message is recorded.
    EXPECT_FALSE(simulateMenuChoice(frame, kPrint));  // grey
    EXPECT_FALSE(simulateMenuChoice(frame, 999));
    EXPECT_EQ(received, (std::vector<Received>{{frame, kMsgInitMenuPopup, subMenu(menu, 0)}}));
}

TEST_F(MenuTest, ATrackedPopupPostsTheAnswerersChoiceToItsOwner) {
    const MenuHandle file = subMenu(menu, 0);
    std::vector<Point> asked;
    // The answerer gets the popup and the position, and its return value is taken as the chosen
    // id; 0 means nothing was chosen.
    setPopupAnswerer([&](MenuHandle popup, Point at) {
        asked.push_back(at);
        return popup == file ? kSave : 0;
    });
    trackPopupMenu(file, {40, 50}, frame);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].x, 40);
    // The init-popup is sent during trackPopupMenu, while the command arrives only once pending
    // messages are run.
    EXPECT_EQ(received, (std::vector<Received>{{frame, kMsgInitMenuPopup, file}}));
    received.clear();
    runPendingMessages();  // posted, not sent
    EXPECT_EQ(received, (std::vector<Received>{{frame, kMsgCommand, kSave}}));

    // Nothing chosen, or an item that cannot be chosen: no command.
    received.clear();
    // kPrint is grey, so this answer is dropped just like 0.
    setPopupAnswerer([](MenuHandle, Point) { return kPrint; });
    trackPopupMenu(file, {0, 0}, frame);
    setPopupAnswerer([](MenuHandle, Point) { return 0u; });
    trackPopupMenu(file, {0, 0}, frame);
    runPendingMessages();
    for (const Received& r : received) EXPECT_NE(r.message, kMsgCommand);
}

TEST_F(MenuTest, AcceleratorsTurnKeysIntoCommandsAtTheTarget) {
    // Keys are simulated at this visible child, while the table is installed for its parent frame.
    const WindowHandle pane = createWindow({.className = "MenuRecorder",
                                            .parent = frame,
                                            .style = kStyleChild | kStyleVisible,
                                            .width = 50,
                                            .height = 50});
    installAccelerators(loadAccelerators(kTable), frame);
    const std::uint16_t f12 = kKeyF1 + 11;
    struct Case {
        std::uint16_t key;
        bool shift, control;
        Received expected;
    };
    // Modifiers must match an entry exactly. F12 with Shift and Control matches neither F12 entry,
    // and Shift+Ins does not match Ctrl+Ins.
    const Case cases[] = {
        {f12, false, true, {frame, kMsgCommand, kOpen}},
        {f12, true, false, {frame, kMsgCommand, kSave, true}},
        {kKeyInsert, false, true, {frame, kMsgCommand, kCopy}},
        {f12, false, false, {pane, kMsgKeyDown, f12}},      // no such entry
        {f12, true, true, {pane, kMsgKeyDown, f12, true}},  // both modifiers: none
        {kKeyInsert, true, false, {pane, kMsgKeyDown, kKeyInsert, true}},
    };
    for (const Case& c : cases) {
        received.clear();
        simulateKey(pane, c.key, c.shift, c.control);
        // Each key gives exactly one message: either the command at the frame or the key-down at
        // the pane, never both.
        EXPECT_EQ(received, std::vector<Received>{c.expected}) << c.key << c.shift << c.control;
    }
    // Installing 0 removes the table, so Ctrl+F12 reaches the pane as a plain key again.
    installAccelerators(0, 0);
    received.clear();
    simulateKey(pane, f12, false, true);
    EXPECT_EQ(received, (std::vector<Received>{{pane, kMsgKeyDown, f12}}));
}

}  // namespace
}  // namespace karven::platform
