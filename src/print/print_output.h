// Printing the dump onto a device of the window layer: the planner's pages
// drawn by a platform::PrintDevice.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/printer.h"
#include "print/print_plan.h"

namespace karven {

// Draws the planner's texts on a device. pump() and aborted() do nothing
// here; an interactive run overrides them to serve the abort box.
class DevicePrintTarget : public PrintTarget {
  public:
    explicit DevicePrintTarget(platform::PrintDevice& device) : device_(device) {}
    void pump() override {}
    bool aborted() override { return false; }
    void drawName(int x, int y, std::string_view name) override { device_.drawText(x, y, name); }
    void drawCells(int x, int y, std::string_view cells) override {
        device_.drawCells(x, y, cells);
    }
    void endPage() override { device_.endPage(); }

  private:
    platform::PrintDevice& device_;
};

// The page metrics a device gives the planner.
PrintMetrics printMetricsOf(const platform::PrintDevice& device);

struct PdfPrintResult {
    bool written = false;  // false: `error` says why; no file was left behind
    std::string error;
    PrintOutcome outcome;
};

// Writes the pages of `document` to a PDF file at `path`. An empty range
// writes no file (there is no job to send) and is reported as such.
PdfPrintResult printDumpToPdf(const PrintDocument& document, const std::string& path,
                              const platform::PrintFont& font);

// What an interactive run needs from its caller: a turn for waiting work
// (the abort box) and whether the user has aborted.
struct PrintHooks {
    std::function<void()> pump;
    std::function<bool()> aborted;
    std::function<void()> pageEnded;  // after each page the device ended
};

// Prints `document` on the printer chosen at the set-up dialog (owned by
// `owner`); the job is titled "KARVEN - " and the file name. Nothing when
// the user cancels the dialog, and no dialog at all for an empty range (no
// job is sent). The pages begun before an abort are ended and stay in the job.
std::optional<PrintOutcome> printDumpToPrinter(const PrintDocument& document,
                                               platform::WindowHandle owner,
                                               const platform::PrintFont& font,
                                               const PrintHooks& hooks);

}  // namespace karven
