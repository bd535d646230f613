/*
 * Routes every message of a document window to one handler, and answers the messages nothing
 * handles. An open request is taken first, before the window's record is looked up. For a bound
 * record, a printing document may hold the message back, and a record not in view mode 1 lets the
 * header-information view answer unless that view passes it on. Lifecycle messages then run
 * without the drawing set-up. Every other routed message runs inside a ViewScope that exists only
 * for that handler call. documentMessages lists both tables so the window knows what to hand on.
 */
#include "document/document_proc.h"

#include <iterator>

#include "commands/document_commands.h"
#include "commands/document_edits.h"
#include "commands/execute.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "document/lifecycle.h"
#include "document/save.h"
#include "partedit/header_view.h"
#include "platform/gui.h"
#include "print/print_job.h"
#include "resources/menus.h"
#include "view/caret.h"
#include "view/keyboard.h"
#include "view/layout.h"
#include "view/painting.h"
#include "view/scroll.h"
#include "view/status_bar.h"
#include "view/view_context.h"

namespace karven {
namespace {

// The search, mark and comparison commands, with the program-wide texts
// they read.
MessageResult findNext(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    // findText and matchCase are shared by all documents, so a find in any window repeats the last
    // entry made in any window; only a matchCase of exactly 1 counts as matching case.
    return SearchDocument(record, SearchDirection::Forward, findText, matchCase == 1);
}
MessageResult findBack(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    return SearchDocument(record, SearchDirection::Backward, findText, matchCase == 1);
}
MessageResult jumpToAddress(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    return JumpToAddress(record, jumpText);
}
MessageResult toggleMark(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    return ToggleMark(record);
}
MessageResult nextMark(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    return NextMark(record);
}
MessageResult findDifference(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    return FindDifference(record, true);
}
MessageResult nextDifference(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    return FindDifference(record, false);
}
MessageResult executeDocument(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    return ExecuteDocument(record);
}

// Forwarded frame commands arrive offset by DOC_COMMAND_BASE, so command 103 arrives as 1127, the
// value of MSG_SAVE.
constexpr std::uint32_t commandMessage(std::uint32_t command) {
    return DOC_COMMAND_BASE + command;
}

// Pairs one message number with the handler that runs for it; the tables below are searched in
// order.
struct Route {
    std::uint32_t message;
    DocumentHandler handler;
};

// Lifecycle messages: handled without the drawing set-up, and ignored when the
// window has no record.
constexpr Route kLifecycleRoutes[] = {
    {platform::kMsgCreate, handleCreate},
    {MSG_QUERY_CLOSE, handleQueryClose},
    {MSG_RELEASE_DOCUMENT, handleRelease},
    {MSG_BIND_WINDOW, handleBind},
};

// Every other message of a bound document.
constexpr Route kDocumentRoutes[] = {
    {platform::kMsgDestroy, handleRelease},
    {platform::kMsgKillFocus, handleKillFocus},
    {MSG_SAVE, handleSave},
    {MSG_SAVE_AS, handleSaveAs},
    {platform::kMsgPaint, handlePaint},
    {MSG_FIT_WINDOW, handleFitWindow},
    {MSG_FIT_ALL_WINDOWS, handleFitAllWindows},
    {MSG_SET_BYTES_PER_LINE, handleSetBytesPerLine},
    {MSG_REPAINT_ALL, handleRepaintAll},
    {MSG_REPAINT_ROW, handleRepaintRow},
    {MSG_REPAINT_FROM_ROW, handleRepaintFromRow},
    {MSG_REPAINT_TO_ROW, handleRepaintToRow},
    {MSG_CARET_BLINK, handleCaretBlink},
    {platform::kMsgMouseMove, handleMouseMove},
    {platform::kMsgLButtonDown, handleLButtonDown},
    {platform::kMsgLButtonUp, handleLButtonUp},
    {platform::kMsgMdiActivate, handleMdiActivate},
    {platform::kMsgVScroll, handleVScroll},
    {platform::kMsgHScroll, handleHScroll},
    {platform::kMsgKeyDown, handleEditKeyDown},
    {MSG_SHOW_STATUS, handleShowStatus},
    // Find, jump, marks, comparison, execute.
    {commandMessage(CMD_EDIT_FIND_NEXT), findNext},
    {commandMessage(CMD_EDIT_FIND_BACKWARD), findBack},
    {commandMessage(CMD_EDIT_JUMP), jumpToAddress},
    {commandMessage(CMD_EDIT_MARK), toggleMark},
    {commandMessage(CMD_EDIT_MARK_JUMP), nextMark},
    {commandMessage(CMD_EDIT_FIND_DIFFERENCE), findDifference},
    {commandMessage(CMD_EDIT_NEXT_DIFFERENCE), nextDifference},
    {commandMessage(CMD_EDIT_EXECUTE), executeDocument},
    // Header information and printing.
    {commandMessage(CMD_EDIT_HEADER_INFO), enterHeaderView},
    {commandMessage(CMD_FILE_PRINT), handlePrint},
    // Editing: typed bytes, the clipboard, byte-range edits and the modes.
    {platform::kMsgChar, handleChar},
    {commandMessage(CMD_EDIT_COPY), handleCopy},
    {commandMessage(CMD_EDIT_IMAGE_COPY), handleImageCopy},
    {commandMessage(CMD_EDIT_CUT), handleCut},
    {commandMessage(CMD_EDIT_PASTE), handlePaste},
    {commandMessage(CMD_EDIT_DELETE), handleDelete},
    {commandMessage(CMD_EDIT_INSERT_MODE), handleInsertMode},
    {commandMessage(CMD_EDIT_DISABLE), handleDisableEditing},
};

// Linear search in table order: the first entry with the message wins, and nullptr means the table
// has no handler for it.
template <std::size_t N>
const Route* findRoute(const Route (&routes)[N], std::uint32_t message) {
    for (const Route& route : routes)
        if (route.message == message) return &route;
    return nullptr;
}

}  // namespace

MessageResult DocumentViewProc(WindowHandle window, std::uint32_t message, std::uint32_t wParam,
                               std::uint32_t lParam) {
    initializeDocumentTable();
    // Handled before the slot lookup, so it runs whether or not the window has a record, and
    // neither printing nor the header view can hold it back.
    if (message == MSG_OPEN_DOCUMENT) return handleOpenRequest(window, wParam, lParam);

    const int slot = findDocumentSlot(window);
    // A slot of kMaxDocuments or more means the window is bound to no record.
    DocumentRecord* record = slot < kMaxDocuments ? &documentTable[slot] : nullptr;
    // Undo and redo are held back while printing as a typed byte is.
    const std::uint32_t change = isUndoKey(message, wParam, lParam) ? platform::kMsgChar : message;
    // Only the printing check sees the substituted kMsgChar; the original message is still the one
    // routed below.
    if (record && holdWhilePrinting(*record, change)) return kRefused;
    // A record not in view mode 1 gives the header-information view the first answer, lifecycle
    // messages included; any result other than kPassOn ends the message there.
    if (record && record->viewMode != 1) {
        const MessageResult result = HeaderViewProc(window, message, wParam, lParam, *record);
        if (result != kPassOn) return result;
    }

    if (const Route* route = findRoute(kLifecycleRoutes, message))
        return record ? route->handler(*record, wParam, lParam) : kHandled;
    if (!record) return kRefused;

    const Route* route = findRoute(kDocumentRoutes, message);
    // A bound document answers kHandled to a message that no route names.
    if (!route) return kHandled;
    // Fonts, metrics and pane surfaces for the handler, released after it.
    ViewScope drawing(*record);
    return route->handler(*record, wParam, lParam);
}

// Lifecycle messages come first, then the document routes, each in table order.
std::vector<std::uint32_t> documentMessages() {
    std::vector<std::uint32_t> messages;
    for (const Route& route : kLifecycleRoutes) messages.push_back(route.message);
    for (const Route& route : kDocumentRoutes) messages.push_back(route.message);
    return messages;
}

}  // namespace karven
