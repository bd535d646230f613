// Rules of moving through the dump that need no window: where a key puts the
// caret and what it asks to scroll, the Ctrl-letter table, where a scroll
// request takes the view, which rows a line scroll uncovers, and the texts of
// the file information bar.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace karven {

// ---- Keys -------------------------------------------------------------------

// A scroll that a key asks for; the handler posts it to its own window.
enum class ScrollStep { None, LineUp, LineDown, PageUp, PageDown, ColumnLeft, ColumnRight };

struct KeyMove {
    bool isMovementKey = false;  // one of Page Up, Page Down, End, Home and the arrows
    std::uint32_t caret = 0;     // the caret after the key
    ScrollStep scroll = ScrollStep::None;
    bool caretCheck = false;  // End and Home post the caret check
    // For the arrows that move the caret (not Ctrl+Left, Ctrl+Right): the
    // direction of a one-line scroll that follows a caret leaving the view.
    ScrollStep follow = ScrollStep::None;
};

// The movement table. `control` is Ctrl held while the remap flag is 0.
// Keys that are not movement keys come back with isMovementKey false and the
// caret unchanged; so does every key when fileSize is 0.
KeyMove moveByKey(std::uint16_t key, bool control, std::uint32_t caret, std::uint32_t fileSize,
                  int bytesPerLine);

// The key Ctrl with `key` produces, or 0 when the letter is not in the table.
std::uint16_t ctrlLetterKey(std::uint16_t key);

// ---- Scroll requests ----------------------------------------------------------

// A page is 16 lines whatever the window's height.
inline constexpr std::int32_t kPageLines = 16;

enum class ScrollKind { None, Line, Full };
struct ScrollMove {
    std::int32_t position = 0;  // the new topLine or firstColumn
    // Line: moved by one line, the picture follows; Full: the view is redrawn
    // when the position differs from the one shown; None: nothing to do.
    ScrollKind kind = ScrollKind::None;
};

// `request` is a kScroll* code; `thumb` the thumb position of a release.
ScrollMove verticalScroll(std::uint32_t request, int thumb, std::int32_t topLine,
                          std::int32_t vScrollMax, std::uint32_t fileSize);
ScrollMove horizontalScroll(std::uint32_t request, int thumb, std::int32_t firstColumn,
                            std::int32_t hScrollMax);

// Data rows covered by the part of the address pane that a line scroll
// uncovered (top and bottom in address-pane pixels, bottom excluded; data
// row r lies at y = (r + 1) * h there). last < first when nothing is covered.
struct RowSpan {
    int first = 0, last = -1;
};
RowSpan uncoveredRows(int top, int bottom, int h);

// ---- File information bar -------------------------------------------------------

// The boxes of the bar in the order its frame lays them out: the first row,
// then the detail row.
enum class StatusBox { Length, Modified, Disabled, Mode, Path, DateTime, Attributes };

struct StatusFacts {
    std::uint32_t fileSize = 0;
    bool modified = false;
    bool readOnly = false;
    bool insert = false;
    std::string_view fileName;
    std::uint16_t fileDate = 0;  // DOS date
    std::uint16_t fileTime = 0;  // DOS time
    std::uint32_t fileAttributes = 0;
};

struct StatusText {
    StatusBox box;
    std::string cells;  // code page 932 bytes, one cell each
};

// Turns a UTF-8 text into code page 932 cells.
using CellEncoder = std::function<std::string(std::string_view utf8)>;

inline constexpr std::size_t kStatusPathBytes = 60;
inline constexpr std::size_t kStatusDateChars = 17;

// The texts the bar shows, in drawing order; texts whose condition does not
// hold are left out. The path is cut after its first 60 cells (bytes of the
// encoded name), the date after 17.
std::vector<StatusText> statusTexts(const StatusFacts& facts, int language, bool detail,
                                    const CellEncoder& encode);

// "yy/mm/dd hh:mm:ss" from a DOS date and time; the year as two digits.
std::string formatFileDateTime(std::uint16_t date, std::uint16_t time);
// Four cells: "A", "H", "R", "S" for archive, hidden, read-only and system,
// each a space when its bit is clear.
std::string formatAttributes(std::uint32_t attributes);

}  // namespace karven
