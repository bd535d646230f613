/*
 * Tests the print planning: the range chosen from the selection or the whole file, the number of
 * lines a page holds, and how printDump drives a PrintTarget through names, headers, dump lines
 * and page ends while polling for an abort. Recorder logs each draw call as an "x,y text" string
 * so a whole layout can be compared with a list. It also counts pumps, pages ended and dump lines,
 * and can report an abort once a set number of dump lines is drawn. Rows of cases cover the edge
 * values: empty or out-of-range input, a page too small for one line, and aborts at different
 * points.
 */
#include "print/print_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/format.h"

namespace karven {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Records what a printer would get, one entry per call; the abort box is
// "pressed" once the given number of dump lines has been drawn.
class Recorder : public PrintTarget {
  public:
    // -1 means the abort box is never pressed.
    explicit Recorder(int abortAfterLines = -1) : abortAfterLines_(abortAfterLines) {}
    void pump() override { ++pumps; }
    // With 0 the abort is reported before any line is drawn.
    bool aborted() override { return abortAfterLines_ >= 0 && dumpLines >= abortAfterLines_; }
    void drawName(int x, int y, std::string_view name) override {
        events.push_back(at(x, y) + "name " + std::string(name));
    }
    void drawCells(int x, int y, std::string_view cells) override {
        events.push_back(at(x, y) + std::string(cells));
        // Cells drawn at the header's y are the column header, so only the other rows count as
        // dump lines.
        if (y != kPrintHeaderY) ++dumpLines;
    }
    void endPage() override {
        events.push_back("end page");
        ++pagesEnded;
    }
    std::vector<std::string> events;
    int pagesEnded = 0;
    int pumps = 0;
    int dumpLines = 0;

  private:
    static std::string at(int x, int y) {
        return std::to_string(x) + "," + std::to_string(y) + " ";
    }
    int abortAfterLines_;
};

// Byte i is 0x40 + i, so 20 bytes read "@" to "S" in the text column.
Bytes counting(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(0x40 + i);
    return bytes;
}

std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

TEST(PrintPlan, RangeOfSelectionOrWholeFile) {
    struct Case {
        std::uint32_t size, caret, anchor;
        bool selection;
        std::uint32_t start, end;
    } const cases[] = {
        {0x40, 0x25, 0x13, true, 0x13, 0x26},
        {0x40, 0x13, 0x25, true, 0x13, 0x26},
        {0x40, 0x25, 0x13, false, 0, 0x40},
        {0x40, 0x40, 0x3E, true, 0x3E, 0x40},
        {0, 0, 0, false, 0, 0},
        {0xFFFFFFFF, 0xFFFFFFFF, 0, true, 0, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        const PrintRange range = printRange(c.size, c.caret, c.anchor, c.selection);
        EXPECT_EQ(range.start, c.start);
        EXPECT_EQ(range.end, c.end);
    }
}

TEST(PrintPlan, LinesPerPage) {
    struct Case {
        int h, page, lines;
    } const cases[] = {
        // first line at h + 105, each next h + 5 lower; the page ends once y >= P - 50
        {10, 10 + 105 + 3 * 15 + 50, 3},
        {10, 10 + 105 + 3 * 15 + 50 + 1, 4},
        {42, 3400, (3400 - 50 - 147 + 46) / 47},
        {10, 100, 1},  // too small for one line: one line per page all the same
        {10, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(linesPerPage({c.h, c.page}), c.lines) << c.h << " " << c.page;
    }
}

TEST(PrintPlan, EightBytesPerLineOnePage) {
    const Bytes data = counting(20);
    Recorder printer;
    const PrintOutcome outcome =
        printDump({"/d/f.bin", data, printRange(20, 0, 0, false), 8, false}, {10, 1000}, printer);
    // The name sits at 60,50 and the header at 50,100, then one line per 15 units from 115; the
    // short last line is padded so the text column keeps its place.
    const std::vector<std::string> expected = {
        "60,50 name /d/f.bin",
        "50,100 " + FormatColumnHeader(8),
        "50,115 00000000 : 40 41 42 43 44 45 46 47 @ABCDEFG  ",
        "50,130 00000008 : 48 49 4A 4B 4C 4D 4E 4F HIJKLMNO  ",
        "50,145 00000010 : 50 51 52 53             PQRS      ",
        "end page",
    };
    EXPECT_EQ(printer.events, expected);
    EXPECT_EQ(outcome.pages, 1);
    EXPECT_EQ(outcome.lines, 3u);
    EXPECT_FALSE(outcome.aborted);
}

TEST(PrintPlan, SelectionShowsOnlyItsBytesUnderTheLinesAddresses) {
    const Bytes data = counting(0x30);
    Recorder printer;
    printDump({"f", data, printRange(0x30, 0x25, 0x13, true), 16, false}, {10, 1000}, printer);
    ASSERT_EQ(printer.events.size(), 5u);
    // Bytes before the range keep their cells, blank: three skipped bytes give 9 blanks in the hex
    // and 3 in the text.
    EXPECT_EQ(printer.events[2], "50,115 00000010 : " + blanks(9) +
                                     "53 54 55 56 57 58 59 5A 5B 5C 5D 5E 5F " + blanks(3) +
                                     "STUVWXYZ[\\]^_  ");
    // After 0x25 the ten remaining cells are blank, 30 in the hex and 10 plus the usual 2 in the
    // text.
    EXPECT_EQ(printer.events[3],
              "50,130 00000020 : 60 61 62 63 64 65 " + blanks(30) + "`abcde" + blanks(12));
    EXPECT_EQ(printer.events[4], "end page");
}

TEST(PrintPlan, PagesBreakAndRepeatTheirHeading) {
    const Bytes data = counting(4 * 7);
    // Three lines a page: 7 lines give pages of 3, 3 and 1.
    const PrintMetrics metrics{10, 10 + 105 + 3 * 15 + 50};
    struct Case {
        const char* name;
        int abortAfterLines;
        int pages;
        std::uint64_t lines;
        bool aborted;
    } const cases[] = {
        {"whole document", -1, 3, 7, false},
        {"aborted on page 2: it is ended too", 4, 2, 4, true},
        {"aborted at the end of page 1", 3, 1, 3, true},
        {"aborted at once", 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder printer(c.abortAfterLines);
        const PrintOutcome outcome = printDump({"f", data, {0, 28}, 4, false}, metrics, printer);
        EXPECT_EQ(outcome.pages, c.pages);
        EXPECT_EQ(outcome.lines, c.lines);
        EXPECT_EQ(outcome.aborted, c.aborted);
        EXPECT_EQ(printer.pagesEnded, c.pages);
        if (!c.aborted) {
            const std::vector<std::string>& e = printer.events;
            // Per page a name and a header, then the 7 lines and 3 page ends.
            ASSERT_EQ(e.size(), 3 * 2 + 7 + 3u);
            EXPECT_EQ(e[4], "50,145 00000008 : 48 49 4A 4B HIJK  ");
            EXPECT_EQ(e[5], "end page");
            // Each new page repeats the name and header, and its first line is back at y 115.
            EXPECT_EQ(e[6], "60,50 name f");
            EXPECT_EQ(e[8], "50,115 0000000C : 4C 4D 4E 4F LMNO  ");
            EXPECT_EQ(e.back(), "end page");
        }
    }
}

TEST(PrintPlan, NothingToPrintSendsNothing) {
    const Bytes data = counting(8);
    struct Case {
        const char* name;
        std::span<const std::uint8_t> data;
        PrintRange range;
        int width;
    } const cases[] = {
        {"empty file", {}, {0, 0}, 16},
        {"empty range", data, {4, 4}, 16},
        {"range beyond the data", data, {8, 20}, 16},
        {"bad width", data, {0, 8}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder printer;
        const PrintOutcome outcome =
            printDump({"f", c.data, c.range, c.width, false}, {10, 1000}, printer);
        // Nothing is drawn and the target is not even pumped.
        EXPECT_TRUE(printer.events.empty());
        EXPECT_EQ(printer.pumps, 0);
        EXPECT_EQ(outcome.pages, 0);
    }
}

TEST(PrintPlan, TooSmallAPageHoldsOneLineEach) {
    const Bytes data = counting(12);
    Recorder printer;
    // Line height 40 puts the first line at 145 on a page of 60; the plan still puts one line on
    // each page, so 12 bytes of 4 make 3 pages of four events each.
    const PrintOutcome outcome = printDump({"f", data, {0, 12}, 4, false}, {40, 60}, printer);
    EXPECT_EQ(outcome.pages, 3);
    EXPECT_EQ(printer.events[2], "50,145 00000000 : 40 41 42 43 @ABC  ");
    EXPECT_EQ(printer.events[3], "end page");
    EXPECT_EQ(printer.events[6], "50,145 00000004 : 44 45 46 47 DEFG  ");
}

TEST(PrintPlan, JobTitle) {
    EXPECT_EQ(printJobTitle("/home/u/a.bin"), "KARVEN - /home/u/a.bin");
}

}  // namespace
}  // namespace karven
