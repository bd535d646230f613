// Paged output for printing the dump: a device that draws the texts of a
// page at positions in its own units (dots) and ends pages. The planner
// (print/print_plan.h) decides what goes where; this layer only draws.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace karven::platform {

// The font of printed pages: a face (a missing or proportional one falls
// back like the display font) at a size in points.
struct PrintFont {
    std::string faceName;
    int pointSize = 10;
};

class PrintDevice {
  public:
    virtual ~PrintDevice() = default;
    virtual int lineHeight() const = 0;  // the font's character height, dots
    virtual int pageHeight() const = 0;  // the printable height, dots
    // A line of ordinary text (UTF-8) with (x, y) its top-left corner.
    virtual void drawText(int x, int y, std::string_view utf8) = 0;
    // Code page 932 cells on the dump's grid, as on the screen.
    virtual void drawCells(int x, int y, std::string_view cells) = 0;
    // Ends the current page; the next text starts a new one.
    virtual void endPage() = 0;
    // Ends the job; false when the output could not be written whole.
    virtual bool finish() = 0;
};

// Dots per inch of PDF output.
inline constexpr int kPdfResolution = 300;

// A PDF file at `path` with A4 pages and a 10 mm border, the job title as the document title.
// Nothing (and `error` set) when the file cannot be made. Works without a
// display: a session is made for it when the program has none.
std::unique_ptr<PrintDevice> openPdfDevice(const std::string& path, std::string_view title,
                                           const PrintFont& font, std::string* error);

// The print set-up dialog (owned by `owner`, without page ranges or print
// to file), then a device for the job titled `title` on the printer chosen,
// in its own resolution. Nothing when the user cancels, and nothing without
// a screen when no answerer is set.
std::unique_ptr<PrintDevice> openPrinterDevice(WindowHandle owner, std::string_view title,
                                               const PrintFont& font);

// Test seam: while set, the answerer stands for the user at the set-up
// dialog and names the PDF file the chosen printer writes, or nothing for
// Cancel.
using PrinterAnswerer = std::function<std::optional<std::string>()>;
void setPrinterAnswerer(PrinterAnswerer answerer);

}  // namespace karven::platform
