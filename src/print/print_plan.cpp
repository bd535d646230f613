/*
 * Decides what a dump printout holds: the bytes from the selection, the lines per page from the
 * device metrics, and the drawing calls made on a PrintTarget. printDump asks linesPerPage once,
 * then walks the range one row at a time, opening each page with name and header and ending it
 * after perPage lines or at the end.
 */
#include "print/print_plan.h"

#include <algorithm>

#include "view/format.h"

namespace karven {

PrintRange printRange(std::uint32_t fileSize, std::uint32_t caret, std::uint32_t anchor,
                      bool hasSelection) {
    if (!hasSelection) return {0, fileSize};
    const std::uint32_t first = std::min(caret, anchor);
    // Widened so last + 1 cannot wrap. For example, caret 10, anchor 4 and fileSize 8 give [4, 8).
    const std::uint64_t last = std::max(caret, anchor);
    return {std::min(first, fileSize),
            static_cast<std::uint32_t>(std::min<std::uint64_t>(last + 1, fileSize))};
}

int linesPerPage(const PrintMetrics& metrics) {
    // Worked in 64 bits against overflow. With h = 40 and P = 1000: step 45, first 145, bottom
    // 950, and (950 - 145 + 44) / 45 = 18, since 145 + 17 * 45 = 910 still falls short of 950.
    const std::int64_t step = std::int64_t(metrics.lineHeight) + kPrintLineGap;
    const std::int64_t first = std::int64_t(metrics.lineHeight) + kPrintFirstLineGap;
    const std::int64_t bottom = std::int64_t(metrics.pageHeight) - kPrintBottomMargin;
    if (step <= 0 || first + step >= bottom) return 1;
    // Smallest n with first + n * step >= bottom.
    return static_cast<int>((bottom - first + step - 1) / step);
}

std::string printJobTitle(std::string_view fileName) {
    return "KARVEN - " + std::string(fileName);
}

PrintOutcome printDump(const PrintDocument& document, const PrintMetrics& metrics,
                       PrintTarget& target) {
    PrintOutcome outcome;
    const int n = document.bytesPerLine;
    const std::uint64_t end = std::min<std::uint64_t>(document.range.end, document.data.size());
    if (!isValidBytesPerLine(n) || document.range.start >= end) return outcome;

    const int perPage = linesPerPage(metrics);
    const std::string header = FormatColumnHeader(n);
    std::string line(dumpLineLength(n), ' ');
    const std::int64_t step = std::int64_t(metrics.lineHeight) + kPrintLineGap;
    int onPage = 0;
    std::int64_t y = 0;
    for (std::uint64_t position = document.range.start; position < end;) {
        target.pump();
        if (target.aborted()) {
            outcome.aborted = true;
            break;
        }
        if (onPage == 0) {
            target.drawName(kPrintNameX, kPrintNameY, document.fileName);
            target.drawCells(kPrintTextX, kPrintHeaderY, header);
            y = std::int64_t(metrics.lineHeight) + kPrintFirstLineGap;
        }
        FormatDumpLine(document.data, position, end, n, document.kanji, line.data());
        target.drawCells(kPrintTextX, static_cast<int>(y), line);
        ++outcome.lines;
        target.pump();
        y += step;
        if (++onPage == perPage) {
            target.endPage();
            ++outcome.pages;
            target.pump();
            onPage = 0;
        }
        // Moves to the next row start: with n = 16, a selection beginning at 5 prints 5..15, then
        // rows from 16.
        position = position - position % n + n;
    }
    // Ends the partly filled last page, after an abort as well; a page the loop just ended leaves
    // onPage at 0, so no empty page follows.
    if (onPage > 0) {
        target.endPage();
        ++outcome.pages;
    }
    return outcome;
}

}  // namespace karven
