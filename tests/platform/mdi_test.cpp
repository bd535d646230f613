// The MDI client and its children, the window list, the close protocol, and
// dropped files.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/drop.h"
#include "platform/gui.h"
#include "platform/mdi.h"
#include "platform/menu.h"

namespace karven::platform {
namespace {

// One message as a child received it. For activation, the pairs in the tests read wParam as the
// child active before and lParam as the child active after.
struct Received {
    WindowHandle window;
    std::uint32_t message, wParam, lParam;
    bool operator==(const Received&) const = default;
};

// State shared between the free window procedures and the tests; SetUp resets it for each test.
std::vector<Received> received;
WindowHandle client = 0;
// When true, childProc answers the close message itself with 1, and the child stays.
bool refuseClose = false;
std::vector<std::vector<DroppedItem>> drops;

// Handles dropped files itself and passes every other message, including choices from the window
// list, to defaultFrameProc together with the client handle.
MessageResult frameProc(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                        std::uint32_t lParam) {
    if (message == kMsgDropFiles) {
        // The items are copied out before finishDrop, because a finished drop handle yields no
        // items.
        drops.push_back(droppedItems(wParam));
        finishDrop(wParam);
        return 0;
    }
    return defaultFrameProc(window, client, message, wParam, lParam);
}

// Records only activation, close and destroy messages, so received holds exactly those, in the
// order they arrived.
MessageResult childProc(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                        std::uint32_t lParam) {
    if (message == kMsgMdiActivate || message == kMsgClose || message == kMsgDestroy)
        received.push_back({window, message, wParam, lParam});
    // Returning here skips defaultMdiChildProc, and its default handling is what destroys the
    // child on close.
    if (message == kMsgClose && refuseClose) return 1;
    return defaultMdiChildProc(window, message, wParam, lParam);
}

// The Window popup holds only Cascade (id 400); the client appends a separator and one entry per
// child to it.
constexpr MenuItemTemplate kItems[] = {
    {0, 0, "&Window"},
    {1, 400, "&Cascade"},
};
constexpr MenuTemplate kMenu{"MdiMenu", kItems};

class MdiTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(registerWindowClass("MdiTestFrame", frameProc));
        ASSERT_TRUE(registerWindowClass("MdiTestChild", childProc));
        frame = createWindow(
            {.className = "MdiTestFrame", .style = kStyleVisible, .width = 600, .height = 400});
        menu = loadMenu(kMenu);
        setWindowMenu(frame, menu);
        // The children are listed in the first popup. 1000 is the client's control id and 1001 is
        // the id of the first listed window; later ones count up (1002 for the second).
        client = createMdiClient(frame, subMenu(menu, 0), 1000, 1001);
        ASSERT_NE(client, 0u);
        received.clear();
        refuseClose = false;
        drops.clear();
    }
    void TearDown() override {
        refuseClose = false;
        // Destroying the frame takes the client and its children with it. Pending messages are
        // then run so that the destroy notices land before the next SetUp clears the state.
        destroyWindow(frame);
        runPendingMessages();
        client = 0;
    }
    // kDefaultPosition for both position and size leaves placement to the client; the tests check
    // that the child still gets a non-empty client area.
    WindowHandle child(std::string_view title) {
        return createMdiChild(client, {.className = "MdiTestChild",
                                       .title = title,
                                       .x = kDefaultPosition,
                                       .y = kDefaultPosition,
                                       .width = kDefaultPosition,
                                       .height = kDefaultPosition});
    }
    // Ids of the window popup in order, with 0 for a separator.
    std::vector<std::uint32_t> windowListIds() { return menuItemIds(subMenu(menu, 0)); }

    WindowHandle frame = 0;
    MenuHandle menu = 0;
};

TEST_F(MdiTest, ChildrenActivateAndAreListedInTheWindowMenu) {
    EXPECT_EQ(windowClassOf(client), "mdiclient");
    EXPECT_EQ(controlIdOf(client), 1000);
    const WindowHandle a = child("a.bin");
    const WindowHandle b = child("b & c.bin");
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(parentOf(a), client);
    EXPECT_TRUE(isVisible(a));
    EXPECT_GT(clientRect(a).width(), 0);
    EXPECT_EQ(mdiChildren(client), (std::vector<WindowHandle>{a, b}));

    // The newest child is active; both children concerned hear of the change.
    EXPECT_EQ(mdiActiveChild(client), b);
    // Creating a activates it with no previous child (0). Creating b then tells both the old and
    // the new active child, each with the pair (a, b).
    EXPECT_EQ(received, (std::vector<Received>{{a, kMsgMdiActivate, 0, a},
                                               {a, kMsgMdiActivate, a, b},
                                               {b, kMsgMdiActivate, a, b}}));
    EXPECT_EQ(focusedWindow(), b);

    // 400 is Cascade, 0 the separator, then 1001 and 1002 for a and b.
    EXPECT_EQ(windowListIds(), (std::vector<std::uint32_t>{400, 0, 1001, 1002}));
    // Each entry gets its number as a mnemonic, and an ampersand in the title is doubled: the
    // second child "b & c.bin" becomes "&2 b && c.bin".
    EXPECT_EQ(menuItemCaption(menu, 1002), "&2 b && c.bin");
    // Only the entry of the active child carries a check mark.
    EXPECT_TRUE(isMenuItemChecked(menu, 1002));
    EXPECT_FALSE(isMenuItemChecked(menu, 1001));

    // Choosing a listed window activates it (defaultFrameProc).
    ASSERT_TRUE(simulateMenuChoice(frame, 1001));
    EXPECT_EQ(mdiActiveChild(client), a);

    mdiNext(client);
    EXPECT_EQ(mdiActiveChild(client), b);
    mdiNext(client);
    EXPECT_EQ(mdiActiveChild(client), a);

    // Next goes down the pile of last activations (b, c, then a on top),
    // not the creation order: c, then b, then a again.
    const WindowHandle c = child("c.bin");
    for (WindowHandle w : {b, c, a}) mdiActivate(client, w);
    for (WindowHandle expected : {c, b, a}) {
        mdiNext(client);
        EXPECT_EQ(mdiActiveChild(client), expected);
    }
    mdiDestroy(client, c);

    // Captions follow the window text.
    setWindowText(a, "renamed");
    EXPECT_EQ(menuItemCaption(menu, 1001), "&1 renamed");

    // After a is destroyed the list is renumbered, so b moves to id 1001 and caption number 1.
    mdiDestroy(client, a);
    EXPECT_FALSE(isWindow(a));
    EXPECT_EQ(mdiChildren(client), (std::vector<WindowHandle>{b}));
    EXPECT_EQ(mdiActiveChild(client), b);
    EXPECT_EQ(windowListIds(), (std::vector<std::uint32_t>{400, 0, 1001}));
    EXPECT_EQ(menuItemCaption(menu, 1001), "&1 b && c.bin");

    showWindow(b, Show::Minimize);
    EXPECT_TRUE(isMinimized(b));
    mdiRestore(client, b);
    EXPECT_FALSE(isMinimized(b));
    // Cascade, tile and arrange-icons are only called here; nothing about the resulting layout is
    // checked.
    mdiCascade(client);
    mdiTile(client);
    mdiArrangeIcons(client);
    mdiDestroy(client, b);
    // With no children left, the active child is 0 and the separator goes too, leaving only
    // Cascade.
    EXPECT_EQ(mdiActiveChild(client), 0u);
    EXPECT_EQ(windowListIds(), (std::vector<std::uint32_t>{400}));
}

TEST_F(MdiTest, TheProcedureDecidesWhetherAChildCloses) {
    const WindowHandle a = child("a");
    received.clear();
    refuseClose = true;
    // A refused close still reaches the procedure, but only the close message is recorded, with no
    // destroy after it.
    simulateClose(a);
    EXPECT_TRUE(isWindow(a));
    EXPECT_EQ(received, (std::vector<Received>{{a, kMsgClose, 0, 0}}));

    refuseClose = false;
    received.clear();
    simulateClose(a);
    EXPECT_FALSE(isWindow(a));
    // An accepted close delivers the close message and then the destroy message.
    EXPECT_EQ(received, (std::vector<Received>{{a, kMsgClose, 0, 0}, {a, kMsgDestroy, 0, 0}}));

    // The frame's default closing destroys it with its children.
    const WindowHandle b = child("b");
    simulateClose(frame);
    EXPECT_FALSE(isWindow(frame));
    EXPECT_FALSE(isWindow(b));
}

TEST_F(MdiTest, DropsListLocalFilesAndOtherAddresses) {
    // Before acceptDroppedFiles the frame gets no drop message at all.
    simulateDrop(frame, {"file:///tmp/a.bin"});
    EXPECT_TRUE(drops.empty());  // not accepting yet

    acceptDroppedFiles(frame, true);
    // A file URL is percent-decoded into a local path and marked local. Any other address is kept
    // whole and is not local.
    simulateDrop(frame, {"file:///tmp/a%20b.bin", "https://example.org/x.bin"});
    ASSERT_EQ(drops.size(), 1u);
    ASSERT_EQ(drops[0].size(), 2u);
    EXPECT_EQ(drops[0][0].name, "/tmp/a b.bin");
    EXPECT_TRUE(drops[0][0].local);
    EXPECT_EQ(drops[0][1].name, "https://example.org/x.bin");
    EXPECT_FALSE(drops[0][1].local);
    EXPECT_TRUE(droppedItems(12345).empty());  // finished or never made
}

}  // namespace
}  // namespace karven::platform
