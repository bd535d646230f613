// The frame window (class DarOzur): layout, closing, the icon timer, drops,
// the hand-off answers and the command table.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace karven {

using platform::WindowHandle;

platform::MessageResult FrameWndProc(WindowHandle window, std::uint32_t message,
                                     std::uint32_t wParam, std::uint32_t lParam);

// The active document window, or 0.
WindowHandle activeDocument();
// Posts a message to the active document window; nothing when there is none.
void postToActiveDocument(std::uint32_t message, std::uint32_t wParam = 0,
                          std::uint32_t lParam = 0);

// Height of the button-bar band for the current options: 25, or 0 when hidden.
int toolbarBandHeight();

// Most names taken from one drop; the rest are ignored.
inline constexpr std::size_t kMaxDroppedFiles = 20;

// The frame's one timer: it alternates the icon and makes the caret blink.
inline constexpr std::uint32_t kIconTimer = 1;
inline constexpr std::uint32_t kIconPeriodMs = 500;

// Writes the information file with the frame's place and the current options;
// a failure is reported to the user. False when the file was not written.
bool writeEditingStatus();

}  // namespace karven
