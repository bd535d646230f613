// Runs the real karven binary with --print-pdf and reads its pages back
// with pdftotext.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "print/print_output.h"
#include "settings/settings.h"
#include "support/pdf_text.h"
#include "support/run_karven.h"
#include "support/temp_dir.h"
#include "view/format.h"

namespace karven {
namespace {

using test::quote;

// The font configuration library keeps caches for the life of the process;
// Qt wants a runtime directory of the user's.
test::ProcessResult runWithFonts(const test::TempDir& dir, const std::string& args) {
    // Writes a LeakSanitizer suppression line naming libfontconfig. print_suppressions=0 keeps the
    // suppression report off stderr, which several tests require to be empty.
    test::writeBytes(dir / "lsan.supp", {'l', 'e', 'a', 'k', ':', 'l', 'i', 'b', 'f', 'o', 'n', 't',
                                         'c', 'o', 'n', 'f', 'i', 'g', '\n'});
    return test::runKarven(
        dir, args,
        "XDG_RUNTIME_DIR=" + quote(dir.path()) +
            " LSAN_OPTIONS=print_suppressions=0:suppressions=" + quote(dir / "lsan.supp"));
}

// How many dump lines a page of the PDF device holds.
int pdfLinesPerPage(const test::TempDir& dir) {
    // Opens a separate probe device in the test folder, so the expected page capacity comes from
    // linesPerPage rather than from a number fixed in the test.
    std::string error;
    const auto device = platform::openPdfDevice(dir / "probe.pdf", "probe",
                                                {appSettings.displayFont.faceName, 10}, &error);
    EXPECT_TRUE(device) << error;
    // Returns 0 when the device fails to open, which the caller's ASSERT_GT then stops on.
    return device ? linesPerPage(printMetricsOf(*device)) : 0;
}

// Builds the expected hex cells of one line. For bytes 0A FF it gives "0A FF". The last blank is
// trimmed, so the prefix comparison does not depend on what follows the last cell.
std::string hexCells(const std::vector<std::uint8_t>& data, std::size_t from, std::size_t count) {
    std::string text;
    for (std::size_t i = from; i < from + count; ++i) {
        // Each cell holds 3 characters plus the terminator.
        char cell[4];
        std::snprintf(cell, sizeof cell, "%02X ", data[i]);
        text += cell;
    }
    return test::trimRight(text);
}

// Each page must hold a heading with the input path, the column header, then as many dump lines as
// fit, in order from offset 0.
TEST(CliPrintPdf, PagesCarryTheHeadingAndTheLinesThePlannerGivesThem) {
    struct Case {
        const char* name;
        std::size_t size;
        int width;
    } const cases[] = {
        {"16 bytes per line, last page partly filled", 16 * 150 + 5, 16},
        {"8 bytes per line, one page", 8 * 10, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const int perPage = pdfLinesPerPage(dir);
        ASSERT_GT(perPage, 1);
        const auto data = test::pattern(c.size, 3);
        test::writeBytes(dir / "in.bin", data);
        const auto run =
            runWithFonts(dir, "--print-pdf " + quote(dir / "in.bin") + " " +
                                  quote(dir / "out.pdf") + " --width " + std::to_string(c.width));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");

        const auto pages = test::pdfPages(dir, dir / "out.pdf");
        // Rounds up. For the first case, (2405+15)/16 = 151 lines: 150 full lines plus one of 5
        // bytes.
        const std::size_t lines = (c.size + c.width - 1) / c.width;
        ASSERT_EQ(pages.size(), (lines + perPage - 1) / perPage);
        std::size_t line = 0;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const auto& page = pages[p];
            // Every page is full except the last, which takes the remainder.
            const std::size_t expected = std::min<std::size_t>(perPage, lines - line);
            ASSERT_EQ(page.size(), 2 + expected);
            // Both sides are compared without trailing blanks.
            EXPECT_EQ(test::trimRight(page[0]), dir / "in.bin");
            EXPECT_EQ(test::trimRight(page[1]), test::trimRight(FormatColumnHeader(c.width)));
            for (std::size_t i = 0; i < expected; ++i, ++line) {
                const std::size_t start = line * c.width;
                char address[16];
                std::snprintf(address, sizeof address, "%08zX : ", start);
                // Only the last line is short: min(16, 2405-2400) = 5 bytes.
                const std::size_t count = std::min<std::size_t>(c.width, c.size - start);
                const std::string wanted = address + hexCells(data, start, count);
                // Only the address and hex cells are checked; the character column after them is
                // not.
                EXPECT_EQ(page[2 + i].substr(0, wanted.size()), wanted);
            }
        }
    }
}

TEST(CliPrintPdf, KanjiPairsAreShownAsCharacters) {
    test::TempDir dir;
    test::writeBytes(dir / "in.bin", {'A', 0x82, 0xA0, 'B'});
    // The empty flag adds nothing to the command, giving the same run without --kanji.
    for (const std::string flag : {"--kanji", ""}) {
        const auto run = runWithFonts(dir, "--print-pdf " + quote(dir / "in.bin") + " " +
                                               quote(dir / "out.pdf") + " " + flag);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto pages = test::pdfPages(dir, dir / "out.pdf");
        ASSERT_EQ(pages.size(), 1u);
        // A heading, the column header and one dump line for the 4 bytes.
        ASSERT_EQ(pages[0].size(), 3u);
        const bool shown = pages[0][2].find(
                               "A\xE3\x81\x82"  // A, HIRAGANA LETTER A
                               "B") != std::string::npos;
        // Only the --kanji run shows A, the character and B next to each other.
        EXPECT_EQ(shown, flag == "--kanji") << pages[0][2];
    }
}

// Exit 1 covers an empty input, a missing input or an unwritable output. Exit 2 covers a bad
// command line. In each case out.pdf must not exist afterwards.
TEST(CliPrintPdf, FailuresLeaveNoFile) {
    test::TempDir dir;
    test::writeBytes(dir / "empty", {});
    test::writeBytes(dir / "f", {'a', 'b', 'c'});
    test::writeBytes(dir / "old.pdf", {'o', 'l', 'd'});
    const std::string f = quote(dir / "f");
    struct Case {
        const char* name;
        std::string args;
        int exitCode;
        std::string errStart;
    } const cases[] = {
        {"empty file", "--print-pdf " + quote(dir / "empty") + " " + quote(dir / "out.pdf"), 1,
         "karven: " + (dir / "empty") + ": the file is empty, nothing to print\n"},
        {"missing file", "--print-pdf " + quote(dir / "nope") + " " + quote(dir / "out.pdf"), 1,
         "karven: " + (dir / "nope") + ": No such file or directory\n"},
        {"output in a missing folder", "--print-pdf " + f + " " + quote(dir / "no/out.pdf"), 1,
         "karven: " + (dir / "no/out.pdf") + ": "},
        {"no output name", "--print-pdf " + f, 2, "karven: --print-pdf needs FILE and OUT.pdf\n"},
        {"with --dump", "--dump " + f + " --print-pdf " + f + " " + quote(dir / "out.pdf"), 2,
         "karven: --dump and --print-pdf do not go together\n"},
        {"with --utf8", "--print-pdf " + f + " " + quote(dir / "out.pdf") + " --utf8", 2,
         "karven: --crlf and --utf8 go with --dump only\n"},
        {"width", "--print-pdf " + f + " " + quote(dir / "out.pdf") + " --width 65", 2,
         "karven: invalid width '65'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = runWithFonts(dir, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err.substr(0, c.errStart.size()), c.errStart);
        EXPECT_FALSE(test::exists(dir / "out.pdf"));
    }
    // A file that is already there is replaced only by a complete one.
    const auto failed =
        runWithFonts(dir, "--print-pdf " + quote(dir / "empty") + " " + quote(dir / "old.pdf"));
    // The failed run must leave the existing old.pdf exactly as it was.
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(test::readBytes(dir / "old.pdf"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

// The help text is checked for the --print-pdf synopsis.
TEST(CliPrintPdf, HelpDescribesIt) {
    test::TempDir dir;
    const auto run = runWithFonts(dir, "--help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("karven --print-pdf FILE OUT.pdf [--width N] [--kanji]"),
              std::string::npos);
}

}  // namespace
}  // namespace karven
