// Document windows (class MdiChild) and the open/new operation that makes them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/window.h"

namespace karven {

using platform::WindowHandle;

platform::MessageResult MdiChildWndProc(WindowHandle window, std::uint32_t message,
                                        std::uint32_t wParam, std::uint32_t lParam);

// Commands 100 (open) and 101 (new file): asks the document side for a
// record and makes its window. Returns the new window, or 0.
WindowHandle openDocumentWindow(std::uint32_t command);
// Opens the file `name` as the open command does; 0 when the name is too long
// or the open fails.
WindowHandle openByName(std::string_view name);

// True for the messages the document window hands to DocumentViewProc.
bool routedToDocument(std::uint32_t message);

}  // namespace karven
