/*
 * Shows the header view of the recognized block at the caret and drives its external editor.
 * enterHeaderView matches the bytes against partEditTable, writes the block to a temporary copy,
 * and finds an editor for it. It stores both in partEditSessions[slotIndex] and swaps the dump's
 * panes for three buttons by setting viewMode to 0. HeaderViewProc then handles painting,
 * scrolling, keys and buttons. After "Editer" sets partEditState to 1 and a paint sets
 * headerPainted, a window-position or frame-focus message leads to one reload question.
 * reloadPartFromFile then puts the edited copy back as one undoable replace. Leaving the view, or
 * destroying the window, deletes the copy and clears the session. fieldScroll lives in the shared
 * definition entry, not in the record.
 */
#include "partedit/header_view.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <span>

#include "base/cp932.h"
#include "commands/document_edits.h"
#include "commands/report.h"
#include "core/document_bytes.h"
#include "core/document_file.h"
#include "core/messages.h"
#include "partedit/editor_command.h"
#include "partedit/header_layout.h"
#include "partedit/part_files.h"
#include "partedit/recognize.h"
#include "platform/dialogs.h"
#include "platform/gui.h"
#include "platform/launch.h"
#include "platform/paint.h"
#include "platform/templates.h"
#include "resources/menus.h"
#include "resources/texts.h"
#include "settings/partedit_defs.h"
#include "settings/settings.h"
#include "view/caret.h"
#include "view/status_bar.h"
#include "view/title.h"
#include "view/view_context.h"

namespace karven {

// One session per document slot, indexed by record.slotIndex.
PartEditSession partEditSessions[kMaxDocuments];
PartTempDirectory partEditTempDirectory;

namespace {

// Menu commands reach the view as these messages. A second header-info command leaves the view.
constexpr std::uint32_t kMsgHeaderInfo = DOC_COMMAND_BASE + CMD_EDIT_HEADER_INFO;
constexpr std::uint32_t kMsgDisableEditing = DOC_COMMAND_BASE + CMD_EDIT_DISABLE;

// Control ids of the view's buttons.
constexpr std::uint32_t kEditorControl = 100;
// The Return button has no case of its own in command(): it falls to the default case, which posts
// kMsgHeaderInfo and so leaves the view.
constexpr std::uint32_t kReturnControl = 101;
constexpr std::uint32_t kSavePartControl = 102;

PartEditDef* definitionOf(const DocumentRecord& record) {
    // Any type outside 0..partEditCount-1 gives null, and the callers then do nothing.
    if (record.partEditType < 0 || record.partEditType >= partEditCount) return nullptr;
    return &partEditTable[static_cast<std::size_t>(record.partEditType)];
}

// A name or editor text from the information file, for a message box.
std::string shownText(std::string_view codePage932) {
    // When the conversion fails, the bytes are shown unconverted.
    return shiftJisToUtf8(codePage932).value_or(std::string(codePage932));
}

std::span<const std::uint8_t> bytesOf(const DocumentRecord& record) {
    const std::uint8_t* data = lockBlock(record.hData);
    // With no block to lock, the span is empty.
    return data ? std::span<const std::uint8_t>(data, record.fileSize)
                : std::span<const std::uint8_t>();
}

void repaintNow(WindowHandle window) {
    // Invalidating and then updating paints immediately instead of waiting for the next idle
    // paint.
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
    // Only the first "%s" is replaced; wording without one shows no kind name.
    if (at != std::string::npos) cells.replace(at, 2, def.name);
    return cells;
}

// Where the buttons stand on the screen and whether "Editer" takes clicks,
// for the end-to-end tests that click them.
void traceButtons(const DocumentRecord& record) {
    // The traced line reads "enabled" or "disabled", followed by left, top, width and height,
    // first for the editor button and then for the Return button.
    std::string line = platform::isWindowEnabled(record.hwndEditorButton) ? "enabled" : "disabled";
    for (WindowHandle button : {record.hwndEditorButton, record.hwndReturnButton}) {
        const platform::Rect at = platform::windowRect(button);
        for (int value : {at.left, at.top, at.width(), at.height()})
            line += " " + std::to_string(value);
    }
    platform::trace("header-buttons", line);
}

platform::MessageResult paint(WindowHandle window, DocumentRecord& record) {
    // The title is rebuilt even when nothing can be drawn.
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
        // The range 0..fieldCount-1 matches the last position that scrollFieldList allows.
        platform::setScrollRange(record.hwndVScroll, 0, std::max(0, def->fieldCount - 1), false);
        platform::setScrollPosition(record.hwndVScroll, def->fieldScroll, true);
    } else {
        platform::moveWindow(record.hwndVScroll, 0, 0, 0, 0, false);
        // Without a bar, the list starts again at its first field.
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
    // A read-only document gets a disabled editor button; keyDown and launchEditor make the same
    // check.
    platform::enableWindow(record.hwndEditorButton, record.readOnly != 1);
    traceButtons(record);
    // Marks that the view has been shown, so reloadQuestion may ask.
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
    // The thumb position is in the high 16 bits and the request code in the low 16.
    const int thumb = static_cast<int>(wParam >> 16);
    const int next =
        scrollFieldList(scrollRequestOf(wParam & 0xFFFF), thumb, def->fieldScroll, def->fieldCount);
    // Nothing is repainted when the request does not move the list, for example "up" at field 0.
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
            // Return stands for the editor button, but only while editing is allowed.
            if (record.readOnly != 1)
                platform::postMessage(window, platform::kMsgCommand, kEditorControl);
            break;
        case platform::kKeyEscape:
            // Escape stands for the Return button, which command() turns into leaving the view.
            platform::postMessage(window, platform::kMsgCommand, kReturnControl);
            break;
        case platform::kKeyPageUp:
        case platform::kKeyUp:
            // Page keys move the list by one field, the same as the arrow keys.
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

// "Editer": the editor gets its words and the copy's path as arguments;
// the reload question waits for the user's return to the program.
void launchEditor(DocumentRecord& record) {
    if (record.readOnly == 1) return;
    const PartEditSession& session = partEditSessions[record.slotIndex];
    // An empty program means no session is stored for this slot, for example after dropView.
    if (session.program.empty()) return;
    // Set before launching, so the reload question is asked even when the launch fails.
    record.partEditState = 1;
    if (session.associated) {
        // The desktop starts its application the way its entry says.
        if (platform::launchAssociated(session.tempPath) != platform::LaunchResult::Started)
            report({TextId::PartCantExecute, platform::BoxIcon::None, true,
                    platform::BeepKind::Error});
        return;
    }
    // The first word stays argv[0] as written, the program runs from its resolved path, and the
    // copy's path becomes the last argument.
    std::vector<std::string> arguments = session.words;
    arguments.push_back(session.tempPath);
    // Any non-zero errno is reported under the program's name.
    if (launchDetached(session.program, arguments) != 0)
        report({TextId::EditorNotFound, platform::BoxIcon::None}, {shownText(session.program)});
}

// "Save partly": the block, its length read again, to a file of its own,
// written as documents are (the old file is kept as a backup).
void savePart(WindowHandle window, const DocumentRecord& record) {
    const PartEditDef* def = definitionOf(record);
    if (!def) return;
    const std::string extension = def->extension;
    platform::FileDialogRequest request;
    request.owner = window;
    request.title = text(TextId::SavePartTitle, appSettings.language);
    request.filterDescription = shownText(def->name);
    request.filterPattern = "*." + extension;
    request.defaultSuffix = extension;
    // The dialog offers and filters names with the definition's extension.
    request.initialName = "*." + extension;
    request.confirmOverwrite = true;
    request.confirmCreate = true;
    request.pathMustExist = true;
    if (const auto chosen = platform::saveFileDialog(request)) {
        const std::span<const std::uint8_t> bytes = bytesOf(record);
        // The block is measured again on the current bytes, since a reload may have changed them.
        const PartMatch block = measureBlock(bytes, record.caret, *def, record.partEditType);
        if (!block) {
            report(
                {TextId::PartPastEnd, platform::BoxIcon::Warning, true, platform::BeepKind::Error},
                {shownText(def->name)});
        } else if (!saveFile(chosen->name, bytes.data() + record.caret, block.length)) {
            report({TextId::CantWriteFile, platform::BoxIcon::Warning, true,
                    platform::BeepKind::Error});
        }
    }
    // Focus returns to the view whether the save succeeded, failed or was cancelled.
    platform::setFocus(window);
}

// Asked once per press of "Editer", when the user is back after the view
// has been shown.
void reloadQuestion(WindowHandle window, DocumentRecord& record) {
    // Both conditions are needed: the editor was started, and the view has been painted since.
    if (headerPainted != 1 || record.partEditState != 1) return;
    // The state changes before the box opens, so messages that arrive while it is open find state
    // 2 and do not ask again.
    record.partEditState = 2;
    headerPainted = 0;
    platform::beep(platform::BeepKind::Question);
    platform::BoxRequest box;
    box.owner = window;
    box.text = text(TextId::ReloadPartQuestion, appSettings.language);
    box.caption = record.fileName;
    box.buttons = platform::BoxButtons::YesNo;
    box.icon = platform::BoxIcon::Question;
    if (platform::messageBox(box) == platform::BoxAnswer::Yes) {
        const PartFileResult result =
            reloadPartFromFile(record, partEditSessions[record.slotIndex].tempPath);
        if (!result) {
            // The path is copied from the result before the report uses it.
            const std::string path = result.path;
            report(
                {TextId::CantReadFile, platform::BoxIcon::Warning, true, platform::BeepKind::Error},
                {path, std::strerror(result.errnoValue)});
        }
    }
    // The frame and the view are repainted whether the answer was yes or no.
    repaintFrameAndDocument(window);
}

platform::MessageResult command(WindowHandle window, DocumentRecord& record, std::uint32_t id) {
    // The control id is in the low 16 bits; every id other than the editor and save-part buttons
    // leaves the view.
    switch (id & 0xFFFF) {
        case kEditorControl:
            launchEditor(record);
            break;
        case kSavePartControl:
            savePart(window, record);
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
    // A child that is not one of the buttons, such as the scroll bar, hands the focus back to the
    // view window.
    if (next != 0 && next != window && platform::isChildOf(next, window) && !button)
        platform::setFocus(window);
    return kHandled;
}

// Deletes the temporary copy and puts the record back into the dump view.
void dropView(DocumentRecord& record) {
    PartEditSession& session = partEditSessions[record.slotIndex];
    // An empty path means no copy was written.
    if (!session.tempPath.empty()) deleteTemporaryFile(session.tempPath);
    // Clearing the session leaves launchEditor with no program until the next enterHeaderView.
    session = {};
    headerPainted = 0;
    // 1 is the dump view that enterHeaderView left.
    record.viewMode = 1;
}

platform::MessageResult leave(WindowHandle window, DocumentRecord& record,
                              platform::MessageResult result) {
    dropView(record);
    repaintFrameAndDocument(window);
    platform::setFocus(window);
    return result;
}

// Writes the block's temporary copy; its path, or nothing after telling why.
std::optional<std::string> writeCopy(const DocumentRecord& record, const PartEditDef& def,
                                     std::span<const std::uint8_t> block) {
    // Each step runs only after the one before succeeded; describe() tells about the first
    // failure.
    PartFileResult result = partEditTempDirectory.prepare(temporaryBaseFromEnvironment());
    if (result) result = partEditTempDirectory.fileFor(record.slotIndex, def.extension);
    if (result) result = writeTemporaryFile(result.path, block);
    if (result) return result.path;
    report({TextId::CantWriteTempFile, platform::BoxIcon::Warning, true, platform::BeepKind::Error},
           {result.describe()});
    return std::nullopt;
}

// The editor of the definition: its words and the program they name; an
// empty editor text takes the desktop's default application for the copy's
// type. False after telling why there is none.
bool findEditor(const PartEditDef& def, const std::string& copy, PartEditSession& session) {
    // An empty editor text means the copy is opened by its desktop association, and no words are
    // stored.
    if (def.editor[0] == '\0') {
        const platform::Association found = platform::defaultApplicationFor(copy);
        switch (found.lookup) {
            case platform::AssociationLookup::Found:
                session.program = found.program;
                session.associated = true;
                return true;
            case platform::AssociationLookup::Failed:
                report({TextId::PartCantExecute, platform::BoxIcon::None, true,
                        platform::BeepKind::Error});
                return false;
            case platform::AssociationLookup::NoAssociation:
                report({TextId::PartNoAssociation, platform::BoxIcon::None, true,
                        platform::BeepKind::Error});
                return false;
        }
    }
    const auto words = splitCommandWords(def.editor);
    std::optional<std::string> program;
    // Unbalanced quotes or an editor text made of blanks leave no program, which is reported as
    // "not found".
    if (words && !words->empty()) program = findProgram(words->front(), std::getenv("PATH"));
    if (!program) {
        report({TextId::EditorNotFound, platform::BoxIcon::None}, {shownText(def.editor)});
        return false;
    }
    session.program = *program;
    // The words include the first one, which becomes the program's argv[0].
    session.words = *words;
    return true;
}

void placeButtons(const DocumentRecord& record) {
    const platform::FontMetrics metrics = platform::fontMetrics(createDisplayFont());
    // The buttons are sized from the display font's height and its widest character.
    const HeaderButtons buttons = headerButtons(metrics.height, metrics.maxWidth);
    const std::pair<WindowHandle, Box> places[] = {{record.hwndEditorButton, buttons.editor},
                                                   {record.hwndSavePartButton, buttons.savePart},
                                                   {record.hwndReturnButton, buttons.back}};
    for (const auto& [button, box] : places)
        platform::moveWindow(button, box.x, box.y, box.width, box.height, true);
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
            return command(window, record, wParam);
        case platform::kMsgKillFocus:
            return killFocus(window, record, wParam);
        case MSG_SHOW_STATUS:
            // The information bar keeps telling the truth (modes change here too).
            return handleShowStatus(record, wParam, lParam);
        case kMsgDisableEditing:
            // The command switches editing off and back on; the repaint updates the editor
            // button's state.
            record.readOnly = record.readOnly == 1 ? 0 : 1;
            repaintFrameAndDocument(window);
            return kHandled;
        case platform::kMsgWindowPosChanged:
        case MSG_FRAME_FOCUS:
            // Coming back to the window (a move or the frame's focus) is when the reload question
            // is asked.
            reloadQuestion(window, record);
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
            // After the copy is dropped, kPassOn lets the usual release or destroy handling run.
            return kPassOn;
        default:
            // Any other system message only tells that the view is up; the
            // document's commands do nothing here.
            if (message < platform::kMsgPrivateBase) headerPainted = 1;
            return kHandled;
    }
}

}  // namespace karven

namespace karven {

platform::MessageResult enterHeaderView(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    const std::span<const std::uint8_t> bytes = bytesOf(record);
    // Every definition in the table is tried against the bytes at the caret.
    const PartMatch match =
        RecognizePart(bytes, record.caret,
                      std::span<const PartEditDef>(partEditTable.data(),
                                                   static_cast<std::size_t>(partEditCount)));
    if (match.error == PartError::NoMatch) {
        report({TextId::CantRecognizeDataType, platform::BoxIcon::None, true,
                platform::BeepKind::Error});
        return kRefused;
    }
    // The definition index is used only once NoMatch is ruled out.
    const PartEditDef& def = partEditTable[static_cast<std::size_t>(match.definition)];
    if (match.error == PartError::PastTheEnd) {
        // Never clipped: a part of a block would come back as a whole one.
        report({TextId::PartPastEnd, platform::BoxIcon::Warning, true, platform::BeepKind::Error},
               {shownText(def.name)});
        return kRefused;
    }
    // The type is stored first, since definitionOf reads it in every later handler.
    record.partEditType = match.definition;
    // The copy holds exactly the recognized block: match.length bytes from the caret.
    const auto path = writeCopy(record, def, bytes.subspan(record.caret, match.length));
    if (!path) return kRefused;
    PartEditSession session;
    session.tempPath = *path;
    if (!findEditor(def, *path, session)) {
        // Without an editor the copy is not needed, so it is deleted and the view is not entered.
        deleteTemporaryFile(*path);
        return kRefused;
    }
    partEditSessions[record.slotIndex] = session;
    // The command line as shown; the editor gets its words and the path.
    const std::string line =
        editorCommandLine(def.editor[0] != '\0' ? def.editor : session.program, *path);
    // The line is cut to fit the buffer, leaving room for the terminating NUL: in a 128-byte
    // buffer, a 200-byte line keeps 127.
    const std::size_t kept = std::min(line.size(), sizeof record.editorCommand - 1);
    std::memcpy(record.editorCommand, line.data(), kept);
    record.editorCommand[kept] = '\0';

    // State 0 means no editor has been started yet, so reloadQuestion stays silent.
    record.partEditState = 0;
    {
        ViewScope drawing(record);  // the caret is drawn on the data pane
        hideCaret(record);
    }
    // The dump's panes and bars give the window to the view; the dump's
    // next layout puts them back.
    for (WindowHandle child :
         {record.hwndVScroll, record.hwndHScroll, record.hwndAddressPane, record.hwndDataPane})
        platform::moveWindow(child, 0, 0, 0, 0, false);
    placeButtons(record);
    // 0 is the header view, which dropView turns back into 1.
    record.viewMode = 0;
    repaintFrameAndDocument(record.hwndDocument);
    return kHandled;
}

}  // namespace karven

namespace karven {

PartFileResult reloadPartFromFile(DocumentRecord& record, const std::string& path) {
    const PartEditDef* def = definitionOf(record);
    // Without a valid definition, nothing is read and EINVAL is returned with the path.
    if (!def) return {EINVAL, path};
    PartReload reload = planReload(documentBytes(record), record.caret, *def, path);
    // A failed plan is returned as it is, and the document stays unchanged.
    if (!reload.result) return reload.result;
    const auto count = static_cast<std::uint32_t>(reload.bytes.size());
    // One step of the document's journal: undo puts the block back.
    if (applyUndoableReplace(record, reload.offset, count, reload.bytes, record.caret) !=
        JournalResult::Done)
        return {EINVAL, path};
    return reload.result;
}

}  // namespace karven
