// Facts about the running session, for the window layer's own code.
#pragma once

#include <string_view>

namespace karven::platform {

// True when no user can see or answer a window: no widget application, or the
// offscreen or minimal platform. Modal waits must not start then.
bool isHeadless();

}  // namespace karven::platform
