// Paged print devices: PDF files and the printer chosen at the set-up dialog.
#include "platform/printer.h"

#include <gtest/gtest.h>

#include "support/pdf_text.h"
#include "support/temp_dir.h"

namespace karven::platform {
namespace {

// Two pages: a name and a row of cells, then a row alone. The page ended
// last adds no blank page.
void drawTwoPages(PrintDevice& device) {
    EXPECT_GT(device.lineHeight(), 0);
    EXPECT_GT(device.pageHeight(), 10 * device.lineHeight());
    device.drawText(60, 50, "/home/u/f.bin");
    device.drawCells(50, 100, "00000000 : 41 42 AB");
    device.endPage();
    device.drawCells(50, 100, "00000010 : 43 C");
    device.endPage();
    EXPECT_TRUE(device.finish());
}

void expectTwoPages(const test::TempDir& dir, const std::string& pdf) {
    const auto pages = test::pdfPages(dir, pdf);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].size(), 2u);
    EXPECT_EQ(test::trimRight(pages[0][0]), "/home/u/f.bin");
    EXPECT_EQ(test::trimRight(pages[0][1]), "00000000 : 41 42 AB");
    ASSERT_EQ(pages[1].size(), 1u);
    EXPECT_EQ(test::trimRight(pages[1][0]), "00000010 : 43 C");
}

TEST(Printer, PdfFilePagesAndFailures) {
    test::TempDir dir;
    std::string error;
    auto device = openPdfDevice(dir / "out.pdf", "KARVEN - f.bin", {"", 10}, &error);
    ASSERT_TRUE(device) << error;
    drawTwoPages(*device);
    device.reset();
    expectTwoPages(dir, dir / "out.pdf");

    EXPECT_FALSE(openPdfDevice(dir / "no/out.pdf", "t", {"", 10}, &error));
    EXPECT_FALSE(error.empty());

    // A run given up before it finishes leaves no file behind.
    device = openPdfDevice(dir / "dropped.pdf", "t", {"", 10}, &error);
    ASSERT_TRUE(device);
    device->drawCells(50, 100, "x");
    device.reset();
    EXPECT_FALSE(test::exists(dir / "dropped.pdf"));
}

TEST(Printer, SetUpDialogChoosesThePrinterOrCancels) {
    test::TempDir dir;
    EXPECT_FALSE(openPrinterDevice(0, "t", {"", 10}));  // headless, nobody to answer

    setPrinterAnswerer([] { return std::nullopt; });
    EXPECT_FALSE(openPrinterDevice(0, "t", {"", 10}));

    setPrinterAnswerer([&] { return std::optional<std::string>(dir / "printer.pdf"); });
    auto device = openPrinterDevice(0, "KARVEN - f.bin", {"", 10});
    setPrinterAnswerer(nullptr);
    ASSERT_TRUE(device);
    drawTwoPages(*device);
    device.reset();
    expectTwoPages(dir, dir / "printer.pdf");
}

}  // namespace
}  // namespace karven::platform
