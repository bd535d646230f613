// Key-down navigation, the Ctrl-letter table and the caret check.
#pragma once

#include <cstdint>

#include "core/document.h"
#include "core/program_state.h"
#include "platform/window.h"

namespace karven {

// lParam of a key-down the view posts to itself for the Ctrl-letter table:
// when it is taken from the queue it is typed again, so that it passes the
// accelerator table like a key the user pressed. Bit 31 is never set on a
// key-down the window system delivers.
inline constexpr std::uint32_t kKeyThroughAccelerators = 0x80000000u;

// kMsgKeyDown. Key code 0 is the caret check: it brings the caret into view
// without moving it.
platform::MessageResult handleKeyDown(DocumentRecord& record, std::uint32_t wParam,
                                      std::uint32_t lParam);

}  // namespace karven
