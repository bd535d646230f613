// Printing a document from its window: the print set-up dialog, the abort
// box, and the document kept open and unchanged while its pages go out.
#pragma once

#include <cstdint>
#include <functional>

#include "core/document.h"
#include "platform/window.h"

namespace karven {

// The print command of a document: its selection, or the whole file, on the
// printer chosen at the set-up dialog, in the job "KARVEN - " and the file
// name, with the abort box up and waiting work served once per line. An
// empty range asks nothing and sends no job; an abort ends the pages begun
// and says so. One run at a time: another print request meanwhile beeps.
platform::MessageResult handlePrint(DocumentRecord& record, std::uint32_t wParam,
                                    std::uint32_t lParam);

// While the record's pages go out, a message that would change or close the
// document is held back: edits beep, and the close question is asked once
// the printing has ended. True when `message` was held back.
bool holdWhilePrinting(DocumentRecord& record, std::uint32_t message);

// The abort box's procedure: its button sets printAborted.
bool PrintAbortProc(WindowHandle dialog, std::uint32_t message, std::uint32_t wParam,
                    std::uint32_t lParam);

// Test seam: called at each turn a print run gives waiting work, with the
// abort box and the pages ended so far.
using PrintTurnWatcher = std::function<void(WindowHandle abortBox, int pagesEnded)>;
void setPrintTurnWatcher(PrintTurnWatcher watcher);

}  // namespace karven
