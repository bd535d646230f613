/*
 * Tests that the streaming dump gives the same text as formatting the whole buffer line by line,
 * however the bytes are split into chunks, and that dumping a file keeps that result while reading
 * it piece by piece. The file tests cover failures that must arrive before any text: a missing
 * path, a directory, a file over the size limit, and a file without read permission. They also
 * cover a sink error that ends the dump at the first write. Shift-JIS-like lead and trail bytes
 * are used so that kanji pairs cross line and chunk boundaries.
 */
#include "view/dump_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "view/format.h"

namespace karven {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The image-copy text built line by line from the whole buffer.
std::string referenceDump(const Bytes& data, int n, bool kanji, const char* eol = " \n") {
    // The header comes first, then one formatted line per n bytes. Empty data gives the header
    // alone; 10 bytes with n=4 give lines at offsets 0, 4 and 8, the last holding two bytes.
    std::string text = FormatColumnHeader(n) + eol;
    for (std::size_t s = 0; s < data.size(); s += n) {
        text += FormatDumpLine(data, s, data.size(), n, kanji) + eol;
    }
    return text;
}

std::string streamDump(const Bytes& data, const DumpOptions& options, std::size_t chunk) {
    DumpStream stream(options);
    DumpText text;
    // Chunks of at most `chunk` bytes: 10 bytes with chunk 3 arrive as 3, 3, 3 and 1. Every feed
    // must succeed, and finish runs once after the last one to flush the partial line.
    for (std::size_t at = 0; at < data.size(); at += chunk) {
        const std::size_t size = std::min(chunk, data.size() - at);
        EXPECT_TRUE(stream.feed({data.data() + at, size}, text));
    }
    stream.finish(text);
    return text.str();
}

struct DataCase {
    const char* name;
    Bytes data;
};

std::vector<DataCase> adversarialData() {
    // A fixed seed gives the same random cases on every run, so a failure can be repeated.
    std::mt19937 rng(42);
    Bytes random(1500), leadHeavy(1500), alternating(600);
    for (auto& b : random) b = static_cast<std::uint8_t>(rng());
    // Lead bytes, trail-only bytes, non-trail bytes and controls, mixed.
    const std::uint8_t pool[] = {0x81, 0x9F, 0xE0, 0xFC, 0x88, 0x40, 0xA0, 0x20, 0x41, 0x0A};
    for (auto& b : leadHeavy) b = pool[rng() % std::size(pool)];
    // Even positions hold the lead byte 0x82 and odd positions 0x41, so every pair starts on an
    // even offset.
    for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = i % 2 ? 0x41 : 0x82;
    // Lead runs of every length ending at every offset.
    Bytes runs;
    // Runs of 1 to 39 lead bytes, each followed by 0x41 when the length is a multiple of 3 and
    // 0x20 otherwise. That is 780 lead bytes plus 39 separators, 819 bytes in all.
    for (int len = 1; len < 40; ++len) {
        runs.insert(runs.end(), len, 0x95);
        runs.push_back(static_cast<std::uint8_t>(len % 3 ? 0x20 : 0x41));
    }
    return {
        {"empty", {}},
        {"one lead byte", {0x81}},
        {"all lead bytes", Bytes(700, 0x81)},
        {"all lead bytes, odd size", Bytes(333, 0xE5)},
        {"random", random},
        {"lead heavy", leadHeavy},
        {"alternating", alternating},
        {"lead runs", runs},
    };
}

// However the bytes arrive, the stream gives the reference text; tiny chunks
// put line ends and lead runs across every chunk boundary.
TEST(DumpStream, EqualsLineFormatterForAnySplit) {
    for (const auto& d : adversarialData()) {
        for (int n : {4, 5, 7, 16, 64}) {
            for (bool kanji : {false, true}) {
                const std::string expected = referenceDump(d.data, n, kanji);
                // Sizes of n-1, n, n+1 and 2n+1 put chunk ends just before, on and just after line
                // ends. 4096 is larger than every case here, so it feeds all the data at once.
                for (std::size_t chunk : {std::size_t(1), std::size_t(2), std::size_t(3),
                                          std::size_t(n - 1), std::size_t(n), std::size_t(n + 1),
                                          std::size_t(2 * n + 1), std::size_t(4096)}) {
                    ASSERT_EQ(streamDump(d.data, {n, kanji}, chunk), expected)
                        << d.name << " n=" << n << " kanji=" << kanji << " chunk=" << chunk;
                }
            }
        }
    }
}

TEST(DumpStream, HeaderOnlyForEmptyInputAndCrlfEnds) {
    // With the third option set, each line ends in a blank followed by CR LF instead of the
    // default blank and LF.
    DumpOptions options{4, false, true};
    EXPECT_EQ(streamDump({}, options, 8), FormatColumnHeader(4) + " \r\n");
    const Bytes eight = {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48};
    // A size that is a multiple of the width has no empty last line.
    EXPECT_EQ(streamDump(eight, options, 3),
              " ADDRESS : +0 +1 +2 +3 0123   \r\n"
              "00000000 : 41 42 43 44 ABCD   \r\n"
              "00000004 : 45 46 47 48 EFGH   \r\n");
}

TEST(DumpStream, RefusesInputBeyondFourGigabytes) {
    DumpStream stream({16, false});
    DumpText text;
    const Bytes piece(16, 0x41);
    ASSERT_TRUE(stream.feed(piece, text));
    // Pretend-size span: feed checks the total before touching the bytes.
    std::span<const std::uint8_t> huge(piece.data(), std::size_t(kMaxDumpBytes));
    // The text keeps its size, so a refused feed adds nothing. The 16 bytes already fed plus
    // kMaxDumpBytes go past the limit.
    const std::size_t before = text.size();
    EXPECT_FALSE(stream.feed(huge, text));
    EXPECT_EQ(text.size(), before);
}

TEST(TerminalLine, CharacterColumnToUtf8) {
    TerminalGlyphs glyphs;
    glyphs.setSingle(0xB1, "\xEF\xBD\xB1");      // half-width katakana A
    glyphs.setPair(0x82, 0xA0, "\xE3\x81\x82");  // hiragana A
    glyphs.setPair(0x83, 0x9F, "\xCE\x91 ");     // a narrow character keeps two columns
    const Bytes data = {0x41, 0x82, 0xA0, 0xB1, 0x7F, 0x83, 0x9F, 0x81, 0x40, 0x00, 0xA0, 0x82};
    struct Case {
        std::size_t position;
        const char* cells;
    };
    // Character cells 0..3, the spare cell and the closing blank.
    const Case cases[] = {
        {0, "A\xE3\x81\x82\xEF\xBD\xB1  "},  // A, pair 82 A0, B1, two blanks
        {4, ".\xCE\x91 .. "},                // 7F, 83 9F, 81 40 pair not decodable
        {8, " ...  "},                       // hidden 40, 00, A0, lone lead 82
    };
    for (const auto& c : cases) {
        const std::string line = FormatDumpLine(data, c.position, data.size(), 4, true);
        DumpText text;
        appendTerminalLine(line, 4, glyphs, text);
        const std::string out = text.str();
        // Everything before the first character cell must be copied unchanged; only the character
        // cells are converted to UTF-8.
        const std::string head = line.substr(0, charCellColumn(4, 0));
        ASSERT_EQ(out.substr(0, head.size()), head);
        EXPECT_EQ(out.substr(head.size()), c.cells) << c.position;
    }
}

// ---------------------------------------------------------------------------
// Files

std::string dumpToString(const std::string& path, const DumpOptions& options,
                         DumpFileResult* result, std::size_t chunk = 1024) {
    // The sink returns 0 to let the dump go on; the text is built only from the pieces it
    // received.
    std::string text;
    *result = dumpFile(
        path, options,
        [&text](std::string_view piece) {
            text.append(piece);
            return 0;
        },
        chunk);
    return text;
}

TEST(DumpFile, ReadsInChunks) {
    test::TempDir dir;
    // n=16 does not divide the 1000-byte reads, so some dump lines span two reads of the file.
    const Bytes data = test::pattern(10000, 3);
    test::writeBytes(dir / "data.bin", data);
    DumpFileResult result;
    EXPECT_EQ(dumpToString(dir / "data.bin", {16, true}, &result, 1000),
              referenceDump(data, 16, true));
    EXPECT_TRUE(result);

    test::writeBytes(dir / "empty.bin", {});
    EXPECT_EQ(dumpToString(dir / "empty.bin", {8, false}, &result), FormatColumnHeader(8) + " \n");
    EXPECT_TRUE(result);
}

TEST(DumpFile, FailuresAreReportedBeforeAnyText) {
    test::TempDir dir;
    struct Case {
        const char* name;
        std::string path;
        DumpFileError error;
        int errnoValue;
    };
    // A sparse file of 4 GiB takes no disk space.
    const std::string huge = dir / "huge.bin";
    test::writeBytes(huge, {});
    // One byte over the limit is enough to be refused.
    ASSERT_EQ(::truncate(huge.c_str(), off_t(kMaxDumpBytes) + 1), 0);
    const Case cases[] = {
        {"missing", dir / "missing", DumpFileError::OpenFailed, ENOENT},
        {"directory", dir.path(), DumpFileError::ReadFailed, EISDIR},
        {"too large", huge, DumpFileError::TooLarge, EFBIG},
    };
    for (const auto& c : cases) {
        DumpFileResult result;
        // Each failure must leave the sink untouched, with no header either.
        EXPECT_EQ(dumpToString(c.path, {16, false}, &result), "") << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_EQ(result.errnoValue, c.errnoValue) << c.name;
        EXPECT_FALSE(describeDumpError(result).empty());
    }
    DumpFileResult result{DumpFileError::ReadFailed, EISDIR};
    // The description is the system's message for the stored errno value.
    EXPECT_EQ(describeDumpError(result), "Is a directory");
}

TEST(DumpFile, UnreadableFile) {
    // Root is not held back by mode bits, so the open would succeed.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    test::TempDir dir;
    test::writeBytes(dir / "secret", {1, 2, 3});
    ::chmod((dir / "secret").c_str(), 0);
    DumpFileResult result;
    dumpToString(dir / "secret", {16, false}, &result);
    EXPECT_EQ(result.error, DumpFileError::OpenFailed);
    EXPECT_EQ(result.errnoValue, EACCES);
}

TEST(DumpFile, SinkErrorStopsTheDump) {
    test::TempDir dir;
    test::writeBytes(dir / "data.bin", test::pattern(5000));
    int calls = 0;
    const DumpFileResult result = dumpFile(
        dir / "data.bin", {16, false},
        [&calls](std::string_view) {
            ++calls;
            // A nonzero return is taken as an errno. With 5000 bytes read 100 at a time, one call
            // shows the dump stopped at the first failed write.
            return EPIPE;
        },
        100);
    EXPECT_EQ(result.error, DumpFileError::WriteFailed);
    EXPECT_EQ(result.errnoValue, EPIPE);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace karven
