// Runs the real karven binary with --dump and friends.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_karven.h"
#include "support/temp_dir.h"

namespace karven {
namespace {

using test::ProcessResult;
using test::quote;
using test::runKarven;

// The column header for 16 bytes per line. It is 11 chars of address title, 16 cells of 3, 16
// digits, 3 blanks and a newline, 79 bytes in all. Every dump starts with it, even an empty file.
const std::string kHeader16 =
    " ADDRESS : +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F 0123456789ABCDEF   \n";

// Keeps embedded NULs, because the string is built with an explicit length.
std::vector<std::uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Padding for a short last line. Each missing hex cell is 3 blanks, so 12 missing cells need 36.
// Each missing character is 1 blank, and the 3 trailing blanks are added, so 12 missing need 15.
std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

// The content is written to a file, the options follow "--dump FILE", and the expected text is the
// whole of stdout.
struct DumpCase {
    const char* name;
    std::string content;
    std::string options;
    std::string expected;
};

// In the kanji cases the pair 82 A0 spans offsets 15 and 16. With --kanji, line one shows the pair
// in two cells followed by two blanks (17+2 = 19 columns, as 16+3), and line two shows a blank for
// the trail byte already used. Without it, 82 prints as "." and A0 is shown on line two.
TEST(CliDump, ExactOutput) {
    const std::string letters = "ABCDEFGHIJKLMNO\x82\xA0XYZ";
    const DumpCase cases[] = {
        {"mz header", std::string("MZ\x90\x00\x03\x00\x00\x00\x04\x00\x00\x00\xFF\xFF\x00\x00", 16),
         "",
         kHeader16 + "00000000 : 4D 5A 90 00 03 00 00 00 04 00 00 00 FF FF 00 00 "
                     "MZ..........\xFF\xFF..   \n"},
        {"empty file", "", "", kHeader16},
        {"size a multiple of the width", std::string(32, 'a'), "",
         kHeader16 +
             "00000000 : 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 aaaaaaaaaaaaaaaa   \n" +
             "00000010 : 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 aaaaaaaaaaaaaaaa   \n"},
        {"last line of 36 bytes", std::string(36, '0'), "--width 16",
         kHeader16 +
             "00000000 : 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 0000000000000000   \n" +
             "00000010 : 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 0000000000000000   \n" +
             "00000020 : 30 30 30 30 " + blanks(36) + "0000" + blanks(15) + "\n"},
        {"kanji pair across lines", letters, "--kanji",
         kHeader16 +
             "00000000 : 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 82 ABCDEFGHIJKLMNO\x82\xA0  "
             "\n" +
             "00000010 : A0 58 59 5A " + blanks(36) + " XYZ" + blanks(15) + "\n"},
        {"kanji off", letters, "",
         kHeader16 +
             "00000000 : 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 82 ABCDEFGHIJKLMNO.   \n" +
             "00000010 : A0 58 59 5A " + blanks(36) + "\xA0XYZ" + blanks(15) + "\n"},
        {"utf8 terminal text", letters, "--kanji --utf8",
         kHeader16 +
             "00000000 : 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 82 "
             "ABCDEFGHIJKLMNO\xE3\x81\x82  \n" +
             "00000010 : A0 58 59 5A " + blanks(36) + " XYZ" + blanks(15) + "\n"},
        {"utf8 without kanji", "\xB1\x82\xA0\x5C\x7E\x7F", "--utf8 --width=4",
         " ADDRESS : +0 +1 +2 +3 0123   \n"
         "00000000 : B1 82 A0 5C \xEF\xBD\xB1..\\   \n"
         "00000004 : 7E 7F       ~.     \n"},
        {"width 4 with crlf, options before --dump", "ABCDE", "--crlf --width 4",
         " ADDRESS : +0 +1 +2 +3 0123   \r\n"
         "00000000 : 41 42 43 44 ABCD   \r\n"
         "00000004 : 45          E      \r\n"},
    };
    // Each case gets its own folder, so no case sees another's input file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::writeBytes(dir / "in.bin", bytes(c.content));
        // Exit 0 and an empty stderr are required along with the exact stdout.
        const ProcessResult run =
            runKarven(dir, "--dump " + quote(dir / "in.bin") + " " + c.options);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, c.expected);
        EXPECT_EQ(run.err, "");
    }
}

// 3*1024*1024+5 bytes gives 196608 full lines plus one of 5 bytes. A short line is padded, so
// every line, header included, is 79 bytes.
TEST(CliDump, LargeFileStreamsEveryLine) {
    test::TempDir dir;
    const auto data = test::pattern(3 * 1024 * 1024 + 5, 9);
    test::writeBytes(dir / "big.bin", data);
    const ProcessResult run = runKarven(dir, "--dump " + quote(dir / "big.bin"));
    EXPECT_EQ(run.exitCode, 0);
    // The "+1" counts the partial last line. It holds only because the size is not a multiple of
    // 16.
    const std::size_t lines = data.size() / 16 + 1;
    EXPECT_EQ(run.out.size(), kHeader16.size() + lines * 79);
    // The last line starts at 3*1024*1024 = 0x300000.
    EXPECT_EQ(run.out.substr(run.out.size() - 79, 11), "00300000 : ");
}

// Only the start of stderr is compared, so the usage text after a message may vary.
struct ErrorCase {
    const char* name;
    std::string args;
    int exitCode;
    std::string errStart;
};

// Exit 1 is a problem with the file and exit 2 a problem with the command line. stdout stays empty
// in every case. Widths 3 and 65 fail here, while 4 and 16 pass in ExactOutput. Both the "--width
// N" and "--width=N" forms are checked.
TEST(CliDump, Errors) {
    test::TempDir dir;
    test::writeBytes(dir / "f", bytes("abc"));
    const std::string f = quote(dir / "f");
    const std::string usage = "Usage: karven --dump FILE";
    const ErrorCase cases[] = {
        {"missing file", "--dump " + quote(dir / "nope"), 1,
         "karven: " + (dir / "nope") + ": No such file or directory\n"},
        {"directory", "--dump " + quote(dir.path()), 1,
         "karven: " + dir.path() + ": Is a directory\n"},
        {"no file", "--dump", 2, "karven: --dump needs a FILE\n" + usage},
        {"options without --dump", "--kanji", 2, "karven: missing --dump FILE\n" + usage},
        {"width too small", "--dump " + f + " --width 3", 2, "karven: invalid width '3'"},
        {"width too large", "--dump " + f + " --width=65", 2, "karven: invalid width '65'"},
        {"width not a number", "--dump " + f + " --width 1x", 2, "karven: invalid width '1x'"},
        {"width empty", "--dump " + f + " --width=", 2, "karven: invalid width ''"},
        {"width missing", "--dump " + f + " --width", 2, "karven: --width needs a number"},
        {"unknown option", "--dump " + f + " --bogus", 2,
         "karven: unknown option '--bogus'\n" + usage},
        {"second file", "--dump " + f + " " + f, 2, "karven: unexpected argument"},
        {"two dumps", "--dump " + f + " --dump " + f, 2, "karven: --dump given twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult run = runKarven(dir, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.substr(0, c.errStart.size()), c.errStart);
    }
}

// Only fixed pieces of the help text are checked, not the whole of it.
TEST(CliDump, HelpAndVersion) {
    test::TempDir dir;
    ProcessResult run = runKarven(dir, "--help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.substr(0, 24), "Usage: karven [--] [FILE");
    EXPECT_NE(run.out.find("(one file;"), std::string::npos);
    EXPECT_NE(run.out.find("--width N"), std::string::npos);
    EXPECT_EQ(run.err, "");
    run = runKarven(dir, "--version");
    EXPECT_EQ(run.exitCode, 0);
    // KARVEN_VERSION comes from the build, so the test follows whatever version is built.
    EXPECT_EQ(run.out, std::string("karven ") + KARVEN_VERSION + "\n");
}

// With SIGPIPE ignored the write fails with EPIPE: one message, exit 1.
TEST(CliDump, ClosedOutputIsAnError) {
    // 4 MiB ensures karven is still writing when head exits after 10 bytes and closes the pipe.
    test::TempDir dir;
    test::writeBytes(dir / "big.bin", test::pattern(4 * 1024 * 1024));
    // The ignored SIGPIPE is inherited by karven, so the write returns EPIPE instead of killing
    // it. PIPESTATUS[0] returns karven's exit status rather than head's, and stderr goes to a file
    // so it can be compared exactly.
    const std::string script = "trap '' PIPE; " + quote(KARVEN_BINARY) + " --dump " +
                               quote(dir / "big.bin") + " 2>" + quote(dir / "err") +
                               " | head -c 10 >/dev/null; exit ${PIPESTATUS[0]}";
    // Wrapped in "bash -c" because PIPESTATUS is a bash feature and std::system uses sh.
    const int status = std::system(("bash -c " + quote(script)).c_str());
    // Fails if karven died of a signal instead of exiting.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const auto err = test::readBytes(dir / "err");
    EXPECT_EQ(std::string(err.begin(), err.end()), "karven: write error: Broken pipe\n");
}

}  // namespace
}  // namespace karven
