// The window layer: windows with classes and procedures, sent and posted
// numbered messages, timers and a one-message pump. Handles are small numbers
// so that they fit in a 32-bit message parameter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace karven::platform {

using WindowHandle = std::uint32_t;  // 0 = no window
using MessageResult = std::int32_t;
using WindowProc = MessageResult (*)(WindowHandle window, std::uint32_t message,
                                     std::uint32_t wParam, std::uint32_t lParam);

// Window messages. The numbers are fixed by the message protocol the
// procedures are written against.
inline constexpr std::uint32_t kMsgCreate = 1;     // sent by createWindow before it returns
inline constexpr std::uint32_t kMsgDestroy = 2;    // sent by destroyWindow, parent before children
inline constexpr std::uint32_t kMsgSetFocus = 7;   // wParam = window that lost the focus
inline constexpr std::uint32_t kMsgKillFocus = 8;  // wParam = window that receives the focus
inline constexpr std::uint32_t kMsgPaint = 15;
inline constexpr std::uint32_t kMsgClose = 16;
inline constexpr std::uint32_t kMsgQuit = 18;
inline constexpr std::uint32_t kMsgKeyDown = 256;
inline constexpr std::uint32_t kMsgChar = 258;
inline constexpr std::uint32_t kMsgCommand = 273;
inline constexpr std::uint32_t kMsgTimer = 275;  // wParam = timer id
inline constexpr std::uint32_t kMsgPrivateBase = 1024;

struct WindowParams {
    std::string_view className{};
    std::string_view title{};
    WindowHandle parent = 0;
    std::uint32_t style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int id = 0;  // control identifier of a child window
};

// Must be called once before windows are created or messages are posted; makes
// the Qt application object (offscreen when no platform is chosen and none can
// be reached). Safe to call again.
void initialize(int& argc, char** argv);

// Class names compare without regard to ASCII case. The system classes
// "static", "button", "scrollbar", "edit", "listbox", "combobox" and "mdiclient"
// exist from the start. Registering a name again with the same procedure
// succeeds; with another procedure it fails and the first one stays.
bool registerWindowClass(std::string_view className, WindowProc proc);
// The procedure of the system classes: answers every message with 0.
MessageResult defaultWindowProc(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                                std::uint32_t lParam);
// Creates the window, then sends it kMsgCreate. Returns 0 when the class is
// unknown or the procedure answers the creation with -1.
WindowHandle createWindow(const WindowParams& params);
// Sends kMsgDestroy to the window, then destroys its children the same way;
// its timers stop, its queued messages are dropped and a focus inside it is
// dropped. The handle is never given out again in this run.
bool destroyWindow(WindowHandle window);
bool isWindow(WindowHandle window);
WindowHandle parentOf(WindowHandle window);
std::vector<WindowHandle> childrenOf(WindowHandle window);  // in creation order
bool isChildOf(WindowHandle child, WindowHandle ancestor);  // any depth
std::string windowClassOf(WindowHandle window);
int controlIdOf(WindowHandle window);

bool setWindowText(WindowHandle window, std::string_view text);
std::string windowText(WindowHandle window);

// Keyboard focus. setFocus sends kMsgKillFocus to the old window and
// kMsgSetFocus to the new one and returns the old one (0 and no change for a
// window that does not exist; setFocus(0) drops the focus). When the old
// window takes the focus back while handling kMsgKillFocus, it keeps it and
// the new window gets no kMsgSetFocus.
WindowHandle setFocus(WindowHandle window);
WindowHandle focusedWindow();

// The frame window: owner of message boxes that name no other.
void setMainWindow(WindowHandle window);
WindowHandle mainWindow();

// Sent messages are handled at once and return the procedure's result (0 for
// a window that does not exist). Posted messages are queued first in, first
// out and handled by the event loop or the pump.
MessageResult sendMessage(WindowHandle window, std::uint32_t message, std::uint32_t wParam = 0,
                          std::uint32_t lParam = 0);
bool postMessage(WindowHandle window, std::uint32_t message, std::uint32_t wParam = 0,
                 std::uint32_t lParam = 0);

// Handles at most one waiting message (a posted message, or one pending event
// of the window system). Returns false when nothing was waiting.
bool pumpOneMessage();
// Handles posted messages until the queue is empty (and timers are not waited for).
void runPendingMessages();
std::size_t pendingMessageCount();

// Timers post kMsgTimer with wParam = id to their window every interval (at
// least 10 ms); a tick is not queued again while the previous one of the same
// timer still waits. Setting an id again replaces that timer.
bool setTimer(WindowHandle window, std::uint32_t id, std::uint32_t milliseconds);
bool killTimer(WindowHandle window, std::uint32_t id);

// Runs the event loop until quit() is called; returns the exit code. A quit
// requested while no loop ran (for instance while a caller pumped messages)
// ends the next runEventLoop at once.
int runEventLoop();
void quit(int exitCode);
// True from quit() until runEventLoop has returned its code: code that pumps
// messages while it waits stops waiting when it sees this.
bool quitRequested();

}  // namespace karven::platform
