/*
 * Turns window, font-cell and file sizes into pane and scroll-bar boxes, and maps between byte
 * positions and the character grid of format.h: per-row paint plans, caret cells and rectangles,
 * mouse hits and edge scrolling. Columns count characters of the line text, mostly from the start
 * of the data part (after the 11-character address part); pixels are columns times cw and rows
 * times h. planRow takes its text from FormatDumpLine and lays coloured, marked and selected cells
 * over that text, so overlay column 3k falls on hex cell k.
 */
#include "view/geometry.h"

#include <algorithm>
#include <climits>

#include "view/format.h"

namespace karven {

namespace {

// The address part's width as an int column count; the horizontal scroll bar and the data pane
// both start this many cells from the left.
constexpr int kAddressColumns = static_cast<int>(kAddressPartWidth);

// Negative sizes, e.g. from a window smaller than its scroll bars, become 0.
Box box(int x, int y, int width, int height) {
    return {x, y, std::max(width, 0), std::max(height, 0)};
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes the two upper-case digits of a hex cell at `column` and `column` + 1, matching the hex
// cells of the line text.
void putHex(std::string& text, int column, std::uint8_t byte) {
    text[static_cast<std::size_t>(column)] = kHexDigits[byte >> 4];
    text[static_cast<std::size_t>(column) + 1] = kHexDigits[byte & 15];
}

// Saturates instead of wrapping, e.g. a row far outside the int range.
int clampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

LayoutResult computeLayout(const LayoutInput& in) {
    LayoutResult out;
    const int n = in.bytesPerLine;
    const int lineWidth = static_cast<int>(dumpLineLength(n)) * in.cw;
    const int sbw = in.vScrollWidth;
    const int W = in.width, H = in.height;
    out.firstColumn = in.firstColumn;
    // The whole line fits beside the vertical bar: no horizontal bar, and the view snaps back to
    // column 0.
    if (lineWidth <= W - sbw) {
        out.hScrollBarHeight = 0;
        out.vScroll = box(W - sbw, in.h, sbw, H - in.h);
        out.firstColumn = 0;
        out.hScrollMax = 0;
    } else {
        const int hb = in.hScrollHeight;
        out.hScrollBarHeight = hb;
        out.vScroll = box(W - sbw, in.h, sbw, H - hb - in.h);
        out.hScroll = box(kAddressColumns * in.cw, H - hb, W - sbw - kAddressColumns * in.cw, hb);
        // Columns still hidden, plus one. With cw 8, n 16 (616 pixels), W 500 and sbw 16: (616 +
        // 16 - 500) / 8 + 1 = 17.
        out.hScrollMax = in.cw > 0 ? (lineWidth + sbw - W) / in.cw + 1 : 0;
        if (out.firstColumn > out.hScrollMax) out.firstColumn = out.hScrollMax;
    }
    // One step per line start up to fileSize / n; a size that is a multiple of n also reaches the
    // empty line at the end.
    out.vScrollMax = n > 0 ? static_cast<std::int32_t>(in.fileSize / static_cast<unsigned>(n)) : 0;
    const int hb = out.hScrollBarHeight;
    out.addressPane = box(0, 0, W - sbw, H - hb);
    out.dataPane =
        box(kAddressColumns * in.cw, in.h, W - sbw - kAddressColumns * in.cw, H - hb - in.h);
    return out;
}

Box standardWindowSize(int bytesPerLine, int cw, int h, const FrameMetrics& frame) {
    const int width = static_cast<int>(dumpLineLength(bytesPerLine)) * cw +
                      2 * frame.sizeFrameWidth + frame.vScrollWidth;
    // Room for 17 rows of height h inside the frame and caption.
    const int height = 2 * frame.sizeFrameHeight + frame.captionHeight + 17 * h;
    return {0, 0, width, height};
}

int verticalScrollMax(std::int32_t vScrollMax, std::uint32_t fileSize) {
    // Above the scaling threshold the bar runs over a fixed range, whatever the line count.
    return usesScaledScroll(fileSize) ? kScaledScrollMax : vScrollMax;
}

int verticalThumb(std::int32_t topLine, std::uint32_t fileSize) {
    if (!usesScaledScroll(fileSize)) return topLine;
    // The thumb follows topLine as a share of fileSize, clamped to the bar's range;
    // topLineFromThumb maps it back.
    const double scaled = static_cast<double>(topLine) / fileSize * kScaledScrollFactor;
    return std::clamp(static_cast<int>(scaled), 0, kScaledScrollMax);
}

std::int32_t topLineFromThumb(int position, std::uint32_t fileSize) {
    if (!usesScaledScroll(fileSize)) return position;
    return static_cast<std::int32_t>(static_cast<double>(position) * fileSize *
                                     (1.0 / kScaledScrollFactor));
}

bool byteInk(std::uint8_t byte, const ByteColours& colours, Ink& ink) {
    // Checked in the order blue, red, green, so a byte set for several inks takes the first; an
    // unset colour (-1) never matches.
    if (colours.blue == byte) {
        ink = Ink::Blue;
    } else if (colours.red == byte) {
        ink = Ink::Red;
    } else if (colours.green == byte) {
        ink = Ink::Green;
    } else {
        return false;
    }
    return true;
}

RowPaint planRow(const RowInput& in) {
    RowPaint out;
    const int n = in.bytesPerLine;
    const std::uint32_t S = in.lineStart;
    // Formatted from the line start S with fileSize as the limit, so every byte of the line is
    // shown; a line at or past the end comes out blank.
    const std::string line = FormatDumpLine(in.data, S, in.fileSize, n, in.kanji, in.leadRuns);
    out.address = line.substr(0, kAddressPartWidth);
    out.data = line.substr(kAddressPartWidth);
    if (S >= in.fileSize) return out;

    // Columns of the line that hold bytes.
    const int filled = static_cast<int>(std::min<std::uint64_t>(n, in.fileSize - S));
    const auto byteAt = [&](int k) { return in.data[S + static_cast<std::uint32_t>(k)]; };

    // Marks that may fall on this line: from the first at or after S up to
    // the slot where the ascending list passes the line. The line's end is
    // counted in 64 bits: on the last line below 4 GiB it lies beyond 32.
    const std::uint64_t lineEnd = std::uint64_t{S} + static_cast<std::uint64_t>(n);
    // `first` is one past the index of the first mark at or after S (0: none). `last` is the entry
    // that stopped the scan, or the final index. With marks {5, 20, 40, -1}, S 16, n 16: first 2,
    // last 2, and only 20 matches, in cell 4.
    int first = 0;
    int last = static_cast<int>(in.marks.size()) - 1;
    for (std::size_t i = 0; i < in.marks.size(); ++i) {
        const auto mark = static_cast<std::uint32_t>(in.marks[i]);
        if (in.marks[i] == -1 || mark > lineEnd) {
            last = static_cast<int>(i);
            break;
        }
        if (first == 0 && mark >= S) first = static_cast<int>(i) + 1;
    }

    const ByteColours& c = in.colours;
    if (c.blue != -1 || c.red != -1 || c.green != -1) {
        Overlay colour[3] = {{Ink::Blue, {}}, {Ink::Red, {}}, {Ink::Green, {}}};
        bool used[3] = {};
        for (Overlay& o : colour) o.text.assign(3 * static_cast<std::size_t>(filled), ' ');
        for (int k = 0; k < filled; ++k) {
            Ink ink;
            if (!byteInk(byteAt(k), c, ink)) continue;
            // The Ink value picks the overlay slot, so the slots stay in the enum's order of Blue,
            // Red, Green.
            const int which = static_cast<int>(ink);
            putHex(colour[which].text, 3 * k, byteAt(k));
            used[which] = true;
        }
        // Only inks that hit a byte on this line get an overlay, each holding digits only in its
        // matching cells.
        for (int i = 0; i < 3; ++i)
            if (used[i]) out.overlays.push_back(std::move(colour[i]));
    }

    if (first != 0) {
        Overlay marked{Ink::Magenta, std::string(3 * static_cast<std::size_t>(n), ' ')};
        bool any = false;
        for (int k = 0; k < filled; ++k) {
            const std::uint32_t position = S + static_cast<std::uint32_t>(k);
            // Scans the marks kept from the scan above; -1 or a mark beyond the line cannot equal
            // a byte position here.
            for (int i = first - 1; i <= last; ++i) {
                if (static_cast<std::uint32_t>(in.marks[static_cast<std::size_t>(i)]) != position)
                    continue;
                putHex(marked.text, 3 * k, byteAt(k));
                any = true;
                break;
            }
        }
        if (any) out.overlays.push_back(std::move(marked));
    }

    if (in.hasSelection) {
        const std::uint32_t lo = std::min(in.anchor, in.caret);
        const std::uint32_t hi = std::max(in.anchor, in.caret);
        // Pane 2 is the character pane; any other pane selects by hex cell.
        const bool inHex = in.caretPane != 2;
        out.cellWidth = inHex ? 3 : 1;
        for (int k = 0; k < filled; ++k) {
            const std::uint32_t position = S + static_cast<std::uint32_t>(k);
            // The selection includes both anchor and caret.
            if (position < lo || position > hi) continue;
            out.selectedColumns.push_back(inHex ? 3 * k : 3 * n + k);
        }
    }
    return out;
}

CaretCell caretCell(std::uint32_t caret, std::int32_t topLine, int bytesPerLine, int caretPane,
                    std::int32_t firstColumn) {
    const long long n = bytesPerLine;
    const long long offset = static_cast<long long>(caret) - static_cast<long long>(topLine) * n;
    // Any caret above the top line gets a negative row.
    const long long row = offset >= 0 ? offset / n : offset / n - 1;
    const int col = static_cast<int>(caret % static_cast<std::uint32_t>(bytesPerLine));
    CaretCell cell;
    cell.row = clampToInt(row);
    const int hex = 3 * col - firstColumn;
    const int chr = 3 * bytesPerLine + col - firstColumn;
    switch (caretPane) {
        case 1:
            // Pane 1 puts the block on the second hex digit; pane 2 puts the block on the
            // character cell and the underline on the hex cell.
            cell = {cell.row, hex + 1, chr, true};
            break;
        case 2:
            cell = {cell.row, chr, hex, false};
            break;
        default:
            cell = {cell.row, hex, chr, true};
            break;
    }
    return cell;
}

CaretPlace locateCaretCell(const CaretCell& cell, int cw, int h, int paneWidth, int paneHeight) {
    // A hex cell is two characters wide, a character cell one; a cell cut off on the right counts
    // as hidden.
    const long long reach = static_cast<long long>(cell.block) + (cell.inHex ? 2 : 1);
    if (cell.block < 0 || reach * cw > paneWidth) return CaretPlace::HorizontallyHidden;
    if (cell.row < 0 || (static_cast<long long>(cell.row) + 1) * h > paneHeight)
        return CaretPlace::VerticallyHidden;
    return CaretPlace::Visible;
}

// Needs only the cell's start to lie within the pane, where locateCaretCell needs the whole cell.
bool caretDrawable(const CaretCell& cell, int cw, int h, int paneWidth, int paneHeight) {
    return cell.block >= 0 && cell.row >= 0 &&
           static_cast<long long>(cell.block) * cw <= paneWidth &&
           static_cast<long long>(cell.row) * h <= paneHeight;
}

CaretShape caretShape(const CaretCell& cell, int cw, int h) {
    const int top = cell.row * h;
    const int bottom = (cell.row + 1) * h;
    CaretShape shape;
    // The block spans the row shifted down one pixel and one pixel wider; the underline is the
    // row's bottom pixel line.
    shape.block = {cell.block * cw, top + 1, (cell.block + 1) * cw + 1, bottom + 1};
    shape.underline = {cell.underline * cw, bottom - 1, (cell.underline + 1) * cw + 1, bottom};
    return shape;
}

MouseHit hitTest(int x, int y, int cw, int h, std::int32_t firstColumn, std::int32_t topLine,
                 int bytesPerLine, std::uint32_t fileSize) {
    const long long n = bytesPerLine;
    const long long col = static_cast<long long>(x / cw) + firstColumn - kAddressColumns;
    long long row = y / h - 1;
    if (row < 0 && -row > topLine) row = -static_cast<long long>(topLine);
    long long caret = (static_cast<long long>(topLine) + row) * n;
    MouseHit hit;
    // With x 100, cw 8 and firstColumn 0, col is 12 - 11 = 1, byte 0 of the row; with y 40, h 16,
    // topLine 10 and n 16 that gives (10 + 1) * 16 = 176.
    if (col < 3 * n) {
        caret += col / 3;
        hit.caretPane = 0;
    } else {
        caret += col - 3 * n;
        hit.caretPane = 2;
    }
    const long long lastByte = static_cast<long long>(fileSize) - 1;
    // A point before the start or past the end lands on the last byte.
    if (caret < 0 || caret > lastByte) caret = lastByte;
    hit.caret = static_cast<std::uint32_t>(caret);
    return hit;
}

EdgeScroll edgeScroll(int x, int y, int cw, int dataPaneWidth, int dataPaneHeight) {
    const int left = kAddressColumns * cw;
    // Flags in the order left of, right of, above and below the data pane.
    return {x<left, x> left + dataPaneWidth, y<0, y> dataPaneHeight};
}

}  // namespace karven
