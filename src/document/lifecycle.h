// How a document comes and goes: the open request, binding to its window,
// window creation, the close question and release.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/document.h"
#include "core/program_state.h"
#include "platform/window.h"

namespace karven {

// A handed-over name: the file name ends at the first "[" or "+", and the
// number after it ("%li" rules: decimal, 0x hexadecimal, 0 octal) is the
// requested caret.
struct PendingName {
    std::string_view fileName;
    bool hasCaret = false;
    long caret = 0;
};
// The name and its caret suffix: a "+" or "[" followed by a whole number at
// the end of the last path component (the second byte of a double-byte
// character is never taken for one). Without such a suffix the whole text is
// the name.
PendingName parsePendingName(std::string_view text);

// A requested caret brought into 0 .. size: beyond the end means the end.
std::uint32_t clampCaret(long requested, std::uint32_t size);

using platform::MessageResult;
MessageResult handleOpenRequest(WindowHandle client, std::uint32_t wParam, std::uint32_t lParam);
MessageResult handleCreate(DocumentRecord& record, std::uint32_t wParam, std::uint32_t lParam);
MessageResult handleQueryClose(DocumentRecord& record, std::uint32_t wParam, std::uint32_t lParam);
MessageResult handleRelease(DocumentRecord& record, std::uint32_t wParam, std::uint32_t lParam);
MessageResult handleBind(DocumentRecord& record, std::uint32_t wParam, std::uint32_t lParam);
MessageResult handleKillFocus(DocumentRecord& record, std::uint32_t wParam, std::uint32_t lParam);

}  // namespace karven
