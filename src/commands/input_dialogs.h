// The four dialogs that take the input of document commands: Find, Jump,
// Display bytes and Data colour. Each runs modally, owned by `owner` and
// centred on it, in the wording of `language`, and changes only the values
// handed to it.
#pragma once

#include <cstdint>
#include <string>

#include "commands/dialog_values.h"
#include "platform/window.h"

namespace karven {

using platform::WindowHandle;

// The find text is kept as code page 932 bytes (what the character column
// shows), at most kMaxInputText of them; matchCase 1 = "Regard case".
// Forward and Backward take the text and the check box; Cancel and Esc keep
// the text and take the check box; the close box empties the text and keeps
// the check box as it was.
FindDialogEnd runFindBox(std::string& findText, std::int32_t& matchCase, int language,
                         WindowHandle owner);

// The jump text after the dialog: the typed text, or empty when cancelled or
// closed. True when it is not empty.
bool runJumpBox(std::string& jumpText, int language, WindowHandle owner);

// Opens with `request` shown in two digits; OK leaves the value read (or
// `request` as it was when the edit gives no number), Cancel, Esc and the
// close box leave 0.
void runDispByteBox(std::int32_t& request, int language, WindowHandle owner);

// Blue and red byte values (-1 = none); Esc and the close box change nothing.
void runColorBox(std::int32_t& blueByte, std::int32_t& redByte, int language, WindowHandle owner);

bool FindBoxProc(WindowHandle dialog, std::uint32_t message, std::uint32_t wParam,
                 std::uint32_t lParam);
bool JumpBoxProc(WindowHandle dialog, std::uint32_t message, std::uint32_t wParam,
                 std::uint32_t lParam);
bool DispByteBoxProc(WindowHandle dialog, std::uint32_t message, std::uint32_t wParam,
                     std::uint32_t lParam);
bool ColorBoxProc(WindowHandle dialog, std::uint32_t message, std::uint32_t wParam,
                  std::uint32_t lParam);

}  // namespace karven
