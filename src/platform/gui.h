// Windows on the screen: geometry, showing, painting requests, input
// messages, the keyboard state and mouse capture. Every window created with
// createWindow gets a widget: a top-level window when it has no parent,
// otherwise a child of its parent's widget.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace karven::platform {

// More window messages (numbers fixed like those in window.h).
inline constexpr std::uint32_t kMsgSize = 5;  // lParam = width | height << 16 (client area)
// Sent to a top-level window: wParam 1 when it has become the active window
// (the user came back to it), 0 when it stopped being it.
inline constexpr std::uint32_t kMsgActivate = 6;
inline constexpr std::uint32_t kMsgWindowPosChanged = 0x47;
inline constexpr std::uint32_t kMsgInitDialog = 0x110;
inline constexpr std::uint32_t kMsgHScroll =
    0x114;  // wParam low 16 bits: kScroll* code, high: position
inline constexpr std::uint32_t kMsgVScroll = 0x115;        // lParam = the scroll bar window
inline constexpr std::uint32_t kMsgInitMenuPopup = 0x117;  // wParam = the popup's menu handle
inline constexpr std::uint32_t kMsgMouseMove = 0x200;    // lParam = x | y << 16, client coordinates
inline constexpr std::uint32_t kMsgLButtonDown = 0x201;  // wParam = kMouse* flags
inline constexpr std::uint32_t kMsgLButtonUp = 0x202;
inline constexpr std::uint32_t kMsgRButtonDown = 0x204;
inline constexpr std::uint32_t kMsgMdiActivate = 0x222;  // wParam = deactivated, lParam = activated
inline constexpr std::uint32_t kMsgDropFiles = 0x233;    // wParam = drop handle (platform/drop.h)

// Scroll codes (low 16 bits of wParam of kMsgHScroll and kMsgVScroll).
inline constexpr std::uint32_t kScrollLineUp = 0;
inline constexpr std::uint32_t kScrollLineDown = 1;
inline constexpr std::uint32_t kScrollPageUp = 2;
inline constexpr std::uint32_t kScrollPageDown = 3;
inline constexpr std::uint32_t kScrollThumbPosition = 4;  // high 16 bits: where the thumb ended
inline constexpr std::uint32_t kScrollThumbTrack = 5;     // high 16 bits: where it is dragged
inline constexpr std::uint32_t kScrollTop = 6;
inline constexpr std::uint32_t kScrollBottom = 7;
inline constexpr std::uint32_t kScrollEnd = 8;

// wParam flags of mouse messages.
inline constexpr std::uint32_t kMouseLeft = 0x01;
inline constexpr std::uint32_t kMouseRight = 0x02;
inline constexpr std::uint32_t kMouseShift = 0x04;
inline constexpr std::uint32_t kMouseControl = 0x08;

inline constexpr std::uint32_t mousePosition(int x, int y) {
    return (static_cast<std::uint32_t>(x) & 0xFFFF) | (static_cast<std::uint32_t>(y) << 16);
}
inline constexpr int mouseX(std::uint32_t lParam) {
    return static_cast<std::int16_t>(lParam & 0xFFFF);
}
inline constexpr int mouseY(std::uint32_t lParam) {
    return static_cast<std::int16_t>(lParam >> 16);
}

// Styles the layer honours (the rest are kept and ignored).
inline constexpr std::uint32_t kStyleVisible = 0x10000000;
inline constexpr std::uint32_t kStyleChild = 0x40000000;
inline constexpr std::uint32_t kStyleClipChildren = 0x02000000;
inline constexpr std::uint32_t kStyleTabStop = 0x00010000;
inline constexpr std::uint32_t kStyleVScroll = 0x00200000;  // scroll bar class: vertical
inline constexpr std::uint32_t kStyleOverlapped =
    0x00CF0000;  // a frame with caption, menu, borders

// Position and size value that lets the window system choose.
inline constexpr int kDefaultPosition = INT32_MIN;

struct Point {
    int x = 0, y = 0;
};
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
};

Rect clientRect(WindowHandle window);  // 0, 0, width, height
// Outer rectangle, screen coordinates. For a top-level window: where the
// window manager put it (the top left of its decorations) and the size of
// the window itself without those decorations, which is the rectangle that
// creating a window with it gives back (the decorations' size is not known
// before the window is on the screen).
Rect windowRect(WindowHandle window);
// A child's outer rectangle in its parent's client coordinates.
Rect windowRectInParent(WindowHandle window);
Point clientToScreen(WindowHandle window, Point point);
// A point of the window in the coordinates of the top-level window that holds
// it, its menu bar included (where the window system's window begins).
Point clientToTopLevel(WindowHandle window, Point point);
bool moveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint);

enum class Show { Hide, Normal, Restore, Minimize, Maximize };
void showWindow(WindowHandle window, Show how);
bool isVisible(WindowHandle window);
bool isMinimized(WindowHandle window);
// A disabled window shows greyed and takes no input.
void enableWindow(WindowHandle window, bool enabled);
bool isWindowEnabled(WindowHandle window);
void bringToTop(WindowHandle window);

// Marks the whole window for painting; kMsgPaint follows from the event loop.
void invalidate(WindowHandle window);
// Paints a window with a pending invalidation now (sends kMsgPaint).
void updateWindow(WindowHandle window);
// Runs the event loop until the window manager has shown the top-level
// window (at most about a second), so that its place is known.
void waitUntilShown(WindowHandle window);

enum class Metric { VScrollWidth, HScrollHeight, SizeFrameWidth, SizeFrameHeight, CaptionHeight };
int systemMetric(Metric metric);

// The state of a key at the time the current message is handled (kKeyShift,
// kKeyControl of platform/templates.h).
bool isKeyDown(std::uint16_t virtualKey);

// Mouse messages go to `window` while captured, wherever the pointer is.
void setCapture(WindowHandle window);
void releaseCapture();
WindowHandle captureWindow();

// Shows the wait cursor over the whole program, or the normal one again.
void setWaitCursor(bool waiting);

// The wait cursor for the life of a scope.
class WaitCursor {
  public:
    WaitCursor() { setWaitCursor(true); }
    ~WaitCursor() { setWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Appends "kind text" as one line to the file named by $KARVEN_TRACE, when set:
// what the program shows (titles, boxes, dialogs, where the dump lies), for the
// end-to-end tests that drive the real program and cannot look inside it.
void trace(std::string_view kind, std::string_view text);

// Scroll bars (class "scrollbar"; kStyleVScroll makes a vertical one). They
// never move on their own: a click or drag sends kMsgVScroll / kMsgHScroll
// with the request (kScroll* in the low 16 bits, the thumb position in the
// high 16 bits for kScrollThumbTrack / kScrollThumbPosition, lParam = the bar)
// to the bar's parent, and the parent sets the position.
void setScrollRange(WindowHandle bar, int minimum, int maximum, bool redraw);
void setScrollPosition(WindowHandle bar, int position, bool redraw);
int scrollPosition(WindowHandle bar);
Point scrollRange(WindowHandle bar);  // x = minimum, y = maximum
// The thumb's place of the last kScrollThumbTrack / kScrollThumbPosition the
// bar sent, in full: the message carries only its low 16 bits.
int scrollTrackPosition(WindowHandle bar);
// Test seam: the bar sends `request` (and `position` for thumb requests) as a
// user's click or drag would.
void simulateScroll(WindowHandle bar, std::uint32_t request, int position = 0);

// The frame's icon (a resource name such as "FRAMEICON").
bool setWindowIcon(WindowHandle window, std::string_view iconName);
std::string windowIconName(WindowHandle window);

// The name of the window system the program runs on, as Qt calls it ("xcb",
// "wayland", "offscreen", ...).
std::string platformName();

// Test seams: synthetic input, delivered as the window system would (keys go
// through the accelerator table first).
void simulateKey(WindowHandle window, std::uint16_t virtualKey, bool shift = false,
                 bool control = false);
void simulateChar(WindowHandle window, std::string_view utf8);
// A commit of an input method (the text it hands over when a conversion is done).
void simulateInputMethodCommit(WindowHandle window, std::string_view utf8);
void simulateMouse(WindowHandle window, std::uint32_t message, int x, int y,
                   std::uint32_t flags = 0);
// The window system's close button of a top-level window or MDI child: the
// window gets kMsgClose and its procedure decides.
void simulateClose(WindowHandle window);

}  // namespace karven::platform
