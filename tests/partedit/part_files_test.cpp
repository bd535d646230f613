/*
 * Tests the helpers that stage a document block in a temporary file and read it back.
 * temporaryBase picks a base directory from three candidate values, and temporaryFileName builds a
 * name from a number and an extension. PartTempDirectory::prepare makes a private directory under
 * that base, and fileFor names a file inside it. writeTemporaryFile writes that file without
 * following a planted link. planReload decides which bytes of the edited file go back over the
 * block at the caret. Each failure returns a PartFileResult carrying the errno value and the path,
 * which describe() joins into a message.
 */
#include "partedit/part_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/temp_dir.h"

namespace karven {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Holds the three candidates in priority order and the base each case should yield; a null pointer
// and an empty string both count as unset.
struct BaseCase {
    const char *tmp, *temp, *tmpdir, *expected;
};

TEST(PartFiles, TemporaryBaseTakesTheFirstSetVariable) {
    // Tracing the third case: "" is skipped like null, so "/b" wins. When every candidate is null
    // or empty, the result falls back to "/tmp".
    const BaseCase cases[] = {
        {"/a", "/b", "/c", "/a"},  {nullptr, "/b", "/c", "/b"},
        {"", "/b", nullptr, "/b"}, {nullptr, nullptr, "/c", "/c"},
        {nullptr, "", "", "/tmp"}, {nullptr, nullptr, nullptr, "/tmp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(temporaryBase(c.tmp, c.temp, c.tmpdir), c.expected);
    }
    // The number is zero-padded to two digits, so 3 becomes "03", and the extension is kept in its
    // given case.
    EXPECT_EQ(temporaryFileName(3, "BMP"), "~qltmp03.BMP");
    EXPECT_EQ(temporaryFileName(19, "WAV"), "~qltmp19.WAV");
}

TEST(PartFiles, PrivateDirectoryUnderTheBaseWithOrWithoutSlash) {
    test::TempDir base;
    // Both spellings must give the same layout; the check below the file name makes sure a
    // trailing slash is never doubled.
    for (const std::string& given : {base.path(), base.path() + "/"}) {
        SCOPED_TRACE(given);
        PartTempDirectory dir;
        ASSERT_TRUE(dir.prepare(given));
        // An rfind at position 0 that returns 0 is a starts-with test: the new directory sits
        // directly under the base and its name begins with "karven-".
        EXPECT_EQ(dir.path().rfind(base.path() + "/karven-", 0), 0u) << dir.path();
        struct stat st;
        ASSERT_EQ(::lstat(dir.path().c_str(), &st), 0);
        // Masking with 07777 keeps the permission bits and the setuid, setgid and sticky bits, so
        // only owner-only 0700 passes.
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        const PartFileResult file = dir.fileFor(3, "BMP");
        ASSERT_TRUE(file);
        EXPECT_EQ(file.path, dir.path() + "/~qltmp03.BMP");
        EXPECT_EQ(file.path.find("//"), std::string::npos);

        const std::string first = dir.path();
        // Calling prepare again while the directory still exists must keep the same path rather
        // than make a new directory.
        EXPECT_TRUE(dir.prepare(given));
        EXPECT_EQ(dir.path(), first);  // kept while it stands
        // Putting a file inside means remove() has to delete a directory that is not empty.
        ASSERT_TRUE(writeTemporaryFile(file.path, Bytes{1, 2}));
        dir.remove();
        EXPECT_FALSE(test::exists(first));
    }
}

TEST(PartFiles, FailuresNameThePath) {
    test::TempDir base;
    PartTempDirectory missing;
    // A base that does not exist fails with ENOENT, and the reported path is the base with a slash
    // appended.
    const PartFileResult noBase = missing.prepare(base / "nope");
    EXPECT_EQ(noBase.errnoValue, ENOENT);
    EXPECT_EQ(noBase.path, base / "nope/");
    EXPECT_EQ(noBase.describe(), base / "nope/" + ": " + std::strerror(ENOENT));

    PartTempDirectory dir;
    ASSERT_TRUE(dir.prepare(base.path()));
    // An extension containing a slash is rejected with EINVAL, yet the result still names the path
    // that would have been built.
    const PartFileResult escape = dir.fileFor(1, "/../x");
    EXPECT_EQ(escape.errnoValue, EINVAL);
    EXPECT_EQ(escape.path, dir.path() + "/~qltmp01./../x");

    const PartFileResult write = writeTemporaryFile(base / "nope/~qltmp01.BMP", Bytes{1});
    EXPECT_EQ(write.errnoValue, ENOENT);
    EXPECT_EQ(write.path, base / "nope/~qltmp01.BMP");
    // Deleting a file that is already absent counts as success.
    EXPECT_TRUE(deleteTemporaryFile(base / "gone"));
}

TEST(PartFiles, WritesTheBlockWholeAndNeverThroughALink) {
    test::TempDir base;
    PartTempDirectory dir;
    ASSERT_TRUE(dir.prepare(base.path()));
    const std::string path = dir.fileFor(0, "BIN").path;

    // A 0x10000-byte block must come back byte for byte.
    const Bytes block = test::pattern(0x10000, 5);
    ASSERT_TRUE(writeTemporaryFile(path, block));
    EXPECT_EQ(test::readBytes(path), block);
    struct stat st;
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    // The file is created readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // A second entry into the view writes the same name again.
    ASSERT_TRUE(writeTemporaryFile(path, Bytes{9}));
    // The earlier 64 KiB content is gone, so a rewrite truncates rather than overwrites in place.
    EXPECT_EQ(test::readBytes(path), Bytes{9});

    // A link planted under the name is replaced, its target left alone.
    const std::string victim = base / "victim";
    test::writeBytes(victim, Bytes{7, 7});
    ASSERT_EQ(::unlink(path.c_str()), 0);
    // Replaces the file with a symbolic link to a file outside the private directory.
    ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
    ASSERT_TRUE(writeTemporaryFile(path, Bytes{1, 2, 3}));
    // The link's target keeps its two bytes, so the write did not go through the link.
    EXPECT_EQ(test::readBytes(victim), (Bytes{7, 7}));
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    // lstat sees a regular file, so the link itself was replaced.
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(test::readBytes(path), (Bytes{1, 2, 3}));
}

struct ReloadCase {
    const char* name;
    Bytes document;
    std::uint32_t caret;
    Bytes edited;
    Bytes expected;
};

TEST(PartFiles, ReloadReadsOverTheBlockOnly) {
    // Tracing the first case: with the caret at 1, the field at bytes 2..3 reads 4, plus 1 gives a
    // 5-byte block. The edited file has only 2 bytes, so both are taken.
    PartEditDef def;  // 16-bit length at +1, plus 1
    def.sizePosition = 1;
    def.sizeType = 2;
    def.sizeOffset = 1;
    // Tracing the grown-field case: the field reads 0xFFFF, plus 1 gives 0x10000, which runs past
    // the 3-byte document. Only 3 bytes of the 4-byte edited file are read.
    const ReloadCase cases[] = {
        {"editor shortened the file", {0xAA, 0, 4, 0, 1, 2, 0xBB}, 1, {7, 7}, {7, 7}},
        {"longer file: the block's length only",
         {0xAA, 3, 0, 1, 2, 0xBB},
         0,
         {9, 9, 9, 9, 9, 9},
         {9, 9, 9, 9}},
        {"same length", {0, 2, 0, 5}, 0, {0, 2, 9}, {0, 2, 9}},
        {"grown size field: clipped to the end", {0, 0xFF, 0xFF}, 0, {1, 2, 3, 4}, {1, 2, 3}},
        {"empty file", {0, 2, 0, 5}, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::writeBytes(dir / "edited", c.edited);
        const PartReload reload = planReload(c.document, c.caret, def, dir / "edited");
        EXPECT_TRUE(reload.result);
        // The bytes always go back at the caret, whatever their length.
        EXPECT_EQ(reload.offset, c.caret);
        EXPECT_EQ(reload.bytes, c.expected);
    }
    test::TempDir dir;
    // A missing edited file reports ENOENT with its path and yields no bytes.
    const PartReload missing = planReload(Bytes{2, 0, 5}, 0, def, dir / "gone");
    EXPECT_EQ(missing.result.errnoValue, ENOENT);
    EXPECT_EQ(missing.result.path, dir / "gone");
    EXPECT_TRUE(missing.bytes.empty());
}

}  // namespace
}  // namespace karven
