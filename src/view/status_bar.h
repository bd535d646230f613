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

// A UTF-8 text as code page 932 cells; a character that has no code page 932
// form, or a byte that is not UTF-8, becomes "?".
std::string toCodePage932(std::string_view utf8);

}  // namespace karven
