// Key-down navigation, the Ctrl-letter table and the caret check.
#pragma once

#include <cstdint>

#include "core/document.h"
#include "platform/window.h"

namespace karven {

platform::MessageResult handleKeyDown(DocumentRecord& record, std::uint32_t wParam,
                                      std::uint32_t lParam);

}  // namespace karven
