/*
 * Draws the file information bar for the active document when File information is checked. It
 * finds the frame as the parent of the document window's parent and redraws the empty boxes
 * through drawBarFrame. It then writes each text from statusTexts into its box. The current view's
 * display font is borrowed; when the view has none, a font is made for this call and destroyed at
 * the end.
 */
#include "view/status_bar.h"

#include "base/cp932.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "platform/gui.h"
#include "platform/mdi.h"
#include "platform/paint.h"
#include "settings/settings.h"
#include "view/bar_frame.h"
#include "view/navigation_rules.h"
#include "view/view_context.h"

namespace karven {

namespace {

// A window with no parent is never active.
bool isActiveDocument(WindowHandle window) {
    const WindowHandle client = platform::parentOf(window);
    return client != 0 && platform::mdiActiveChild(client) == window;
}

StatusFacts factsOf(const DocumentRecord& record) {
    StatusFacts facts;
    facts.fileSize = record.fileSize;
    facts.modified = record.modified == 1;
    facts.readOnly = record.readOnly == 1;
    // Insert mode is one program-wide flag, not a field of the document.
    facts.insert = insertMode == 1;
    facts.fileName = record.name();
    facts.fileDate = record.fileDate;
    facts.fileTime = record.fileTime;
    facts.fileAttributes = record.fileAttributes;
    return facts;
}

}  // namespace

platform::MessageResult handleShowStatus(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    if (!optionMarks().isChecked(kItemShowFileInfo)) return kHandled;
    if (!isActiveDocument(record.hwndDocument)) return kHandled;
    const WindowHandle frame = platform::parentOf(platform::parentOf(record.hwndDocument));
    auto surface = platform::windowSurface(frame);
    if (!surface) return kHandled;
    // The boxes are drawn empty again, then filled.
    const BarFrameLayout layout = drawBarFrame(*surface, platform::clientRect(frame));
    const ViewContext* view = currentView();
    const platform::FontHandle font = view && view->font ? view->font : createDisplayFont();
    const bool detail = optionMarks().isChecked(kItemShowFileDetail);
    for (const StatusText& text :
         statusTexts(factsOf(record), appSettings.language, detail, toCodePage932)) {
        const auto index = static_cast<std::size_t>(text.box);
        // Texts for boxes that the layout does not have are skipped.
        if (index >= layout.boxes.size()) continue;
        // Length, Modified, Disabled and Mode go on the first row; Path, DateTime and Attributes
        // go on the detail row.
        const platform::Point row =
            text.box < StatusBox::Path ? layout.firstRowText : layout.detailRowText;
        // A text starts 2 pixels into its box, as the row's origin does into the first box.
        const int x = layout.boxes[index].left + (row.x - layout.boxes[0].left);
        surface->drawCells(x, row.y, text.cells, font, platform::kBlack, platform::kLightGrey);
    }
    // Only a font created here is destroyed; the view's own font is left alone.
    if (!view || view->font != font) platform::destroyFont(font);
    return kHandled;
}

}  // namespace karven
