// State of the application shell, one instance each, living for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/document.h"
#include "core/program_state.h"
#include "platform/gui.h"  // menu.h uses Point
#include "platform/menu.h"
#include "platform/window.h"

namespace karven {

// Height of the button-bar band including its separator line.
inline constexpr int toolbarHeight = 25;

// Reply area of the single-instance hand-off: the tag at bytes 0..4
// ("!QEL" or "NG  " and a terminator), the handed-over name from byte 5. The
// name has room for a full path of kFileNameCapacity - 1 bytes.
inline constexpr std::size_t kHandoffNameOffset = 5;
inline constexpr std::size_t kHandoffBufferSize = kHandoffNameOffset + kFileNameCapacity;

struct ShellState {
    WindowHandle frameWindow = 0;
    WindowHandle mdiClient = 0;
    WindowHandle toolbarWindow = 0;
    platform::MenuHandle frameMenu = 0;
    std::string infoFilePath;
    // Element 1 of the argument list, made absolute; the frame takes it when it
    // is created. Empty when there was none.
    std::string startupFileName;
    char handoffBuffer[kHandoffBufferSize] = {};
    std::int32_t handoffReserved = 0;  // 1 from a "!QEL" reply until the name arrives
    std::int32_t iconPhase = 0;        // which frame icon the next timer tick shows
    std::int32_t displayBytesRequest = 0;
};

extern ShellState shell;

}  // namespace karven
