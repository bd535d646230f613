/*
 * Runs the document windows. Creation binds each window to the document side, and a close asks the
 * document, twice if it asks again. A right click shows the popup menu, and the messages in
 * kRouted go to DocumentViewProc. Every message except a close then reaches the default MDI child
 * procedure. openDocumentWindow asks the document side to open a document before it creates the
 * window.
 */
#include "shell/mdi_child.h"

#include "commands/report.h"
#include "core/messages.h"
#include "document/document_proc.h"
#include "platform/gui.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/paint.h"
#include "resources/menus.h"
#include "settings/settings.h"
#include "shell/shell_state.h"
#include "view/bar_frame.h"

namespace karven {

namespace {

// Both ends are inclusive.
struct MessageRange {
    std::uint32_t first, last;
};

// Messages that concern the document: window messages, forwarded commands
// (command + 1024) and the document's private messages.
constexpr MessageRange kRouted[] = {
    {platform::kMsgDestroy, platform::kMsgDestroy},
    {platform::kMsgKillFocus, platform::kMsgKillFocus},
    {platform::kMsgPaint, platform::kMsgPaint},
    {platform::kMsgWindowPosChanged, platform::kMsgWindowPosChanged},
    {platform::kMsgKeyDown, platform::kMsgKeyDown},
    {platform::kMsgChar, platform::kMsgChar},
    {platform::kMsgCommand, platform::kMsgCommand},
    {platform::kMsgHScroll, platform::kMsgVScroll},
    {platform::kMsgMouseMove, platform::kMsgLButtonUp},
    {platform::kMsgMdiActivate, platform::kMsgMdiActivate},
    {DOC_COMMAND_BASE + CMD_FILE_SAVE, DOC_COMMAND_BASE + CMD_FILE_SAVE_AS},
    {DOC_COMMAND_BASE + CMD_FILE_PRINT, DOC_COMMAND_BASE + CMD_FILE_PRINT},
    {DOC_COMMAND_BASE + CMD_EDIT_COPY, DOC_COMMAND_BASE + CMD_EDIT_INSERT_MODE},
    {DOC_COMMAND_BASE + CMD_EDIT_FIND_NEXT, DOC_COMMAND_BASE + CMD_EDIT_FIND_BACKWARD},
    {DOC_COMMAND_BASE + CMD_EDIT_EXECUTE, DOC_COMMAND_BASE + CMD_EDIT_HEADER_INFO},
    {MSG_FIT_WINDOW, MSG_FIT_WINDOW},
    {MSG_QUERY_CLOSE + 1, MSG_CARET_BLINK},
    {MSG_SHOW_STATUS, MSG_SET_BYTES_PER_LINE},
    {MSG_FRAME_FOCUS, MSG_FRAME_FOCUS},
};

platform::MessageResult closeDocument(WindowHandle window, std::uint32_t wParam,
                                      std::uint32_t lParam) {
    // kAskAgain gets one more query; after it, any answer but kRefused lets the window close.
    platform::MessageResult answer = DocumentViewProc(window, MSG_QUERY_CLOSE, wParam, lParam);
    if (answer == kAskAgain) answer = DocumentViewProc(window, MSG_QUERY_CLOSE, wParam, lParam);
    if (answer == kRefused) return 1;  // the window stays; a frame close sequence stops here
    // The bar loses its texts; only the part of it not covered by windows shows.
    if (optionMarks().isChecked(kItemShowFileInfo))
        if (auto surface = platform::windowSurface(shell.frameWindow))
            drawBarFrame(*surface, platform::clientRect(shell.frameWindow));
    // Only the default procedure ends the window.
    return platform::defaultMdiChildProc(window, platform::kMsgClose, wParam, lParam);
}

void showPopupMenu(WindowHandle window, std::uint32_t lParam) {
    // The click position comes from lParam; a point outside the client area shows no menu.
    const platform::Point at{platform::mouseX(lParam), platform::mouseY(lParam)};
    if (!platform::clientRect(window).contains(at)) return;
    // The popup follows the language setting and is owned by the frame, so its commands go through
    // runCommand; the loaded menu is destroyed afterwards.
    const platform::MenuHandle menu = platform::loadMenu(popupMenu(appSettings.language));
    if (menu == 0) return;
    const platform::MenuHandle popup = platform::subMenu(menu, 0);
    if (popup != 0)
        platform::trackPopupMenu(popup, platform::clientToScreen(window, at), shell.frameWindow);
    platform::destroyMenu(menu);
}

}  // namespace

bool routedToDocument(std::uint32_t message) {
    // True at the first range that holds the message.
    for (const MessageRange& range : kRouted)
        if (message >= range.first && message <= range.last) return true;
    return false;
}

platform::MessageResult MdiChildWndProc(WindowHandle window, std::uint32_t message,
                                        std::uint32_t wParam, std::uint32_t lParam) {
    switch (message) {
        case platform::kMsgCreate:
            // The MDI client side is told about the new window before the window's own creation is
            // handled.
            DocumentViewProc(shell.mdiClient, MSG_BIND_WINDOW, window, 0);
            // The document side answers -1 (handled); passed on, that would
            // refuse the window, so its answer is not used.
            DocumentViewProc(window, message, wParam, lParam);
            break;
        case platform::kMsgSetFocus:
            // Focus makes the document show its status again, posted so it runs after the focus
            // change.
            platform::postMessage(window, MSG_SHOW_STATUS);
            break;
        case platform::kMsgClose:
            return closeDocument(window, wParam, lParam);
        case platform::kMsgRButtonDown:
            showPopupMenu(window, lParam);
            break;
        default:
            if (routedToDocument(message)) DocumentViewProc(window, message, wParam, lParam);
            break;
    }
    // Handled and routed messages both go on to the default procedure.
    return platform::defaultMdiChildProc(window, message, wParam, lParam);
}

WindowHandle openDocumentWindow(std::uint32_t command) {
    // The answer is kRefused, kHandled, or the handle of the window that already shows the file.
    const platform::MessageResult answer =
        DocumentViewProc(shell.mdiClient, MSG_OPEN_DOCUMENT, command, 0);
    if (answer == kRefused) return 0;
    if (answer != kHandled) {
        // The file is open already: bring its window to the front.
        const auto open = static_cast<WindowHandle>(answer);
        platform::mdiRestore(shell.mdiClient, open);
        platform::mdiActivate(shell.mdiClient, open);
        return 0;
    }
    platform::WindowParams params;
    params.className = "MdiChild";
    params.title = "DATA WINDOW";
    params.x = params.y = params.width = params.height = platform::kDefaultPosition;
    const WindowHandle window = platform::createMdiChild(shell.mdiClient, params);
    if (window == 0) {
        // The document taken by MSG_OPEN_DOCUMENT is given back when no window could be made.
        DocumentViewProc(shell.mdiClient, MSG_RELEASE_DOCUMENT, 0, 0);
        report({TextId::LowerMemoryWindow, platform::BoxIcon::Exclamation, true,
                platform::BeepKind::Error});
        return 0;
    }
    platform::setWindowIcon(window, "CHILDICON");  // the document windows' class icon
    // Posted so the fit runs after the window is shown.
    platform::postMessage(window, MSG_FIT_WINDOW, 0, 0);
    platform::showWindow(window, platform::Show::Normal);
    platform::updateWindow(window);
    return window;
}

WindowHandle openByName(std::string_view name) {
    // 0 when the name is refused or no new window was made.
    return requestOpenByName(name) ? openDocumentWindow(CMD_FILE_OPEN) : 0;
}

}  // namespace karven
