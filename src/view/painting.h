// The four repaint requests: rows of the dump with colouring, marks and selection.
#pragma once

#include <cstdint>

#include "core/document.h"
#include "platform/window.h"

namespace karven {

platform::MessageResult handleRepaintAll(DocumentRecord& record, std::uint32_t wParam,
                                         std::uint32_t lParam);
platform::MessageResult handleRepaintRow(DocumentRecord& record, std::uint32_t wParam,
                                         std::uint32_t lParam);
platform::MessageResult handleRepaintFromRow(DocumentRecord& record, std::uint32_t wParam,
                                             std::uint32_t lParam);
platform::MessageResult handleRepaintToRow(DocumentRecord& record, std::uint32_t wParam,
                                           std::uint32_t lParam);

}  // namespace karven
