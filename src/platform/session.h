// Facts about the running session, for the window layer's own code.
#pragma once

#include <string_view>

namespace karven::platform {

// True when no user can see or answer a window: no widget application, or the
// offscreen or minimal platform. Modal waits must not start then.
bool isHeadless();

// Appends "kind text" as one line to the file named by $KARVEN_TRACE, when set:
// what the program shows (titles, boxes, dialogs), for the end-to-end tests
// that drive the real program and cannot look inside its windows.
void trace(std::string_view kind, std::string_view text);

}  // namespace karven::platform
