// The texts of the file information bar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/document.h"
#include "platform/window.h"

namespace karven {

// MSG_SHOW_STATUS: in the active document only and with File information on,
// draws the bar's frame again and the document's texts into its boxes.
platform::MessageResult handleShowStatus(DocumentRecord& record, std::uint32_t wParam,
                                         std::uint32_t lParam);

}  // namespace karven
