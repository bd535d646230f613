// Printing the dump: which bytes, which lines on which page, and where each
// text stands, in the device units (dots) of the printer. The planner only
// decides; a PrintTarget draws, ends pages and tells whether the user
// aborted, so the same pages go to a printer, a PDF file or a test.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace karven {

// Bytes [start, end) of the document are printed.
struct PrintRange {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    bool empty() const { return end <= start; }
};

// The selection from the smaller to the larger of caret and anchor, both
// included, when there is one; otherwise the whole file. Never past the end
// (the caret may stand at the append position).
PrintRange printRange(std::uint32_t fileSize, std::uint32_t caret, std::uint32_t anchor,
                      bool hasSelection);

// What the printer's device and font give, in dots.
struct PrintMetrics {
    int lineHeight = 0;  // h: the font's character height
    int pageHeight = 0;  // P: the printable height
};

// Where the texts of a page stand, in dots.
inline constexpr int kPrintNameX = 60;
inline constexpr int kPrintNameY = 50;
inline constexpr int kPrintTextX = 50;
inline constexpr int kPrintHeaderY = 100;
inline constexpr int kPrintFirstLineGap = 105;  // first dump line at h + this
inline constexpr int kPrintLineGap = 5;         // between dump lines
inline constexpr int kPrintBottomMargin = 50;   // a page ends when y reaches P - this

// How many dump lines a page holds: the smallest count, at least 1, that
// takes the next line's position to P - 50 or beyond.
int linesPerPage(const PrintMetrics& metrics);

// The print job's title: "KARVEN - " and the file name.
std::string printJobTitle(std::string_view fileName);

struct PrintDocument {
    std::string_view fileName;  // printed at the top of every page
    std::span<const std::uint8_t> data;
    PrintRange range;
    int bytesPerLine = 16;
    bool kanji = false;
};

class PrintTarget {
  public:
    virtual ~PrintTarget() = default;
    // Gives waiting work (such as the abort box) a turn.
    virtual void pump() = 0;
    // Whether the user asked to stop; asked once per line.
    virtual bool aborted() = 0;
    // The file name line: UTF-8 (or whatever the name's bytes are).
    virtual void drawName(int x, int y, std::string_view name) = 0;
    // A column header or dump line: code page 932 cells of the dump grid.
    virtual void drawCells(int x, int y, std::string_view cells) = 0;
    virtual void endPage() = 0;
};

struct PrintOutcome {
    int pages = 0;            // pages ended
    std::uint64_t lines = 0;  // dump lines drawn
    bool aborted = false;
};

// Prints the range line by line: each page starts with the file name and
// the column header, a line starts at a multiple of bytesPerLine (the first
// and last lines of a selection show only the selected bytes), and a page
// ends as soon as the next line would stand at P - 50 or below. The abort
// is looked at before every line; the pages begun stay and are ended. An
// empty range or a width outside 4..64 draws nothing and ends no page.
PrintOutcome printDump(const PrintDocument& document, const PrintMetrics& metrics,
                       PrintTarget& target);

}  // namespace karven
