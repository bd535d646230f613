// The texts of the file information bar.
#pragma once

#include <cstdint>

#include "core/document.h"
#include "platform/window.h"

namespace karven {

platform::MessageResult handleShowStatus(DocumentRecord& record, std::uint32_t wParam,
                                         std::uint32_t lParam);

}  // namespace karven
