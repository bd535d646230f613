#include "base/posix_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace karven::posix {
namespace {

using namespace karven::test;

TEST(PosixIo, WholeReadsAndWritesThroughAPipeOfShortCalls) {
    // A pipe takes and gives at most its buffer per call: the loops must go on.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    UniqueFd reader(ends[0]), writer(ends[1]);
    const auto bytes = pattern(3 * 65536 + 7);
    std::thread feed([&] {
        EXPECT_EQ(writeAll(writer.get(), bytes.data(), bytes.size(), 100000).done, bytes.size());
        writer.reset();
    });
    std::vector<std::uint8_t> got(bytes.size() + 10);
    const IoResult read = readAll(reader.get(), got.data(), got.size(), 4096);
    feed.join();
    EXPECT_EQ(read.error, 0);
    ASSERT_EQ(read.done, bytes.size());  // the end came first: a short read, no error
    got.resize(read.done);
    EXPECT_EQ(got, bytes);
}

// Sockets: a peer gone away is an error (never SIGPIPE), a peer that has
// finished is a short read without one.
TEST(PosixIo, WholeReadsAndWritesOnASocketWhosePeerIsGone) {
    struct Case {
        const char* what;
        bool send;
        std::size_t done;
        int error;
    };
    const Case cases[] = {{"send", true, 0, EPIPE}, {"read", false, 3, 0}};
    for (const Case& c : cases) {
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        UniqueFd ours(ends[0]), peer(ends[1]);
        ASSERT_EQ(writeAll(peer.get(), "abc", 3).done, 3u);
        peer.reset();
        char got[8];
        const IoResult result =
            c.send ? sendAll(ours.get(), "xyz", 3) : readAll(ours.get(), got, sizeof got);
        EXPECT_EQ(result.done, c.done) << c.what;
        EXPECT_EQ(result.error, c.error) << c.what;
    }
}

TEST(PosixIo, ReadToEndStopsAtItsLimit) {
    TempDir dir;
    writeBytes(dir / "f", pattern(200000));
    struct Case {
        std::size_t limit;
        int error;
    };
    for (const Case& c : {Case{200000, 0}, Case{199999, EFBIG}, Case{1 << 30, 0}}) {
        UniqueFd fd(::open((dir / "f").c_str(), O_RDONLY));
        std::string text;
        EXPECT_EQ(readToEnd(fd.get(), text, c.limit), c.error) << c.limit;
        EXPECT_EQ(text.size(), c.error == 0 ? 200000u : text.size());
    }
}

TEST(PosixIo, FoldersAndLastComponents) {
    struct Case {
        const char* path;
        const char* directory;
        const char* last;
    };
    const Case cases[] = {
        {"/a/b/c.txt", "/a/b", "c.txt"}, {"/c", "/", "c"}, {"c", ".", "c"}, {"a/", "a", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(directoryOf(c.path), c.directory) << c.path;
        EXPECT_EQ(lastComponent(c.path), c.last) << c.path;
    }
}

TEST(PosixIo, ErrorsReadAsTheirRowOrTheSystemsText) {
    enum class Kind { Fixed, Deferring, Missing };
    static constexpr ErrorText<Kind> kTexts[] = {{Kind::Fixed, "fixed", false},
                                                 {Kind::Deferring, "deferring", true}};
    struct Case {
        Kind kind;
        int errnoValue;
        std::string expected;
    };
    const Case cases[] = {
        {Kind::Fixed, ENOENT, "fixed"},    {Kind::Deferring, ENOENT, std::strerror(ENOENT)},
        {Kind::Deferring, 0, "deferring"}, {Kind::Missing, EIO, std::strerror(EIO)},
        {Kind::Missing, 0, "other"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describeError<Kind>(c.kind, c.errnoValue, kTexts, "other"), c.expected)
            << static_cast<int>(c.kind) << " " << c.errnoValue;
    }
}

// A temporary file that lives is left alone; one whose writer died is removed.
TEST(TemporaryFiles, OnlyAbandonedOnesAreRemoved) {
    TempDir dir;
    TemporaryFile live;
    ASSERT_EQ(live.create(dir / "live.tmp"), 0);
    EXPECT_EQ(TemporaryFile().create(dir / "live.tmp"), EEXIST);
    EXPECT_FALSE(removeIfAbandoned(dir / "live.tmp"));
    EXPECT_TRUE(live.stillNamed());

    // A writer killed after creating its file: the kernel drops its lock.
    const pid_t child = ::fork();
    if (child == 0) {
        TemporaryFile dying;
        dying.create(dir / "dead.tmp");
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(exists(dir / "dead.tmp"));
    EXPECT_TRUE(removeIfAbandoned(dir / "dead.tmp"));
    EXPECT_FALSE(exists(dir / "dead.tmp"));

    // A link under the name is removed, never what it points to.
    writeBytes(dir / "victim", {1});
    ASSERT_EQ(::symlink("victim", (dir / "link.tmp").c_str()), 0);
    EXPECT_TRUE(removeIfAbandoned(dir / "link.tmp"));
    EXPECT_EQ(readBytes(dir / "victim"), (std::vector<std::uint8_t>{1}));
    EXPECT_FALSE(removeIfAbandoned(dir.path()));  // folders are not ours
}

TEST(TemporaryFiles, ANameTakenOverIsNeitherRenamedNorRemoved) {
    TempDir dir;
    TemporaryFile file;
    ASSERT_EQ(file.create(dir / "t.tmp"), 0);
    ASSERT_EQ(file.write("new", 3), 0);
    // Somebody else's file now stands under our name.
    ASSERT_EQ(::rename((dir / "t.tmp").c_str(), (dir / "moved").c_str()), 0);
    writeBytes(dir / "t.tmp", {9});
    EXPECT_EQ(file.renameOver(dir / "target"), ESTALE);
    EXPECT_FALSE(exists(dir / "target"));
    file.discard();
    EXPECT_EQ(readBytes(dir / "t.tmp"), (std::vector<std::uint8_t>{9}));
}

TEST(ReplaceFile, StepsAndTheirFailures) {
    TempDir dir;
    writeBytes(dir / "f", {1});
    ReplaceResult result = replaceFile(dir / "f", dir / "f.tmp", "abc", 0640);
    EXPECT_EQ(result.failed, ReplaceStep::None);
    EXPECT_EQ(readBytes(dir / "f"), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    struct stat st;
    ::stat((dir / "f").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_FALSE(exists(dir / "f.tmp"));

    // The folder's flush fails after the rename: the new file is in place.
    setDirectorySyncForTest(failingSync);
    result = replaceFile(dir / "f", dir / "f.tmp", "de", 0600);
    setDirectorySyncForTest(nullptr);
    EXPECT_EQ(result.failed, ReplaceStep::SyncDirectory);
    EXPECT_EQ(result.error, EIO);
    EXPECT_TRUE(result.replaced());
    EXPECT_EQ(readBytes(dir / "f"), (std::vector<std::uint8_t>{'d', 'e'}));

    // A live writer's temporary file is not taken over.
    TemporaryFile other;
    ASSERT_EQ(other.create(dir / "f.tmp"), 0);
    result = replaceFile(dir / "f", dir / "f.tmp", "x", 0600);
    EXPECT_EQ(result.failed, ReplaceStep::Create);
    EXPECT_FALSE(result.replaced());
    EXPECT_EQ(readBytes(dir / "f"), (std::vector<std::uint8_t>{'d', 'e'}));

    // A folder under the target's name: the rename fails, nothing is left.
    ::mkdir((dir / "d").c_str(), 0755);
    writeBytes(dir / "d/inside", {1});
    result = replaceFile(dir / "d", dir / "d.tmp", "x", 0600);
    EXPECT_EQ(result.failed, ReplaceStep::Rename);
    EXPECT_FALSE(exists(dir / "d.tmp"));
}

}  // namespace
}  // namespace karven::posix
