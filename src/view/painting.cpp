/*
 * Answers the four repaint messages by drawing rows of the dump into the address and data panes.
 * Each request goes through repaint, which hides the caret and gives up unless the current view
 * has both panes, a positive cell size and a valid bytesPerLine. It then builds one RowPainter for
 * the pass. The painter takes the document bytes, the byte colours, the Kanji setting and the
 * slot's lead-run cache once. For each row it asks planRow what to draw, then draws the address,
 * the data text shifted by firstColumn, the coloured overlays and the inverted selection cells.
 * Only the full repaint records topLine and firstColumn as shown.
 */
#include "view/painting.h"

#include "platform/gui.h"

#include <algorithm>
#include <span>
#include <string>

#include "core/document_bytes.h"
#include "core/messages.h"
#include "platform/paint.h"
#include "settings/settings.h"
#include "view/caret.h"
#include "view/format.h"
#include "view/geometry.h"
#include "view/lead_runs.h"
#include "view/view_context.h"

namespace karven {

namespace {

using platform::Color;

// Indexed by the Ink value of an overlay, so the order must match that enum.
constexpr Color kInkColours[] = {
    {0, 0, 255},    // Ink::Blue
    {255, 0, 0},    // Ink::Red
    {0, 255, 0},    // Ink::Green
    {255, 0, 255},  // Ink::Magenta
};

// Drawing of rows for one repaint request.
class RowPainter {
  public:
    // Reads once everything that stays fixed for the pass, so every row of one request uses the
    // same bytes and settings.
    RowPainter(DocumentRecord& record, ViewContext& view) : record_(record), view_(view) {
        const std::span<const std::uint8_t> bytes = documentBytes(record);
        data_ = {bytes.data(), static_cast<std::uint32_t>(bytes.size())};
        colours_ = {appSettings.blueByte, appSettings.redByte, appSettings.greenByte};
        kanji_ = kanjiDisplay();
        // Window handles are never reused: a document newly in the slot has
        // another window, and the runs found in the one before are dropped;
        // so are they after any change of the bytes.
        leadRuns_ = &leadRunCache(record.slotIndex);
        // The owner key packs hwndDocument into the high 32 bits and hData into the low 32. The
        // change counter is passed separately, so an edit that keeps both handles still empties
        // the cache.
        leadRuns_->follow((std::uint64_t{record.hwndDocument} << 32) | record.hData,
                          record.generation);
    }

    // Rows from 0 to the first row that lies below the pane, both included.
    int lastRow() const { return view_.dataRect.height() / view_.h; }

    // The address part stays fixed while the column labels follow the horizontal scroll. The first
    // kAddressPartWidth characters are drawn at column 0; the rest of the text, from index
    // kAddressPartWidth + firstColumn on, is drawn from column kAddressPartWidth. from is capped
    // at the text length, so substr never throws when firstColumn runs past the end.
    void header() {
        const std::string text = FormatColumnHeader(record_.bytesPerLine);
        const std::size_t from =
            std::min(text.size(), kAddressPartWidth +
                                      static_cast<std::size_t>(std::max(record_.firstColumn, 0)));
        onBackground(*view_.addressPane, view_.addressRect, 0, 0,
                     std::string_view(text).substr(0, kAddressPartWidth), platform::kWhite,
                     platform::kGrey);
        onBackground(*view_.addressPane, view_.addressRect, static_cast<int>(kAddressPartWidth), 0,
                     std::string_view(text).substr(from), platform::kWhite, platform::kGrey);
    }

    void row(int r) {
        const int n = record_.bytesPerLine;
        RowInput in;
        in.data = data_;
        in.fileSize = static_cast<std::uint32_t>(data_.size());
        // Computed in 64 bits, because topLine + r times the line width can pass the 32-bit range
        // for large top lines.
        const long long start = (static_cast<long long>(record_.topLine) + r) * n;
        // Lines past the 32-bit range hold no data; they show blank.
        in.lineStart =
            start >= 0 && start <= 0xFFFFFFFFLL ? static_cast<std::uint32_t>(start) : 0xFFFFFFFFu;
        in.bytesPerLine = n;
        in.kanji = kanji_;
        in.colours = colours_;
        in.marks = record_.marks;
        in.hasSelection = record_.hasSelection == 1;
        in.anchor = record_.anchor;
        in.caret = record_.caret;
        in.caretPane = record_.caretPane;
        in.leadRuns = leadRuns_;
        const RowPaint paint = planRow(in);

        // A negative offset that moves cells scrolled off to the left to negative x.
        const int shift = -record_.firstColumn;
        // Row 0 of the address pane is the header, so data row r draws its address one row lower.
        // The data pane has no header and uses r.
        onBackground(*view_.addressPane, view_.addressRect, 0, r + 1, paint.address,
                     platform::kWhite, platform::kGrey);
        onBackground(*view_.dataPane, view_.dataRect, shift, r, paint.data, platform::kBlack,
                     platform::kWhite);
        // Overlays are drawn after the data text with no background, so only their glyphs change
        // colour.
        for (const Overlay& overlay : paint.overlays)
            transparent(*view_.dataPane, view_.dataRect, shift, r, overlay.text,
                        kInkColours[static_cast<int>(overlay.ink)]);
        const int cw = view_.cw, h = view_.h;
        // Each selected cell is inverted over cellWidth columns and one row height. This happens
        // after the text, so the inversion covers the drawn glyphs.
        for (int column : paint.selectedColumns)
            view_.dataPane->invertRect({(column + shift) * cw, r * h,
                                        (column + paint.cellWidth + shift) * cw, (r + 1) * h});
    }

  private:
    // A text whose top lies above the pane or below its bottom is not drawn.
    bool outside(const platform::Rect& pane, int row) const {
        // A row whose top equals the pane height is still drawn. With h 16 and a pane 100 high,
        // row 6 at y 96 is drawn and shows in part.
        const long long y = static_cast<long long>(row) * view_.h;
        return y < 0 || y > pane.height();
    }
    void onBackground(platform::Surface& surface, const platform::Rect& pane, int column, int row,
                      std::string_view text, Color ink, Color background) {
        if (outside(pane, row)) return;
        surface.drawCells(column * view_.cw, row * view_.h, text, view_.font, ink, background);
    }
    void transparent(platform::Surface& surface, const platform::Rect& pane, int column, int row,
                     std::string_view text, Color ink) {
        if (outside(pane, row)) return;
        surface.drawCells(column * view_.cw, row * view_.h, text, view_.font, ink, std::nullopt);
    }

    DocumentRecord& record_;
    ViewContext& view_;
    std::span<const std::uint8_t> data_;
    ByteColours colours_;
    bool kanji_ = false;
    LeadRunCache* leadRuns_ = nullptr;
};

// Hides the caret and draws rows first..last (clipped to the pane) and,
// when asked, the column header.
void repaint(DocumentRecord& record, int first, int last, bool withHeader) {
    // The caret is hidden before the checks, so it ends up hidden even when nothing is drawn.
    hideCaret(record);
    ViewContext* view = currentView();
    // A positive h is needed because lastRow divides by it.
    if (!view || view->cw <= 0 || view->h <= 0 || !view->dataPane || !view->addressPane ||
        !isValidBytesPerLine(record.bytesPerLine))
        return;
    RowPainter painter(record, *view);
    if (withHeader) painter.header();
    first = std::max(first, 0);
    // Callers pass INT32_MAX to mean "to the bottom", and lastRow clamps it. For example, a pane
    // 100 high with 16-pixel rows ends at row 6, the row shown in part.
    last = std::min(last, painter.lastRow());
    for (int r = first; r <= last; ++r) painter.row(r);
}

// The row travels as an unsigned wParam and is read back as signed, so 0xFFFFFFFF becomes -1,
// which repaint then raises to 0.
int rowOf(std::uint32_t wParam) {
    return static_cast<std::int32_t>(wParam);
}

}  // namespace

// After a full redraw the shown positions match topLine and firstColumn; the scroll handlers
// compare against these before asking for another full repaint.
platform::MessageResult handleRepaintAll(DocumentRecord& record, std::uint32_t, std::uint32_t) {
    repaint(record, 0, INT32_MAX, true);
    record.shownTopLine = record.topLine;
    record.shownFirstColumn = record.firstColumn;
    platform::trace("repaint-all", record.name());
    return kHandled;
}

platform::MessageResult handleRepaintRow(DocumentRecord& record, std::uint32_t wParam,
                                         std::uint32_t) {
    // Redraws one row only, without the header.
    repaint(record, rowOf(wParam), rowOf(wParam), false);
    return kHandled;
}

platform::MessageResult handleRepaintFromRow(DocumentRecord& record, std::uint32_t wParam,
                                             std::uint32_t) {
    repaint(record, rowOf(wParam), INT32_MAX, false);
    return kHandled;
}

platform::MessageResult handleRepaintToRow(DocumentRecord& record, std::uint32_t wParam,
                                           std::uint32_t) {
    repaint(record, 0, rowOf(wParam), false);
    return kHandled;
}

}  // namespace karven
