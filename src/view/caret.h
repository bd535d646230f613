// The caret: where it lies, its drawing and blink, and the mouse.
#pragma once

#include <cstdint>

#include "core/document.h"
#include "platform/window.h"
#include "view/geometry.h"

namespace karven {

// The caret locator for the record, with the metrics and data pane of the
// message being handled (currentView()); horizontally hidden without them.
CaretPlace locateCaret(const DocumentRecord& record);
// The caret drawer: brings the caret to the wanted state by exclusive-or and
// returns whether it is shown afterwards. A caret outside the data pane is
// not drawn and counts as hidden.
bool drawCaret(DocumentRecord& record, bool shown);
// Every message that moves the caret, scrolls or repaints hides it first.
void hideCaret(DocumentRecord& record);
void showCaret(DocumentRecord& record);
// Whether the caret is drawn in the record's window now.
bool caretShown(const DocumentRecord& record);
// True while the left button, pressed in a document window, is held.
bool mouseDragging();

platform::MessageResult handleCaretBlink(DocumentRecord& record, std::uint32_t wParam,
                                         std::uint32_t lParam);
platform::MessageResult handleMouseMove(DocumentRecord& record, std::uint32_t wParam,
                                        std::uint32_t lParam);
platform::MessageResult handleLButtonDown(DocumentRecord& record, std::uint32_t wParam,
                                          std::uint32_t lParam);
platform::MessageResult handleLButtonUp(DocumentRecord& record, std::uint32_t wParam,
                                        std::uint32_t lParam);
platform::MessageResult handleMdiActivate(DocumentRecord& record, std::uint32_t wParam,
                                          std::uint32_t lParam);

}  // namespace karven
