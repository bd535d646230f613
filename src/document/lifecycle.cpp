/*
 * Creates, opens, closes and releases document records in the shared documentTable.
 * handleOpenRequest claims a free slot and fills it in one of two ways. For an open command, it
 * takes either a name handed over while openPending is 1, which may carry a caret suffix, or a
 * name chosen in the file dialog, and then loads the file. For any other command, it starts an
 * empty untitled document. If another record in use already has the same name, the new record is
 * released and that other window's handle is returned instead. handleCreate builds the child
 * windows listed in kChildren under record.hwndDocument, so that handle must already be set,
 * either by handleOpenRequest or by handleBind. handleQueryClose and handleRelease end the
 * document's life: the first may save through saveDocument, the second frees the bytes and the
 * slot.
 */
#include "document/lifecycle.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/charclass.h"
#include "commands/report.h"
#include "core/document_bytes.h"
#include "core/document_file.h"
#include "core/messages.h"
#include "document/save.h"
#include "platform/gui.h"
#include "resources/menus.h"
#include "settings/settings.h"
#include "view/title.h"

namespace karven {

namespace {

// `digits` as a whole number in its base ("%li": decimal, hexadecimal after
// "0x", octal after a leading "0"). Out-of-range values saturate; the caret
// is clamped later anyway.
bool wholeNumber(std::string_view digits, long& value) {
    // strtol would skip leading blanks, so without this check "a.bin+ 12" would still yield a
    // caret. An empty suffix, as in "a.bin+", fails here as well.
    if (digits.empty() || digits.front() == ' ' || digits.front() == '\t') return false;
    const std::string text(digits);
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 0);
    // The number counts only when strtol used up every character: "a.bin+12x" stops at the x, so
    // the whole text stays the name.
    return end == text.c_str() + text.size();
}

// Any path that stat can describe counts, a directory included.
bool fileExists(const char* name) {
    struct stat info;
    return ::stat(name, &info) == 0;
}

}  // namespace

PendingName parsePendingName(std::string_view text) {
    // Starts as "whole text is the name, no caret", which is what every failed check below
    // returns.
    PendingName parsed{text};
    // Only the last component may carry the suffix: "+" and "[" in folder
    // names are part of the name.
    const std::size_t slash = text.rfind('/');
    // With no slash at all, the scan covers the whole text.
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t mark = std::string_view::npos;
    // The last mark in the component wins: in "a+b+7" the mark is the second "+", giving the name
    // "a+b" and caret 7.
    for (std::size_t i = start; i < text.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        // A lead byte makes the loop skip the byte after it, so a '+' or '[' value sitting in that
        // trail position is never taken for a mark.
        if (isLeadByte(byte)) {
            ++i;  // the second byte of a double-byte character is never a mark
        } else if (byte == '+' || byte == '[') {
            mark = i;
        }
    }
    long caret = 0;
    // A mark at the very start of the component, as in "dir/+5", would leave an empty file name,
    // so such text stays whole.
    if (mark == std::string_view::npos || mark == start ||
        !wholeNumber(text.substr(mark + 1), caret))
        return parsed;
    // A view into `text`, so `text` must outlive the returned PendingName.
    parsed.fileName = text.substr(0, mark);
    parsed.hasCaret = true;
    parsed.caret = caret;
    return parsed;
}

// Examples: -4 gives 0; 500 with size 300 gives 300, the end of the document; 120 gives 120. The
// cast to unsigned long is reached only for non-negative values.
std::uint32_t clampCaret(long requested, std::uint32_t size) {
    if (requested < 0) return 0;
    return static_cast<unsigned long>(requested) > size ? size
                                                        : static_cast<std::uint32_t>(requested);
}

namespace {

// Each style adds to the one before: bars are tab stops, and panes also clip their children.
constexpr std::uint32_t kButtonStyle = platform::kStyleChild | platform::kStyleVisible;
constexpr std::uint32_t kBarStyle = kButtonStyle | platform::kStyleTabStop;
constexpr std::uint32_t kPaneStyle = kBarStyle | platform::kStyleClipChildren;

// Child windows of a document window, in creation order.
struct ChildWindowParams {
    // A pointer to member, so the loop in handleCreate stores each new window in its own handle
    // field of the record.
    WindowHandle DocumentRecord::*field;
    std::string_view className;
    TextId caption;  // TextId::Count = no text
    std::uint32_t style;
    // The ids 100, 102 and 101 match the header view's editor, save-part and return controls; the
    // -5,-5 position is a starting place until placeButtons moves the buttons.
    int x, y, id;
};
// handleCreate walks this table in order, so the order of the rows is the creation order of the
// windows.
constexpr ChildWindowParams kChildren[] = {
    {&DocumentRecord::hwndAddressPane, "static", TextId::Count, kPaneStyle, 0, 0, 0},
    {&DocumentRecord::hwndDataPane, "static", TextId::Count, kPaneStyle, 0, 0, 0},
    {&DocumentRecord::hwndVScroll, "scrollbar", TextId::Count, kBarStyle | platform::kStyleVScroll,
     0, 0, 0},
    {&DocumentRecord::hwndHScroll, "scrollbar", TextId::Count, kBarStyle, 0, 0, 0},
    {&DocumentRecord::hwndEditorButton, "button", TextId::EditorButton, kBarStyle, -5, -5, 100},
    {&DocumentRecord::hwndSavePartButton, "button", TextId::SavePartButton, kButtonStyle, -5, -5,
     102},
    {&DocumentRecord::hwndReturnButton, "button", TextId::ReturnButton, kButtonStyle, -5, -5, 101},
};

// Running out of memory gets its own message without the name; every other failure names the file
// and the described error.
void reportLoadFailure(const char* name, const FileResult& result) {
    if (result.error == FileError::NoMemory) {
        report({TextId::LowerMemory, platform::BoxIcon::Warning, true, platform::BeepKind::Error});
    } else {
        report({TextId::CantReadFile, platform::BoxIcon::Warning, true, platform::BeepKind::Error},
               {name, describeFileError(result)});
    }
}

// Fills the record's name and caret for "open a file"; false when nothing is opened.
bool chooseFile(DocumentRecord& record, std::uint32_t lParam, long& caret, bool& fromName) {
    // The language is read once, so the dialog's texts all come in the same language.
    const int language = appSettings.language;
    // openPending == 1 means a name was handed over and no dialog is shown.
    fromName = openPending == 1;
    if (fromName) {
        PendingName pending = parsePendingName(pendingFileName);
        // A file whose whole name looks like one with a suffix is that file.
        if (pending.hasCaret && fileExists(pendingFileName)) pending = PendingName{pendingFileName};
        // setFileName refuses a name that does not fit the record; nothing is opened then.
        if (!setFileName(record, pending.fileName)) {
            report({TextId::NameTooLong}, {pending.fileName});
            return false;
        }
        // The suffix's number, or 0 when there was none; it is clamped after loading, once the
        // file size is known.
        caret = pending.caret;
        record.readOnly = 1;  // a document opened by name starts with editing disabled
        return true;
    }
    platform::FileDialogRequest request;
    request.owner = platform::mainWindow();
    request.title = text(TextId::SelectFilesTitle, language);
    request.filterDescription = text(TextId::AllFilesFilter, language);
    request.initialName.assign(1, '*');  // (assigning the literal trips a GCC 12 false warning)
    request.pathMustExist = true;
    request.fileMustExist = true;
    request.showReadOnlyBox = true;
    request.readOnlyLabel = text(TextId::ReadOnlyBox, language);
    auto chosen = platform::openFileDialog(request);
    if (!chosen) return false;
    if (!setFileName(record, chosen->name)) {
        report({TextId::NameTooLong}, {chosen->name});
        return false;
    }
    // The dialog's read-only box decides whether editing starts disabled.
    record.readOnly = chosen->readOnlyTicked ? 1 : 0;
    // For the dialog, the caret comes from the open request's lParam and is checked against the
    // file size after loading.
    caret = static_cast<long>(lParam);
    return true;
}

// The window of another open document with the record's name, or 0.
WindowHandle openWindowNamed(const DocumentRecord& record, int slot) {
    // Compares names byte for byte with strcmp, skipping the slot being filled and every slot not
    // in use.
    for (int other = 0; other < kMaxDocuments; ++other) {
        const DocumentRecord& open = documentTable[other];
        if (other == slot || open.inUse != 1) continue;
        if (std::strcmp(open.fileName, record.fileName) == 0) return open.hwndDocument;
    }
    return 0;
}

// The half-filled record is released (bytes freed, inUse 0), and the result carries the other
// window's handle in place of kHandled.
MessageResult activateInstead(DocumentRecord& record, WindowHandle open) {
    openPending = 0;
    handleRelease(record, 0, 0);
    platform::beep(platform::BeepKind::Simple);
    return static_cast<MessageResult>(open);
}

}  // namespace

MessageResult handleOpenRequest(WindowHandle client, std::uint32_t wParam, std::uint32_t lParam) {
    // findFreeSlot answers kMaxDocuments when every slot is taken.
    const int slot = findFreeSlot();
    if (slot == kMaxDocuments) {
        report({TextId::TooManyFiles, platform::BoxIcon::Warning, true, platform::BeepKind::Error});
        // Cleared here too, so a handed-over name is not used by a later request.
        openPending = 0;
        return kRefused;
    }
    DocumentRecord& record = documentTable[slot];
    // The command id is in the low 16 bits of wParam.
    if ((wParam & 0xFFFF) == CMD_FILE_OPEN) {
        long caret = 0;
        bool fromName = false;
        bool chosen = chooseFile(record, lParam, caret, fromName);
        // Cleared whether or not a name was obtained, so a cancelled or too-long name is not tried
        // again.
        openPending = 0;
        if (!chosen) return kRefused;
        // Found open before the file is read a second time.
        if (const WindowHandle open = openWindowNamed(record, slot))
            return activateInstead(record, open);
        FileResult loaded;
        {
            // The wait cursor lasts only as long as this block, that is, while the file is read.
            platform::WaitCursor wait;
            LoadDocumentFile(record, &loaded);
        }
        // On failure the slot was never marked in use, so it stays free for the next request.
        if (!loaded) {
            reportLoadFailure(record.fileName, loaded);
            return kRefused;
        }
        // A caret from a name is clamped, so "+500" on a 300-byte file lands at 300. A caret from
        // the dialog is kept only when it lies in 1..size-1: lParam 300 on that file gives 0.
        if (fromName) {
            record.caret = clampCaret(caret, record.fileSize);
        } else {
            // From the dialog only a caret inside the document is taken.
            record.caret = caret >= 1 && static_cast<unsigned long>(caret) < record.fileSize
                               ? static_cast<std::uint32_t>(caret)
                               : 0;
        }
    } else {
        // An untitled document has no file behind it, so its date, time and attributes are zeroed
        // and it has no bytes yet.
        setFileName(record, untitledName(appSettings.language));
        record.readOnly = 0;
        record.fileDate = 0;
        record.fileTime = 0;
        record.fileAttributes = 0;
        releaseBytes(record);  // the first insert makes the block
        record.caret = 0;
    }
    // Everything from here on applies to both loaded and untitled documents.
    record.hwndDocument = client;
    record.inUse = 1;
    record.viewMode = 1;
    record.hasSelection = 0;
    record.bytesPerLine = 16;
    // Every mark starts at -1.
    for (std::int32_t& mark : record.marks) mark = -1;

    // Checked again with the final name, which also covers the untitled branch: a second window
    // with the same untitled name gives way to the one that is open.
    if (const WindowHandle open = openWindowNamed(record, slot))
        return activateInstead(record, open);
    openPending = 0;
    return kHandled;
}

MessageResult handleCreate(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    // A new window starts unmodified, with the title rebuilt from the record and every scroll
    // position and maximum at 0.
    record.modified = 0;
    RebuildTitle(record);
    record.firstColumn = record.topLine = 0;
    record.shownFirstColumn = record.shownTopLine = 0;
    record.hScrollMax = record.vScrollMax = 0;
    record.caretPane = 0;
    for (const ChildWindowParams& child : kChildren) {
        platform::WindowParams params;
        params.className = child.className;
        std::string caption;
        // Rows whose caption is TextId::Count get an empty title.
        if (child.caption != TextId::Count) caption = text(child.caption, appSettings.language);
        params.title = caption;
        params.parent = record.hwndDocument;
        params.style = child.style;
        params.x = child.x;
        params.y = child.y;
        params.id = child.id;
        // The new window's handle lands in the record field that the row names.
        record.*child.field = platform::createWindow(params);
    }
    // The keyboard goes to the document window, not to any of the children just created.
    platform::setFocus(record.hwndDocument);
    return kHandled;
}

MessageResult handleQueryClose(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    // kHandled lets the close go ahead; an unmodified document closes without a question.
    if (record.modified == 0) return kHandled;
    platform::beep(platform::BeepKind::Question);
    platform::BoxRequest box;
    box.owner = record.hwndDocument;
    box.text = text(TextId::OverwriteQuestion, appSettings.language);
    box.caption = record.fileName;
    box.buttons = platform::BoxButtons::YesNoCancel;
    box.icon = platform::BoxIcon::Warning;
    // Yes closes only if the save succeeded, No closes without saving, and Cancel or any other
    // answer keeps the window open.
    switch (platform::messageBox(box)) {
        case platform::BoxAnswer::No:
            return kHandled;
        case platform::BoxAnswer::Yes:
            // Closing after a save that did not happen would lose the changes.
            return saveDocument(record) ? kHandled : kRefused;
        default:
            return kRefused;
    }
}

MessageResult handleRelease(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    // The bytes are freed and the slot is marked free for findFreeSlot.
    releaseBytes(record);
    record.inUse = 0;
    return kHandled;
}

MessageResult handleBind(DocumentRecord& record, std::uint32_t wParam, std::uint32_t) {
    // wParam carries the document's window handle.
    record.hwndDocument = wParam;
    return kHandled;
}

// wParam is the window that receives the focus; 0 means no window does, and then nothing is done.
MessageResult handleKillFocus(DocumentRecord& record, std::uint32_t wParam, std::uint32_t) {
    // The panes, scroll bars and buttons never keep the keyboard.
    if (wParam != 0 && platform::isChildOf(wParam, record.hwndDocument))
        platform::setFocus(record.hwndDocument);
    return kHandled;
}

}  // namespace karven
