#include "print/print_job.h"

#include <string>

#include "commands/report.h"
#include "core/document_bytes.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "platform/dialog_box.h"
#include "platform/dialogs.h"
#include "platform/gui.h"
#include "platform/paint.h"
#include "print/print_output.h"
#include "resources/dialogs.h"
#include "resources/menus.h"
#include "settings/settings.h"

namespace karven {
namespace {

// The run under way: its document and what came in meanwhile.
struct PrintRun {
    int slot = -1;  // -1: no run
    WindowHandle window = 0;
    std::uint32_t generation = 0;
    bool closeAsked = false;
    bool endAsked = false;  // the close came from the program's ending
};
PrintRun run;

PrintTurnWatcher& turnWatcher() {
    static PrintTurnWatcher watcher;
    return watcher;
}

// Messages that change the document's bytes or put it into another view.
constexpr std::uint32_t kChanges[] = {
    platform::kMsgChar,
    DOC_COMMAND_BASE + CMD_EDIT_CUT,
    DOC_COMMAND_BASE + CMD_EDIT_PASTE,
    DOC_COMMAND_BASE + CMD_EDIT_205,
    DOC_COMMAND_BASE + CMD_EDIT_DELETE,
    DOC_COMMAND_BASE + CMD_EDIT_HEADER_INFO,
};

bool printing(const DocumentRecord& record) {
    return run.slot == record.slotIndex && record.inUse == 1 && record.hwndDocument == run.window;
}

// Whether the document printed is still the one the run began with.
bool documentStayed() {
    if (run.slot < 0) return false;
    const DocumentRecord& record = documentTable[run.slot];
    return record.inUse == 1 && record.hwndDocument == run.window &&
           record.generation == run.generation && platform::isWindow(run.window);
}

}  // namespace

bool PrintAbortProc(WindowHandle dialog, std::uint32_t message, std::uint32_t, std::uint32_t) {
    switch (message) {
        case platform::kMsgInitDialog:
            platform::centreDialogOn(dialog, platform::mainWindow());
            return true;
        case platform::kMsgPaint:
            platform::beginPaint(dialog);
            return true;
        case platform::kMsgCommand:
            printAborted = 1;  // the printing loop sees it; the box stays until it ends
            return true;
        default:
            return false;
    }
}

void setPrintTurnWatcher(PrintTurnWatcher watcher) {
    turnWatcher() = std::move(watcher);
}

bool holdWhilePrinting(DocumentRecord& record, std::uint32_t message) {
    if (!printing(record)) return false;
    if (message == MSG_QUERY_CLOSE) {
        run.closeAsked = true;
        if (endingProgram == 1) run.endAsked = true;
        return true;
    }
    for (std::uint32_t change : kChanges) {
        if (message != change) continue;
        platform::beep(platform::BeepKind::Simple);
        return true;
    }
    return false;
}

platform::MessageResult handlePrint(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    if (run.slot >= 0) {
        platform::beep(platform::BeepKind::Simple);
        return kRefused;
    }
    printAborted = 0;
    const PrintRange range =
        printRange(record.fileSize, record.caret, record.anchor, record.hasSelection == 1);
    if (range.empty()) return kHandled;  // no job to send

    const WindowHandle frame = platform::mainWindow();
    run = {record.slotIndex, record.hwndDocument, record.generation, false, false};
    // The name as it was when the job began, on every page.
    const std::string name = record.fileName;
    PrintDocument document{name, documentBytes(record), range, record.bytesPerLine, kanjiDisplay()};
    WindowHandle box = 0;
    int pagesEnded = 0;
    PrintHooks hooks;
    hooks.pump = [&] {
        if (box == 0) {
            box = platform::createDialog(printAbortDialog(appSettings.language), frame,
                                         PrintAbortProc);
            platform::updateWindow(box);
        }
        platform::pumpOneMessage();
        if (turnWatcher()) turnWatcher()(box, pagesEnded);
    };
    // The document going away or changing under the run ends it too.
    hooks.aborted = [] {
        return printAborted == 1 || platform::quitRequested() || !documentStayed();
    };
    hooks.pageEnded = [&] { ++pagesEnded; };
    printDumpToPrinter(document, frame, {appSettings.displayFont.faceName, 10}, hooks);
    if (box != 0) platform::destroyWindow(box);

    const bool closeAsked = run.closeAsked && documentStayed();
    const bool endAsked = run.endAsked;
    const WindowHandle window = run.window;
    run = {};
    if (printAborted == 1)
        report({TextId::AbortPrinting, platform::BoxIcon::Exclamation, true,
                platform::BeepKind::Error});
    if (endAsked)
        platform::postMessage(frame, platform::kMsgClose);
    else if (closeAsked)
        platform::postMessage(window, platform::kMsgClose);
    return kHandled;
}

}  // namespace karven
