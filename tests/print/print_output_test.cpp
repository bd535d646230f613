// The dump printed on the printer chosen at the set-up dialog, through its
// test seam (the printer writes a PDF file).
#include "print/print_output.h"

#include <gtest/gtest.h>

#include "support/pdf_text.h"
#include "support/temp_dir.h"

namespace karven {
namespace {

TEST(PrintToPrinter, PagesAbortAndCancel) {
    test::TempDir dir;
    const auto data = test::pattern(16 * 200);
    const PrintDocument document{"/d/f.bin", data, {0, 16 * 200}, 16, false};
    platform::setPrinterAnswerer([&] { return std::optional<std::string>(dir / "job.pdf"); });

    auto outcome = printDumpToPrinter(document, 0, {"", 10}, {});
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->aborted);
    EXPECT_EQ(outcome->lines, 200u);
    const auto pages = test::pdfPages(dir, dir / "job.pdf");
    ASSERT_GT(pages.size(), 2u);
    const int perPage = static_cast<int>(pages[0].size()) - 2;  // below the name and header

    // Aborted once page 2 has its first line: both pages are in the job.
    int drawn = 0;
    outcome = printDumpToPrinter(document, 0, {"", 10},
                                 {[] {}, [&] { return drawn++ == perPage + 1; }, {}});
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->aborted);
    EXPECT_EQ(outcome->pages, 2);
    const auto aborted = test::pdfPages(dir, dir / "job.pdf");
    ASSERT_EQ(aborted.size(), 2u);
    EXPECT_EQ(aborted[1].size(), 3u);  // name, header and one line

    platform::setPrinterAnswerer([] { return std::nullopt; });
    EXPECT_FALSE(printDumpToPrinter(document, 0, {"", 10}, {}));
    platform::setPrinterAnswerer([] {
        ADD_FAILURE() << "no dialog for an empty range";
        return std::nullopt;
    });
    EXPECT_FALSE(printDumpToPrinter({"f", data, {5, 5}, 16, false}, 0, {"", 10}, {}));
    platform::setPrinterAnswerer(nullptr);
}

}  // namespace
}  // namespace karven
