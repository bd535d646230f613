// The caret: where it lies, its drawing and blink, and the mouse.
#pragma once

#include <cstdint>

#include "core/document.h"
#include "platform/window.h"

namespace karven {

platform::MessageResult handleCaretBlink(DocumentRecord& record, std::uint32_t wParam,
                                         std::uint32_t lParam);
platform::MessageResult handleMouseMove(DocumentRecord& record, std::uint32_t wParam,
                                        std::uint32_t lParam);
platform::MessageResult handleLButtonDown(DocumentRecord& record, std::uint32_t wParam,
                                          std::uint32_t lParam);
platform::MessageResult handleLButtonUp(DocumentRecord& record, std::uint32_t wParam,
                                        std::uint32_t lParam);
platform::MessageResult handleMdiActivate(DocumentRecord& record, std::uint32_t wParam,
                                          std::uint32_t lParam);

}  // namespace karven
