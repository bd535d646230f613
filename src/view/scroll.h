// Vertical and horizontal scrolling.
#pragma once

#include <cstdint>

#include "core/document.h"
#include "platform/window.h"

namespace karven {

platform::MessageResult handleVScroll(DocumentRecord& record, std::uint32_t wParam,
                                      std::uint32_t lParam);
platform::MessageResult handleHScroll(DocumentRecord& record, std::uint32_t wParam,
                                      std::uint32_t lParam);

// Puts the vertical bar's thumb where topLine lies on the bar's scale, and
// redraws the bar.
void setVerticalThumb(const DocumentRecord& record);

}  // namespace karven
