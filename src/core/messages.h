// Private message numbers exchanged between the shell and the document side.
// The numbers are part of the program's protocol: commands forwarded from the
// frame arrive as command identifier + kDocCommandBase.
#pragma once

#include <cstdint>

namespace karven {

inline constexpr std::uint32_t DOC_COMMAND_BASE = 1024;

inline constexpr std::uint32_t MSG_SAVE = 1127;        // command 103 + 1024
inline constexpr std::uint32_t MSG_SAVE_AS = 1128;     // command 104 + 1024
inline constexpr std::uint32_t MSG_FIT_WINDOW = 1428;  // command 404 + 1024
inline constexpr std::uint32_t MSG_OPEN_DOCUMENT = 2125;
inline constexpr std::uint32_t MSG_QUERY_CLOSE = 2126;
inline constexpr std::uint32_t MSG_REPAINT_ALL = 2127;
inline constexpr std::uint32_t MSG_REPAINT_ROW = 2128;
inline constexpr std::uint32_t MSG_REPAINT_FROM_ROW = 2129;
inline constexpr std::uint32_t MSG_REPAINT_TO_ROW = 2130;
inline constexpr std::uint32_t MSG_CARET_BLINK = 2131;
inline constexpr std::uint32_t MSG_RELEASE_DOCUMENT = 2133;
inline constexpr std::uint32_t MSG_BIND_WINDOW = 2134;
inline constexpr std::uint32_t MSG_SHOW_STATUS = 2135;
inline constexpr std::uint32_t MSG_FIT_ALL_WINDOWS = 2136;
inline constexpr std::uint32_t MSG_SET_BYTES_PER_LINE = 2137;
inline constexpr std::uint32_t MSG_HANDOFF_QUERY = 2225;  // answered at once with the reply buffer
inline constexpr std::uint32_t MSG_HANDOFF_OPEN = 2224;   // posted once the name is in the buffer
inline constexpr std::uint32_t MSG_HANDOFF_RELEASE = 2226;  // a reservation ended without a name
inline constexpr std::uint32_t MSG_FRAME_FOCUS = 2234;

// Results of document message handlers.
inline constexpr std::int32_t kHandled = -1;
inline constexpr std::int32_t kRefused = -2;
inline constexpr std::int32_t kAskAgain = -3;
// Only between the header-information view and the document procedure: the
// view has done its part and the document's own handler runs next.
inline constexpr std::int32_t kPassOn = -4;

}  // namespace karven
