#include "print/print_output.h"

namespace karven {

PrintMetrics printMetricsOf(const platform::PrintDevice& device) {
    return {device.lineHeight(), device.pageHeight()};
}

PdfPrintResult printDumpToPdf(const PrintDocument& document, const std::string& path,
                              const platform::PrintFont& font) {
    PdfPrintResult result;
    if (document.range.empty()) {
        result.error = "nothing to print";
        return result;
    }
    const std::unique_ptr<platform::PrintDevice> device =
        platform::openPdfDevice(path, printJobTitle(document.fileName), font, &result.error);
    if (!device) return result;
    DevicePrintTarget target(*device);
    result.outcome = printDump(document, printMetricsOf(*device), target);
    result.written = device->finish();
    if (!result.written) result.error = "the file could not be written";
    return result;
}

}  // namespace karven
