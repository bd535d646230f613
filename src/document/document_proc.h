// The one procedure behind every document window.
#pragma once

#include <cstdint>
#include <vector>

#include "core/document.h"
#include "platform/window.h"

namespace karven {

using platform::MessageResult;

// A handler of one document message, for the record the window is bound to.
using DocumentHandler = MessageResult (*)(DocumentRecord& record, std::uint32_t wParam,
                                          std::uint32_t lParam);

MessageResult DocumentViewProc(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                               std::uint32_t lParam);

// Every message DocumentViewProc's route tables have a handler for: the
// document window must hand each of them on.
std::vector<std::uint32_t> documentMessages();

}  // namespace karven
