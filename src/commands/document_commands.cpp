/*
 * Handlers for find, jump, marks and comparison that work on the record of the window a command
 * came to. Each clears or hides what the command changes and, for find and compare, runs the scan
 * inside a Scan. It then sets the caret, writes it to the trace and posts a key-down with no key
 * so the view deals with the new caret. Failures go to report or to a captioned box owned by the
 * frame.
 */
#include "commands/document_commands.h"

#include <cstdio>
#include <span>
#include <vector>

#include "commands/compare.h"
#include "commands/jump.h"
#include "commands/report.h"
#include "core/messages.h"
#include "platform/gui.h"
#include "settings/settings.h"
#include "view/caret.h"

namespace karven {
namespace {

using platform::BeepKind;
using platform::BoxIcon;

std::span<const std::uint8_t> bytesOf(const DocumentRecord& record) {
    // When the block cannot be locked the span is empty, so a search or scan sees no bytes.
    const std::uint8_t* data = lockBlock(record.hData);
    if (data == nullptr) return {};
    return {data, record.fileSize};
}

void clearSelection(DocumentRecord& record) {
    // The full repaint is posted only when a selection was actually cleared.
    if (record.hasSelection == 0) return;
    record.hasSelection = 0;
    platform::postMessage(record.hwndDocument, MSG_REPAINT_ALL);
}

void postCaretCheckIfHidden(DocumentRecord& record) {
    // The key-down with no key is posted only when locateCaret finds the caret not visible.
    if (locateCaret(record) != CaretPlace::Visible)
        platform::postMessage(record.hwndDocument, platform::kMsgKeyDown, 0, 0);
}

// "caret NAME OFFSET PANE" in the trace: where a command left the caret.
void traceCaret(const DocumentRecord& record) {
    char place[32];
    // The offset is written in hexadecimal and the pane in decimal.
    std::snprintf(place, sizeof place, " %X %d", record.caret, record.caretPane);
    platform::trace("caret", std::string(record.name()) + place);
}

// A box with a caption, owned by the frame, after its beep.
platform::BoxAnswer askWithCaption(TextId text, TextId caption, BeepKind beep, BoxIcon icon,
                                   platform::BoxButtons buttons = platform::BoxButtons::Ok) {
    platform::beep(beep);
    platform::BoxRequest box;
    box.owner = platform::mainWindow();
    box.text = std::string(karven::text(text, appSettings.language));
    box.caption = std::string(karven::text(caption, appSettings.language));
    box.icon = icon;
    box.buttons = buttons;
    return platform::messageBox(box);
}

// The wait cursor over a scan, however it ends. Nothing of the window is
// drawn while the scan runs, so it is drawn again afterwards.
class Scan {
  public:
    explicit Scan(platform::WindowHandle window) : window_(window) {}
    // The destructor body runs before the members are destroyed, so the window is invalidated
    // while the wait cursor is still held.
    ~Scan() { platform::invalidate(window_); }
    Scan(const Scan&) = delete;
    Scan& operator=(const Scan&) = delete;

  private:
    platform::WaitCursor waiting_;
    platform::WindowHandle window_;
};

}  // namespace

std::int32_t SearchDocument(DocumentRecord& record, SearchDirection direction,
                            std::string_view findText, bool matchCase) {
    clearSelection(record);
    hideCaret(record);
    SearchResult result{};
    {
        const Scan scan(record.hwndDocument);
        result = searchBytes(bytesOf(record), record.caret, record.caretPane, findText, matchCase,
                             direction);
    }
    // The pane comes from the result in every outcome, not only when a match was found.
    record.caretPane = result.caretPane;
    switch (result.outcome) {
        case SearchOutcome::Found:
            record.caret = result.position;
            platform::postMessage(record.hwndDocument, platform::kMsgKeyDown, 0, 0);
            break;
        case SearchOutcome::NoText:
            report({TextId::NothingStrings, BoxIcon::Warning, true, BeepKind::Error});
            break;
        case SearchOutcome::AtEnd:
            report({TextId::AtTheLast, BoxIcon::Warning, true, BeepKind::Exclamation});
            break;
        case SearchOutcome::AtStart:
            report({TextId::AtTheTop, BoxIcon::Warning, true, BeepKind::Exclamation});
            break;
        case SearchOutcome::NotFound:
            // Not found gets a captioned box rather than a report.
            askWithCaption(TextId::CantFound, TextId::FindResultCaption, BeepKind::Exclamation,
                           BoxIcon::Warning);
            break;
    }
    traceCaret(record);
    return kHandled;
}

std::int32_t JumpToAddress(DocumentRecord& record, std::string_view jumpText) {
    clearSelection(record);
    hideCaret(record);
    // Pane 1 becomes pane 0 before the jump; any other pane is kept.
    if (record.caretPane == 1) record.caretPane = 0;
    record.caret = jumpTarget(parseJumpText(jumpText), record.caret, record.fileSize);
    traceCaret(record);
    postCaretCheckIfHidden(record);
    return kHandled;
}

std::int32_t ToggleMark(DocumentRecord& record) {
    hideCaret(record);
    // With too many marks the caret stays hidden and nothing is repainted.
    if (toggleMark(record.marks, record.caret) == MarkChange::TooMany) {
        report({TextId::TooManyMarks, BoxIcon::Warning, true, BeepKind::Error});
        return kHandled;
    }
    platform::postMessage(record.hwndDocument, MSG_REPAINT_ALL);
    return kHandled;
}

std::int32_t NextMark(DocumentRecord& record) {
    clearSelection(record);
    hideCaret(record);
    if (record.caretPane == 1) record.caretPane = 0;
    const std::optional<std::uint32_t> mark = nextMark(record.marks, record.caret, record.fileSize);
    if (!mark) {
        report({TextId::NothingMark, BoxIcon::Warning, true, BeepKind::Error});
        return kHandled;
    }
    record.caret = *mark;
    traceCaret(record);
    postCaretCheckIfHidden(record);
    return kHandled;
}

std::int32_t FindDifference(DocumentRecord& record, bool fromStart) {
    hideCaret(record);
    std::vector<DocumentRecord*> taking;
    std::vector<std::span<const std::uint8_t>> data;
    std::vector<std::uint32_t> sizes;
    std::size_t active = 0;
    for (DocumentRecord& other : documentTable) {
        if (other.inUse == 0) continue;
        // Documents are matched by window handle, and `active` is the record's index among the
        // ones taking part.
        if (other.hwndDocument == record.hwndDocument) active = taking.size();
        taking.push_back(&other);
        data.push_back(bytesOf(other));
        sizes.push_back(other.fileSize);
    }
    switch (checkComparison(sizes, record.caret)) {
        case CompareCheck::TooFew:
            report({TextId::AtLeastTwoFiles, BoxIcon::Warning, true, BeepKind::Error});
            return kHandled;
        case CompareCheck::PastShortest:
            report({TextId::CantCompare, BoxIcon::Warning, true, BeepKind::Exclamation});
            return kHandled;
        case CompareCheck::SizesDiffer:
            if (askWithCaption(TextId::MismatchFilesize, TextId::CompareCaption, BeepKind::Question,
                               BoxIcon::Question,
                               platform::BoxButtons::YesNo) != platform::BoxAnswer::Yes)
                return kHandled;
            break;
        case CompareCheck::Ready:
            break;
    }
    // `sizes` is not empty here, because fewer than two documents already returned TooFew.
    std::uint32_t shortest = sizes.front();
    for (std::uint32_t size : sizes) shortest = std::min(shortest, size);
    // Widening to 64 bits keeps caret + 1 from wrapping. When the shortest document is non-empty,
    // PastShortest has already ensured start < shortest. An empty shortest makes start >= end, so
    // the scan finds nothing.
    const std::uint64_t start = fromStart ? 0 : std::uint64_t{record.caret} + 1;
    std::optional<std::uint32_t> difference;
    {
        const Scan scan(record.hwndDocument);
        difference = firstDifference(data, active, start, shortest);
    }
    if (!difference) {
        askWithCaption(fromStart ? TextId::NoDifference : TextId::NoDifferenceAfterCaret,
                       TextId::CompareCaption, BeepKind::Exclamation, BoxIcon::None);
        return kHandled;
    }
    // Every document taking part gets the same offset. sendMessage handles each key-down before
    // the next document is moved.
    for (DocumentRecord* document : taking) {
        document->caret = *difference;
        traceCaret(*document);
        platform::sendMessage(document->hwndDocument, platform::kMsgKeyDown, 0, 0);
    }
    return kHandled;
}

}  // namespace karven
