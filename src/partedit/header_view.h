// The header-information view of a recognised embedded block.
#pragma once

#include <cstdint>

#include "core/document.h"
#include "platform/window.h"

namespace karven {

// Receives every message of a document window while its record is in the
// header-information view (viewMode 0).
platform::MessageResult HeaderViewProc(WindowHandle window, std::uint32_t message,
                                       std::uint32_t wParam, std::uint32_t lParam,
                                       DocumentRecord& record);

}  // namespace karven
