// Geometry of the dump view as pure functions: where the panes and scroll
// bars of a document window go, the vertical scroll scale, what one row of
// the dump draws, where the caret lies and which byte a mouse position hits.
// Pixels and cells follow one grid: cell column c of a pane spans x from
// c * cw to (c + 1) * cw, row r spans y from r * h to (r + 1) * h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace karven {

class LeadRunCache;

// A child window's place: top-left corner and size, in the parent's client
// coordinates.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

// A rectangle of pixels, right and bottom excluded.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// ---- Layout of a document window ------------------------------------------

struct LayoutInput {
    int width = 0, height = 0;  // client area of the document window
    int bytesPerLine = 16;
    int cw = 0, h = 0;  // display font metrics
    int vScrollWidth = 0, hScrollHeight = 0;
    std::uint32_t fileSize = 0;
    std::int32_t firstColumn = 0;
};

struct LayoutResult {
    int hScrollBarHeight = 0;  // 0 when a whole line fits
    Box vScroll, hScroll, addressPane, dataPane;
    std::int32_t hScrollMax = 0;
    std::int32_t firstColumn = 0;  // clamped to hScrollMax
    std::int32_t vScrollMax = 0;   // index of the last line
};

// Sizes never go below 0, however small the window.
LayoutResult computeLayout(const LayoutInput& in);

struct FrameMetrics {
    int sizeFrameWidth = 0, sizeFrameHeight = 0, captionHeight = 0, vScrollWidth = 0;
};
// Outer size of a document window that shows whole lines and the header row
// with 16 lines below it.
Box standardWindowSize(int bytesPerLine, int cw, int h, const FrameMetrics& frame);

// ---- Vertical scroll scale ---------------------------------------------------

// From this size on, the vertical bar runs 0..kScaledScrollMax and positions
// are converted through kScaledScrollFactor (the scaled range times 16 bytes
// per line, whatever the bytes per line are).
inline constexpr std::uint32_t kScaledScrollFactor = 524272;
inline constexpr int kScaledScrollMax = 32767;

constexpr bool usesScaledScroll(std::uint32_t fileSize) {
    return fileSize >= kScaledScrollFactor;
}
// Largest position of the vertical bar.
int verticalScrollMax(std::int32_t vScrollMax, std::uint32_t fileSize);
// Thumb position of the vertical bar for a top line; kept inside the bar's
// range (on the scaled scale a top line near the end with fewer than 16
// bytes per line would otherwise lie beyond it).
int verticalThumb(std::int32_t topLine, std::uint32_t fileSize);
// Top line for a released thumb (not clamped: on the scaled scale with more
// than 16 bytes per line it may lie beyond the last line).
std::int32_t topLineFromThumb(int position, std::uint32_t fileSize);

// ---- One row of the dump -----------------------------------------------------

enum class Ink { Blue, Red, Green, Magenta };

// A text drawn transparently over the data part of a row: hexadecimal digits
// at data-pane column 3k for the byte in column k, spaces elsewhere.
struct Overlay {
    Ink ink;
    std::string text;
};

struct ByteColours {
    int blue = -1, red = -1, green = -1;  // -1 = not set
};

struct RowInput {
    std::span<const std::uint8_t> data;  // the whole document
    std::uint32_t fileSize = 0;
    std::uint32_t lineStart = 0;  // S: first position of the row's line
    int bytesPerLine = 16;
    bool kanji = false;
    ByteColours colours;
    std::span<const std::int32_t> marks;  // ascending, -1 = empty slots after the set ones
    bool hasSelection = false;
    std::uint32_t anchor = 0, caret = 0;
    int caretPane = 0;
    LeadRunCache* leadRuns = nullptr;  // the document's, when it has one
};

struct RowPaint {
    std::string address;            // 11 characters, for address-pane column 0
    std::string data;               // 4N + 2 characters, for data-pane column 0
    std::vector<Overlay> overlays;  // in drawing order: blue, red, green, magenta
    // Selected cells to invert: data-pane columns, each cellWidth columns wide.
    std::vector<int> selectedColumns;
    int cellWidth = 3;
};

// What the row whose line starts at lineStart draws, in drawing order.
RowPaint planRow(const RowInput& in);

// Ink of a byte under the colour settings (blue before red before green);
// false when it keeps the black text.
bool byteInk(std::uint8_t byte, const ByteColours& colours, Ink& ink);

// ---- Caret ---------------------------------------------------------------------

struct CaretCell {
    int row = 0;        // data-pane row; negative above the top line
    int block = 0;      // B: data-pane column of the block
    int underline = 0;  // U: data-pane column of the underline
    bool inHex = true;  // the block is in the hexadecimal column
};
CaretCell caretCell(std::uint32_t caret, std::int32_t topLine, int bytesPerLine, int caretPane,
                    std::int32_t firstColumn);

enum class CaretPlace { Visible, HorizontallyHidden, VerticallyHidden };
// The locator: whether the caret cell lies inside a data pane of that size.
CaretPlace locateCaretCell(const CaretCell& cell, int cw, int h, int paneWidth, int paneHeight);
// Whether the drawer draws at all (its test is looser than the locator's).
bool caretDrawable(const CaretCell& cell, int cw, int h, int paneWidth, int paneHeight);

// The two exclusive-or pieces of the caret in the data pane: the block over
// the caret's cell, from one pixel below the row's top down to the row's
// bottom, and the one-pixel underline at the row's last pixel line under the
// same byte in the other column; both include their right and bottom ends.
struct CaretShape {
    PixelRect block;
    PixelRect underline;
};
CaretShape caretShape(const CaretCell& cell, int cw, int h);

// ---- Mouse -----------------------------------------------------------------------

struct MouseHit {
    std::uint32_t caret = 0;
    int caretPane = 0;  // 0 = hexadecimal column, 2 = character column
};
// Byte under a document-window client position; fileSize must not be 0.
// The header row selects the line above the top line; a position left of
// the first byte or below the data selects the last byte.
MouseHit hitTest(int x, int y, int cw, int h, std::int32_t firstColumn, std::int32_t topLine,
                 int bytesPerLine, std::uint32_t fileSize);

// Scrolls that a drag at the window's edges asks for.
struct EdgeScroll {
    bool left = false, right = false, up = false, down = false;
    friend bool operator==(const EdgeScroll&, const EdgeScroll&) = default;
};
EdgeScroll edgeScroll(int x, int y, int cw, int dataPaneWidth, int dataPaneHeight);

}  // namespace karven
