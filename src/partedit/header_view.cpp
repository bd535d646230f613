#include "partedit/header_view.h"

#include <span>

#include "core/document_proc.h"
#include "core/messages.h"
#include "core/title.h"
#include "partedit/header_layout.h"
#include "partedit/part_files.h"
#include "partedit/recognize.h"
#include "platform/gui.h"
#include "platform/paint.h"
#include "platform/templates.h"
#include "resources/menus.h"
#include "resources/texts.h"
#include "settings/partedit_defs.h"
#include "settings/settings.h"
#include "view/status_bar.h"
#include "view/view_context.h"

namespace karven {

std::int32_t headerPainted = 1;
std::string partEditTempPath[kMaxDocuments];

namespace {

constexpr std::uint32_t kMsgHeaderInfo = DOC_COMMAND_BASE + CMD_EDIT_HEADER_INFO;
constexpr std::uint32_t kMsgDisableEditing = DOC_COMMAND_BASE + CMD_EDIT_DISABLE;

// Control ids of the view's buttons.
constexpr std::uint32_t kEditorControl = 100;
constexpr std::uint32_t kReturnControl = 101;
constexpr std::uint32_t kSavePartControl = 102;

PartEditDef* definitionOf(const DocumentRecord& record) {
    if (record.partEditType < 0 || record.partEditType >= partEditCount) return nullptr;
    return &partEditTable[static_cast<std::size_t>(record.partEditType)];
}

std::span<const std::uint8_t> bytesOf(const DocumentRecord& record) {
    const std::uint8_t* data = lockBlock(record.hData);
    return data ? std::span<const std::uint8_t>(data, record.fileSize)
                : std::span<const std::uint8_t>();
}

void repaintNow(WindowHandle window) {
    platform::invalidate(window);
    platform::updateWindow(window);
}

void repaintFrameAndDocument(WindowHandle window) {
    if (const WindowHandle frame = platform::mainWindow()) repaintNow(frame);
    repaintNow(window);
}

// The heading: the wording is UTF-8, the kind's name code page 932 cells
// as the information file gives it.
std::string heading(const PartEditDef& def) {
    std::string cells = toCodePage932(text(TextId::HeaderHeading, appSettings.language));
    const std::size_t at = cells.find("%s");
    if (at != std::string::npos) cells.replace(at, 2, def.name);
    return cells;
}

platform::MessageResult paint(WindowHandle window, DocumentRecord& record) {
    RebuildTitle(record);
    auto surface = platform::beginPaint(window);
    PartEditDef* def = definitionOf(record);
    if (!surface || !def) return kHandled;
    const platform::FontHandle font = createDisplayFont();
    const int h = platform::fontMetrics(font).height;
    const platform::Rect client = platform::clientRect(window);
    const HeaderPage page = headerPage(h, client.width(), client.height(), def->fieldCount,
                                       platform::systemMetric(platform::Metric::VScrollWidth));
    if (page.scrollBar) {
        const Box& box = page.scrollBox;
        platform::moveWindow(record.hwndVScroll, box.x, box.y, box.width, box.height, true);
        platform::setScrollRange(record.hwndVScroll, 0, std::max(0, def->fieldCount - 1), false);
        platform::setScrollPosition(record.hwndVScroll, def->fieldScroll, true);
    } else {
        platform::moveWindow(record.hwndVScroll, 0, 0, 0, 0, false);
        def->fieldScroll = 0;
    }

    surface->drawCells(0, 0, heading(*def), font, platform::kBlack, std::nullopt);
    int y = page.firstLineY;
    for (const std::string& line :
         headerFieldLines(bytesOf(record), record.caret, *def, def->fieldScroll)) {
        if (y >= client.height()) break;  // the rest is below the window
        surface->drawCells(0, y, line, font, platform::kBlack, std::nullopt);
        y += page.lineStep;
    }
    headerPainted = 1;
    return kHandled;
}

FieldScroll scrollRequestOf(std::uint32_t code) {
    switch (code) {
        case platform::kScrollLineUp:
            return FieldScroll::LineUp;
        case platform::kScrollLineDown:
            return FieldScroll::LineDown;
        case platform::kScrollPageUp:
            return FieldScroll::PageUp;
        case platform::kScrollPageDown:
            return FieldScroll::PageDown;
        case platform::kScrollThumbPosition:
            return FieldScroll::Thumb;
        default:
            return FieldScroll::Other;
    }
}

platform::MessageResult scroll(WindowHandle window, DocumentRecord& record, std::uint32_t wParam) {
    PartEditDef* def = definitionOf(record);
    if (!def) return kHandled;
    const int thumb = static_cast<int>(wParam >> 16);
    const int next =
        scrollFieldList(scrollRequestOf(wParam & 0xFFFF), thumb, def->fieldScroll, def->fieldCount);
    if (next != def->fieldScroll) {
        def->fieldScroll = next;
        repaintNow(window);
    }
    return kHandled;
}

platform::MessageResult keyDown(WindowHandle window, const DocumentRecord& record,
                                std::uint32_t key) {
    switch (key) {
        case platform::kKeyReturn:
            if (record.readOnly != 1)
                platform::postMessage(window, platform::kMsgCommand, kEditorControl);
            break;
        case platform::kKeyEscape:
            platform::postMessage(window, platform::kMsgCommand, kReturnControl);
            break;
        case platform::kKeyPageUp:
        case platform::kKeyUp:
            platform::postMessage(window, platform::kMsgVScroll, platform::kScrollLineUp);
            break;
        case platform::kKeyPageDown:
        case platform::kKeyDown:
            platform::postMessage(window, platform::kMsgVScroll, platform::kScrollLineDown);
            break;
        default:
            break;
    }
    return kHandled;
}

platform::MessageResult command(WindowHandle window, std::uint32_t id) {
    switch (id & 0xFFFF) {
        case kEditorControl:
        case kSavePartControl:
            // Handed to the editor round trip and the part's save, which
            // work on the block through the document's bytes.
            break;
        default:
            platform::postMessage(window, kMsgHeaderInfo);
            break;
    }
    return kHandled;
}

// Only the three buttons may hold the focus inside the view.
platform::MessageResult killFocus(WindowHandle window, const DocumentRecord& record,
                                  WindowHandle next) {
    const bool button = next == record.hwndEditorButton || next == record.hwndReturnButton ||
                        next == record.hwndSavePartButton;
    if (next != 0 && next != window && platform::isChildOf(next, window) && !button)
        platform::setFocus(window);
    return kHandled;
}

// Deletes the temporary copy and puts the record back into the dump view.
void dropView(DocumentRecord& record) {
    std::string& path = partEditTempPath[record.slotIndex];
    if (!path.empty()) deleteTemporaryFile(path);
    path.clear();
    headerPainted = 0;
    record.viewMode = 1;
}

platform::MessageResult leave(WindowHandle window, DocumentRecord& record,
                              platform::MessageResult result) {
    dropView(record);
    repaintFrameAndDocument(window);
    platform::setFocus(window);
    return result;
}

}  // namespace

platform::MessageResult HeaderViewProc(WindowHandle window, std::uint32_t message,
                                       std::uint32_t wParam, std::uint32_t lParam,
                                       DocumentRecord& record) {
    (void)lParam;
    switch (message) {
        case platform::kMsgPaint:
            return paint(window, record);
        case platform::kMsgVScroll:
            return scroll(window, record, wParam);
        case platform::kMsgKeyDown:
            return keyDown(window, record, wParam);
        case platform::kMsgCommand:
            return command(window, wParam);
        case platform::kMsgKillFocus:
            return killFocus(window, record, wParam);
        case kMsgDisableEditing:
            record.readOnly = record.readOnly == 1 ? 0 : 1;
            repaintFrameAndDocument(window);
            return kHandled;
        case kMsgHeaderInfo:
            return leave(window, record, kRefused);
        case MSG_QUERY_CLOSE:
            return leave(window, record, kAskAgain);
        case platform::kMsgDestroy:
        case MSG_RELEASE_DOCUMENT:
            // A window that goes without the close question (the program
            // ending) must still release its record and its copy.
            dropView(record);
            return DocumentViewProc(window, message, wParam, lParam);
        default:
            // The reload question (window moved, frame focus) joins the
            // editor round trip. Any other system message only tells that
            // the view is up; the document's commands do nothing here.
            if (message < platform::kMsgPrivateBase) headerPainted = 1;
            return kHandled;
    }
}

}  // namespace karven
