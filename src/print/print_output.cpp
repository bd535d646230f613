/*
 * Connects the planner's printDump to the window layer's print devices: a PDF file, or the printer
 * with the caller's hooks for the abort box. Each path opens a device titled by printJobTitle,
 * takes the page metrics from that device, runs printDump through a target that draws on it, then
 * calls finish.
 */
#include "print/print_output.h"

namespace karven {

PrintMetrics printMetricsOf(const platform::PrintDevice& device) {
    return {device.lineHeight(), device.pageHeight()};
}

PdfPrintResult printDumpToPdf(const PrintDocument& document, const std::string& path,
                              const platform::PrintFont& font) {
    PdfPrintResult result;
    // Checked before any device opens, so an empty range creates no file and written stays false.
    if (document.range.empty()) {
        result.error = "nothing to print";
        return result;
    }
    const std::unique_ptr<platform::PrintDevice> device =
        platform::openPdfDevice(path, printJobTitle(document.fileName), font, &result.error);
    // A failed open returns with whatever openPdfDevice put in result.error, and the outcome keeps
    // its zero defaults.
    if (!device) return result;
    DevicePrintTarget target(*device);
    result.outcome = printDump(document, printMetricsOf(*device), target);
    // The outcome is kept even when finish fails; only written and error tell the caller.
    result.written = device->finish();
    if (!result.written) result.error = "the file could not be written";
    return result;
}

namespace {

// The device's texts, with the caller's pump and abort.
class HookedTarget : public DevicePrintTarget {
  public:
    HookedTarget(platform::PrintDevice& device, const PrintHooks& hooks)
        : DevicePrintTarget(device), hooks_(hooks) {}
    // Any hook may be empty: a missing pump does nothing and a missing aborted hook never aborts.
    void pump() override {
        if (hooks_.pump) hooks_.pump();
    }
    bool aborted() override { return hooks_.aborted && hooks_.aborted(); }
    // The device ends the page before pageEnded runs, so the caller counts only pages already
    // ended.
    void endPage() override {
        DevicePrintTarget::endPage();
        if (hooks_.pageEnded) hooks_.pageEnded();
    }

  private:
    // Held by reference, so the hooks must outlive the target, as they do inside
    // printDumpToPrinter.
    const PrintHooks& hooks_;
};

}  // namespace

std::optional<PrintOutcome> printDumpToPrinter(const PrintDocument& document,
                                               platform::WindowHandle owner,
                                               const platform::PrintFont& font,
                                               const PrintHooks& hooks) {
    // An empty range returns before the device opens, so no set-up dialog shows.
    if (document.range.empty()) return std::nullopt;
    const std::unique_ptr<platform::PrintDevice> device =
        platform::openPrinterDevice(owner, printJobTitle(document.fileName), font);
    if (!device) return std::nullopt;
    HookedTarget target(*device, hooks);
    const PrintOutcome outcome = printDump(document, printMetricsOf(*device), target);
    // The result of finish is not looked at; the outcome is returned after an abort too.
    device->finish();
    return outcome;
}

}  // namespace karven
