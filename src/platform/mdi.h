// The MDI client and its child windows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/menu.h"
#include "platform/window.h"

namespace karven::platform {

// Creates the MDI client inside `frame` (class "mdiclient"). The document
// windows are listed at the end of `windowMenu`, with ids from `firstChildId`;
// choosing one activates it (handled by defaultFrameProc).
WindowHandle createMdiClient(WindowHandle frame, MenuHandle windowMenu, int id,
                             std::uint32_t firstChildId);

// Creates a child window of a registered class inside the client: it gets
// kMsgCreate like any window, then shows in the client with a caption, system
// menu, minimise, maximise and close. Position and size may be kDefaultPosition.
WindowHandle createMdiChild(WindowHandle client, const WindowParams& params);

WindowHandle mdiActiveChild(WindowHandle client);
std::vector<WindowHandle> mdiChildren(WindowHandle client);  // in creation order
void mdiActivate(WindowHandle client, WindowHandle child);
void mdiRestore(WindowHandle client, WindowHandle child);
void mdiDestroy(WindowHandle client, WindowHandle child);
void mdiCascade(WindowHandle client);
void mdiTile(WindowHandle client);
void mdiArrangeIcons(WindowHandle client);
void mdiNext(WindowHandle client);

// Default handling of a frame with an MDI client (window-list commands,
// closing destroys the frame) and of an MDI child (closing destroys it).
MessageResult defaultFrameProc(WindowHandle frame, WindowHandle client, std::uint32_t message,
                               std::uint32_t wParam, std::uint32_t lParam);
MessageResult defaultMdiChildProc(WindowHandle child, std::uint32_t message, std::uint32_t wParam,
                                  std::uint32_t lParam);

}  // namespace karven::platform
