// Layout of a document window's panes and scroll bars, its standard size and the bytes per line.
#pragma once

#include <cstdint>

#include "core/document.h"
#include "platform/window.h"

namespace karven {

platform::MessageResult handlePaint(DocumentRecord& record, std::uint32_t wParam,
                                    std::uint32_t lParam);
platform::MessageResult handleFitWindow(DocumentRecord& record, std::uint32_t wParam,
                                        std::uint32_t lParam);
platform::MessageResult handleFitAllWindows(DocumentRecord& record, std::uint32_t wParam,
                                            std::uint32_t lParam);
platform::MessageResult handleSetBytesPerLine(DocumentRecord& record, std::uint32_t wParam,
                                              std::uint32_t lParam);

}  // namespace karven
