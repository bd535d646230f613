/*
 * Tests an emulated window system: class registration, sent and posted messages, creation and
 * destruction, focus, the main window, timers and the event loop. Every test window uses the
 * "Recorder" class, whose procedure appends each delivery to the shared `received` log and then
 * hands it to `behaviour`, a per-test hook that can return results or call back into the window
 * system. The fixture registers the class, empties the log and hook before each test, and
 * afterwards destroys what it made and drains the queue. Tests call `forget` after setting up so
 * that assertions see only the messages that follow.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/window.h"

namespace karven::platform {
namespace {

// One logged delivery; the fourth procedure argument is not kept, and the defaulted equality lets
// a test compare the whole log with an expected list in one assertion.
struct Received {
    WindowHandle window;
    std::uint32_t message, wParam;
    bool operator==(const Received&) const = default;
};

// Shared by the procedure and the tests; SetUp empties the log and drops the hook, so no test sees
// another's messages or handler.
std::vector<Received> received;
std::function<MessageResult(WindowHandle, std::uint32_t, std::uint32_t)> behaviour;

// Logs before calling the hook, so a message always precedes in the log any message its handler
// sends; with no hook set every message returns 0.
MessageResult recordingProc(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                            std::uint32_t) {
    received.push_back({window, message, wParam});
    return behaviour ? behaviour(window, message, wParam) : 0;
}

// Only used to try to register a second procedure under a taken name.
MessageResult otherProc(WindowHandle, std::uint32_t, std::uint32_t, std::uint32_t) {
    return 0;
}

// Private message numbers starting at kMsgPrivateBase, so they cannot be confused with system
// messages such as kMsgCreate.
constexpr std::uint32_t kMsgA = kMsgPrivateBase;
constexpr std::uint32_t kMsgB = kMsgPrivateBase + 1;
constexpr std::uint32_t kMsgC = kMsgPrivateBase + 2;

class WindowTest : public testing::Test {
  protected:
    // The assertion holds in every test because registering a name that already has the same
    // procedure returns true, as the first test shows.
    void SetUp() override {
        ASSERT_TRUE(registerWindowClass("Recorder", recordingProc));
        received.clear();
        behaviour = nullptr;
    }
    // The hook goes first: lambdas capture the test body's locals by reference and those are gone
    // by now, yet destroying windows still delivers kMsgDestroy. Destroying an already destroyed
    // window just returns false, and draining the queue keeps posted messages out of the next
    // test.
    void TearDown() override {
        behaviour = nullptr;
        for (WindowHandle w : made) destroyWindow(w);
        setFocus(0);
        runPendingMessages();
    }
    // Parent 0 makes a top-level window; every handle is kept so TearDown can destroy it.
    WindowHandle make(WindowHandle parent = 0, int id = 0) {
        WindowHandle w = createWindow({.className = "Recorder", .parent = parent, .id = id});
        made.push_back(w);
        return w;
    }
    // Only what the windows got after this call counts.
    void forget() { received.clear(); }

    // Destroyed in creation order, so parents go before their children and the later calls on
    // those children return false.
    std::vector<WindowHandle> made;
};

// Keeps the window's messages in delivery order, dropping wParam.
std::vector<std::uint32_t> messagesOf(WindowHandle window) {
    std::vector<std::uint32_t> out;
    for (const Received& m : received)
        if (m.window == window) out.push_back(m.message);
    return out;
}

// "RECORDER" returns true because it matches the existing class with the same procedure;
// "recorder" with another procedure is refused and the class keeps its first procedure and its
// first spelling.
TEST_F(WindowTest, ClassesAreFoundWithoutRegardToCaseAndKeepTheirFirstProcedure) {
    EXPECT_TRUE(registerWindowClass("RECORDER", recordingProc));
    EXPECT_FALSE(registerWindowClass("recorder", otherProc));
    EXPECT_FALSE(registerWindowClass("", otherProc));
    EXPECT_EQ(windowClassOf(make()), "Recorder");
    forget();
    WindowHandle w = make();
    // Only kMsgCreate shows up, which proves recordingProc still handles the class.
    EXPECT_EQ(messagesOf(w), std::vector<std::uint32_t>{kMsgCreate});  // still the recorder
    // The system classes exist from the start, in either spelling.
    for (const char* name : {"static", "BUTTON", "scrollbar"}) {
        WindowHandle control = createWindow({.className = name, .parent = w, .id = 101});
        EXPECT_NE(control, 0u) << name;
        // The id given at creation is kept as the control id.
        EXPECT_EQ(controlIdOf(control), 101);
    }
    EXPECT_EQ(createWindow({.className = "NoSuchClass"}), 0u);
}

// Traced: send(a,3) returns send(a,2)+1, down to send(a,0), which returns send(b)=100, giving
// 100+1+1+1 = 103.
TEST_F(WindowTest, SendReturnsTheResultAndMayNestInsideAHandler) {
    WindowHandle a = make();
    WindowHandle b = make();
    // a counts down by sending to itself, then asks b.
    behaviour = [&](WindowHandle w, std::uint32_t message, std::uint32_t wParam) -> MessageResult {
        if (w == a && message == kMsgA)
            return wParam == 0 ? sendMessage(b, kMsgB) : sendMessage(a, kMsgA, wParam - 1) + 1;
        if (w == b && message == kMsgB) return 100;
        return 0;
    };
    forget();
    EXPECT_EQ(sendMessage(a, kMsgA, 3), 103);
    EXPECT_EQ(received,
              (std::vector<Received>{
                  {a, kMsgA, 3}, {a, kMsgA, 2}, {a, kMsgA, 1}, {a, kMsgA, 0}, {b, kMsgB, 0}}));
    // A send to handle 0 reaches no procedure and yields 0.
    EXPECT_EQ(sendMessage(0, kMsgA), 0);
}

TEST_F(WindowTest, PostedMessagesWaitAndRunFirstInFirstOut) {
    WindowHandle a = make();
    WindowHandle b = make();
    // Posting while handling: the new message goes to the end of the queue.
    behaviour = [&](WindowHandle w, std::uint32_t message, std::uint32_t) -> MessageResult {
        // Posted from inside a handler while the queue is being run.
        if (w == a && message == kMsgA) postMessage(b, kMsgC, 9);
        return 0;
    };
    forget();
    EXPECT_TRUE(postMessage(a, kMsgA, 1));
    EXPECT_TRUE(postMessage(b, kMsgB, 2));
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(pendingMessageCount(), 2u);
    // Runs until the queue is empty, including the kMsgC posted during the run, which comes after
    // b's kMsgB.
    runPendingMessages();
    EXPECT_EQ(received, (std::vector<Received>{{a, kMsgA, 1}, {b, kMsgB, 2}, {b, kMsgC, 9}}));
    EXPECT_EQ(pendingMessageCount(), 0u);
}

TEST_F(WindowTest, PumpHandlesOnePostedMessageAtATime) {
    WindowHandle a = make();
    forget();
    postMessage(a, kMsgA);
    postMessage(a, kMsgB);
    // Each call delivers exactly one queued message and reports true.
    ASSERT_TRUE(pumpOneMessage());
    EXPECT_EQ(messagesOf(a), std::vector<std::uint32_t>{kMsgA});
    ASSERT_TRUE(pumpOneMessage());
    EXPECT_EQ(messagesOf(a), (std::vector<std::uint32_t>{kMsgA, kMsgB}));
    // With the queue empty the pump only looks at the window system, which
    // runs dry.
    bool idle = false;
    // Bounded to 1000 turns so a pump that never goes idle fails the test instead of hanging it.
    for (int turn = 0; turn < 1000 && !idle; ++turn) idle = !pumpOneMessage();
    EXPECT_TRUE(idle);
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(WindowTest, MessagesForADestroyedWindowAreDropped) {
    WindowHandle a = make();
    WindowHandle b = make();
    // b destroys itself on kMsgA; what was queued for it behind goes with it.
    behaviour = [&](WindowHandle w, std::uint32_t message, std::uint32_t) -> MessageResult {
        if (w == b && message == kMsgA) destroyWindow(b);
        return 7;
    };
    postMessage(a, kMsgB);
    postMessage(b, kMsgB);
    // Destroying a also drops the kMsgB queued for it.
    destroyWindow(a);
    EXPECT_FALSE(postMessage(a, kMsgC));
    EXPECT_EQ(sendMessage(a, kMsgC), 0);
    // b destroys itself inside its own handler, yet the send still returns the handler's 7; b's
    // queued kMsgB is dropped, leaving the queue empty.
    EXPECT_EQ(sendMessage(b, kMsgA), 7);
    EXPECT_FALSE(isWindow(b));
    EXPECT_EQ(pendingMessageCount(), 0u);
    forget();
    runPendingMessages();
    EXPECT_TRUE(received.empty());
    // Handles are never given out again.
    WindowHandle c = make();
    // Handles increase, so a new window never reuses b's number.
    EXPECT_GT(c, b);
}

TEST_F(WindowTest, CreationIsAnnouncedBeforeCreateWindowReturns) {
    WindowHandle announced = 0;
    behaviour = [&](WindowHandle w, std::uint32_t message, std::uint32_t) -> MessageResult {
        if (message == kMsgCreate) {
            // kMsgCreate arrives inside createWindow, when the handle is already valid.
            EXPECT_TRUE(isWindow(w));
            announced = w;
        }
        return 0;
    };
    WindowHandle w = createWindow({.className = "Recorder", .title = "DATA WINDOW"});
    made.push_back(w);
    EXPECT_EQ(announced, w);
    EXPECT_EQ(windowText(w), "DATA WINDOW");
}

TEST_F(WindowTest, RefusedCreationDestroysTheHalfMadeWindow) {
    WindowHandle parent = make();
    WindowHandle refused = 0;
    behaviour = [&](WindowHandle w, std::uint32_t message, std::uint32_t) -> MessageResult {
        if (message != kMsgCreate) return 0;
        refused = w;
        // Returning -1 from kMsgCreate refuses the window: createWindow returns 0, the window gets
        // kMsgDestroy and is not left among the parent's children.
        return -1;
    };
    forget();
    EXPECT_EQ(createWindow({.className = "Recorder", .parent = parent}), 0u);
    ASSERT_NE(refused, 0u);
    EXPECT_EQ(messagesOf(refused), (std::vector<std::uint32_t>{kMsgCreate, kMsgDestroy}));
    EXPECT_FALSE(isWindow(refused));
    EXPECT_TRUE(childrenOf(parent).empty());
    // A parent that is not a window takes no children.
    behaviour = nullptr;
    // The refused handle is no window, so using it as a parent fails.
    EXPECT_EQ(createWindow({.className = "Recorder", .parent = refused}), 0u);
}

TEST_F(WindowTest, DestructionGoesFromTheParentDownToEveryChild) {
    WindowHandle top = make();
    WindowHandle child = make(top);
    WindowHandle grandchild = make(child);
    WindowHandle sibling = make(top);
    WindowHandle outside = make();
    // isChildOf follows the chain upward, so a grandchild counts, but not the other way round.
    EXPECT_TRUE(isChildOf(grandchild, top));
    EXPECT_FALSE(isChildOf(top, grandchild));
    EXPECT_FALSE(isChildOf(outside, top));
    EXPECT_EQ(childrenOf(top), (std::vector<WindowHandle>{child, sibling}));

    // Children are still windows while their parent hears of its destruction.
    bool childrenAliveAtParentDestroy = false;
    behaviour = [&](WindowHandle w, std::uint32_t message, std::uint32_t) -> MessageResult {
        if (w == top && message == kMsgDestroy)
            childrenAliveAtParentDestroy = isWindow(child) && isWindow(grandchild);
        return 0;
    };
    forget();
    EXPECT_TRUE(destroyWindow(top));
    EXPECT_TRUE(childrenAliveAtParentDestroy);
    // The parent hears first, then each subtree depth first: child, its grandchild, then the
    // sibling.
    EXPECT_EQ(received, (std::vector<Received>{{top, kMsgDestroy, 0},
                                               {child, kMsgDestroy, 0},
                                               {grandchild, kMsgDestroy, 0},
                                               {sibling, kMsgDestroy, 0}}));
    for (WindowHandle w : {top, child, grandchild, sibling}) EXPECT_FALSE(isWindow(w));
    EXPECT_TRUE(isWindow(outside));
    EXPECT_FALSE(destroyWindow(top));
}

TEST_F(WindowTest, DestroyingTheParentFromAChildsHandlerDoesNotRunTwice) {
    WindowHandle top = make();
    WindowHandle child = make(top);
    behaviour = [&](WindowHandle w, std::uint32_t message, std::uint32_t) -> MessageResult {
        if (message == kMsgDestroy) {
            // While top is being destroyed, neither a second destroy nor a new child of top
            // succeeds, from either window's handler.
            EXPECT_FALSE(destroyWindow(top)) << "from the handler of " << w;
            EXPECT_EQ(createWindow({.className = "Recorder", .parent = top}), 0u);
        }
        return 0;
    };
    forget();
    EXPECT_TRUE(destroyWindow(top));
    EXPECT_EQ(received, (std::vector<Received>{{top, kMsgDestroy, 0}, {child, kMsgDestroy, 0}}));
}

TEST_F(WindowTest, FocusMessagesNameTheOtherWindow) {
    WindowHandle a = make();
    WindowHandle b = make();
    forget();
    // setFocus returns the previously focused window; there was none, so 0, and a's kMsgSetFocus
    // carries 0.
    EXPECT_EQ(setFocus(a), 0u);
    EXPECT_EQ(setFocus(b), a);
    EXPECT_EQ(setFocus(b), b);  // no change, no messages
    EXPECT_EQ(focusedWindow(), b);
    EXPECT_EQ(setFocus(b + 1000), 0u);  // not a window: nothing changes
    EXPECT_EQ(focusedWindow(), b);
    EXPECT_EQ(received, (std::vector<Received>{
                            {a, kMsgSetFocus, 0}, {a, kMsgKillFocus, b}, {b, kMsgSetFocus, a}}));
    forget();
    destroyWindow(b);
    EXPECT_EQ(focusedWindow(), 0u);
    // A focused window loses the focus, with 0 as the other window, before it hears kMsgDestroy.
    EXPECT_EQ(received, (std::vector<Received>{{b, kMsgKillFocus, 0}, {b, kMsgDestroy, 0}}));
}

TEST_F(WindowTest, AWindowThatTakesTheFocusBackKeepsIt) {
    WindowHandle document = make();
    WindowHandle pane = make(document);
    // As a document window does: its own panes never keep the keyboard.
    behaviour = [&](WindowHandle w, std::uint32_t message, std::uint32_t wParam) -> MessageResult {
        // wParam of kMsgKillFocus is the window taking the focus; here the pane, a child of
        // document.
        if (w == document && message == kMsgKillFocus && isChildOf(wParam, document))
            setFocus(document);
        return 0;
    };
    setFocus(document);
    forget();
    setFocus(pane);
    // The setFocus made inside the kMsgKillFocus handler wins: the pane never gets kMsgSetFocus
    // and document keeps the focus.
    EXPECT_EQ(focusedWindow(), document);
    EXPECT_TRUE(messagesOf(pane).empty());
    EXPECT_EQ(messagesOf(document), (std::vector<std::uint32_t>{kMsgKillFocus, kMsgSetFocus}));
}

TEST_F(WindowTest, DestroyingTheMainWindowForgetsIt) {
    WindowHandle frame = make();
    setMainWindow(frame);
    EXPECT_EQ(mainWindow(), frame);
    destroyWindow(frame);
    EXPECT_EQ(mainWindow(), 0u);
}

TEST_F(WindowTest, TheEventLoopDeliversPostedMessagesAndTimerTicks) {
    WindowHandle w = make();
    WindowHandle guard = make();
    std::vector<std::uint32_t> ticks;
    behaviour = [&](WindowHandle target, std::uint32_t message, std::uint32_t wParam) {
        // The guard's far longer timer ends the loop with -1 if the ticks on w never arrive.
        if (target == guard && message == kMsgTimer) quit(-1);  // the loop must not hang
        if (target == w && message == kMsgTimer) {
            ticks.push_back(wParam);
            if (ticks.size() == 2) quit(42);
        }
        return MessageResult{0};
    };
    ASSERT_TRUE(setTimer(guard, 1, 5000));
    ASSERT_TRUE(setTimer(w, 7, 500));
    // Same window and id: the interval is replaced rather than a second timer added.
    ASSERT_TRUE(setTimer(w, 7, 10));  // replaces the slower timer
    postMessage(w, kMsgA);
    forget();
    EXPECT_EQ(runEventLoop(), 42);
    // Each tick carries the timer id in wParam; the second tick calls quit(42), which becomes
    // runEventLoop's result.
    EXPECT_EQ(ticks, (std::vector<std::uint32_t>{7, 7}));
    EXPECT_EQ(messagesOf(w).front(), kMsgA);  // posted before the first tick
    EXPECT_TRUE(killTimer(w, 7));
    EXPECT_FALSE(killTimer(w, 7));
    // Returning from the loop clears the quit request.
    EXPECT_FALSE(quitRequested());
}

TEST_F(WindowTest, AQuitMetWhilePumpingEndsTheNextLoopAtOnce) {
    WindowHandle w = make();
    behaviour = [&](WindowHandle, std::uint32_t message, std::uint32_t) -> MessageResult {
        // quit here is met inside pumpOneMessage, which returns without clearing the request.
        if (message == kMsgQuit) quit(5);
        return 0;
    };
    postMessage(w, kMsgQuit);
    while (!quitRequested() && pumpOneMessage()) {
    }
    EXPECT_TRUE(quitRequested());
    // The pending request makes runEventLoop return 5 and clears it.
    EXPECT_EQ(runEventLoop(), 5);
    EXPECT_FALSE(quitRequested());
}

}  // namespace
}  // namespace karven::platform
