#include "core/document_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>
#include <sys/xattr.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "base/posix_io.h"
#include "core/document.h"
#include "core/document_bytes.h"
#include "support/run_as.h"
#include "support/temp_dir.h"

namespace karven {
namespace {

using test::exists;
using test::pattern;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

TEST(SaveNames, ReplaceTheExtensionOfTheLastComponentOnly) {
    struct Case {
        const char* path;
        const char* temporary;
        const char* backup;
    };
    const Case cases[] = {
        {"/w/GAME.DAT", "/w/GAME.$$$", "/w/GAME.BAK"},
        {"/w/a.tar.gz", "/w/a.tar.$$$", "/w/a.tar.BAK"},
        {"/w/noext", "/w/noext.$$$", "/w/noext.BAK"},
        {"/w.d/noext", "/w.d/noext.$$$",
         "/w.d/noext.BAK"},  // the dot of a directory is no extension
        {"/w/.profile", "/w/.profile.$$$", "/w/.profile.BAK"},  // nor is a leading dot
        {"/w/x.", "/w/x.$$$", "/w/x.BAK"},
        {"x", "x.$$$", "x.BAK"},
        // A name equal to its own temporary or backup name gets the suffix appended.
        {"/w/OLD.BAK", "/w/OLD.$$$", "/w/OLD.BAK.BAK"},
        {"/w/T.$$$", "/w/T.$$$.$$$", "/w/T.BAK"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(temporaryNameFor(c.path), c.temporary) << c.path;
        EXPECT_EQ(backupNameFor(c.path), c.backup) << c.path;
    }
}

TEST(DosStamp, PacksDateAndTimeWithTwoSecondResolution) {
    EXPECT_EQ(packDosTime(10, 20, 31), (10 << 11) | (20 << 5) | 15);
    EXPECT_EQ(packDosDate(2024, 2, 29), ((2024 - 1980) << 9) | (2 << 5) | 29);
    EXPECT_EQ(packDosDate(1970, 1, 1), packDosDate(1980, 1, 1));  // before the packing's epoch
}

TEST(LoadFile, ReadsWholeFilesOfEverySizeAroundThePieceSize) {
    TempDir dir;
    const std::size_t liveBefore = liveBlockCount();
    for (std::size_t size :
         {std::size_t{0}, std::size_t{1}, kReadPiece, kReadPiece + 1, 3 * kReadPiece + 17}) {
        auto bytes = pattern(size, static_cast<std::uint8_t>(size));
        writeBytes(dir / "f.bin", bytes);
        LoadedFile loaded = loadFile((dir / "f.bin").c_str());
        ASSERT_TRUE(loaded.result) << size;
        ASSERT_EQ(loaded.size, size);
        if (size == 0) {
            EXPECT_EQ(loaded.block, 0u);  // an empty document has no block
        } else {
            ASSERT_EQ(blockSize(loaded.block), size);
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), lockBlock(loaded.block))) << size;
        }
        freeBlock(loaded.block);
    }
    EXPECT_EQ(liveBlockCount(), liveBefore);
}

TEST(LoadFile, RecordsLocalTimeStampAndAttributes) {
    TempDir dir;
    const std::string name = dir / ".hidden.bin";
    writeBytes(name, {1, 2, 3});
    std::tm local{};
    local.tm_year = 2021 - 1900;
    local.tm_mon = 6;
    local.tm_mday = 15;
    local.tm_hour = 10;
    local.tm_min = 20;
    local.tm_sec = 31;
    local.tm_isdst = -1;
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::mktime(&local);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
    ::chmod(name.c_str(), 0444);

    DocumentRecord record;
    ASSERT_TRUE(setFileName(record, name));
    FileResult result;
    BlockHandle block = LoadDocumentFile(record, &result);
    ASSERT_TRUE(result);
    EXPECT_EQ(record.fileSize, 3u);
    EXPECT_EQ(record.fileDate, packDosDate(2021, 7, 15));
    EXPECT_EQ(record.fileTime & 0x1F, 15);  // 31 seconds, in units of two
    EXPECT_EQ(record.fileTime, packDosTime(10, 20, 31));
    EXPECT_EQ(record.fileAttributes, kAttrReadOnly | kAttrHidden);
    freeBlock(block);
}

TEST(LoadFile, RefusesWhatCannotBeReadWholeWithoutAllocating) {
    TempDir dir;
    ::mkfifo((dir / "fifo").c_str(), 0600);
    {  // 4 GiB exactly does not fit in 32 bits; sparse, so it costs no disk
        std::ofstream big(dir / "big");
    }
    ASSERT_EQ(::truncate((dir / "big").c_str(), 4LL << 30), 0);
    struct Case {
        std::string name;
        FileError error;
    };
    const Case cases[] = {
        {dir / "missing", FileError::NotFound},
        {dir.path(), FileError::NotRegular},
        {dir / "fifo", FileError::NotRegular},  // must not hang waiting for a writer
        {dir / "big", FileError::TooLarge},
    };
    const std::size_t liveBefore = liveBlockCount();
    for (const Case& c : cases) {
        LoadedFile loaded = loadFile(c.name.c_str());
        EXPECT_EQ(loaded.result.error, c.error) << c.name;
        EXPECT_EQ(loaded.block, 0u);
        EXPECT_FALSE(describeFileError(loaded.result).empty());
    }
    EXPECT_EQ(liveBlockCount(), liveBefore);
}

class SaveFile : public ::testing::Test {
  protected:
    FileResult save(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        return saveFile(name, bytes.data(), bytes.size());
    }
    TempDir dir;
};

TEST_F(SaveFile, NewFileGetsNoBackupAndTheUmaskPermissions) {
    const std::string name = dir / "new.dat";
    ASSERT_TRUE(save(name, {1, 2, 3}));
    EXPECT_EQ(readBytes(name), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(exists(dir / "new.BAK"));
    EXPECT_FALSE(exists(dir / "new.$$$"));
    mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st;
    ::stat(name.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(SaveFile, ExistingFileIsKeptAsBackupWithItsPermissions) {
    const std::string name = dir / "GAME.DAT";
    writeBytes(name, {1, 1});
    writeBytes(dir / "GAME.BAK", {9});  // an older backup is replaced
    ::chmod(name.c_str(), 0640);
    struct stat before;
    ::stat(name.c_str(), &before);

    ASSERT_TRUE(save(name, {2, 2, 2}));
    EXPECT_EQ(readBytes(name), (std::vector<std::uint8_t>{2, 2, 2}));
    EXPECT_EQ(readBytes(dir / "GAME.BAK"), (std::vector<std::uint8_t>{1, 1}));
    EXPECT_FALSE(exists(dir / "GAME.$$$"));
    struct stat after, backup;
    ::stat(name.c_str(), &after);
    ::stat((dir / "GAME.BAK").c_str(), &backup);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(backup.st_ino, before.st_ino);  // the old file itself, never moved away
}

TEST_F(SaveFile, SymbolicLinkStaysALinkAndItsTargetIsWritten) {
    ::mkdir((dir / "real").c_str(), 0755);
    writeBytes(dir / "real/data.bin", {1});
    ASSERT_EQ(::symlink("real/data.bin", (dir / "link.bin").c_str()), 0);

    ASSERT_TRUE(save(dir / "link.bin", {7, 7}));
    struct stat st;
    ASSERT_EQ(::lstat((dir / "link.bin").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readBytes(dir / "real/data.bin"), (std::vector<std::uint8_t>{7, 7}));
    EXPECT_EQ(readBytes(dir / "real/data.BAK"), (std::vector<std::uint8_t>{1}));
}

// What killed saves leave beside the file goes at the next save of it; what
// a live save holds, and files of other names, stay.
TEST_F(SaveFile, NextSaveRemovesWhatKilledSavesLeft) {
    writeBytes(dir / "doc.bin", {1});
    writeBytes(dir / "victim", {5, 5, 5});
    const pid_t child = ::fork();
    if (child == 0) {  // a save killed after writing its new version
        posix::TemporaryFile killed;
        killed.create(dir / "doc.TkiLLed.$$$");
        killed.write("partial", 7);
        ::kill(::getpid(), SIGKILL);
    }
    ::waitpid(child, nullptr, 0);
    ::link((dir / "doc.bin").c_str(), (dir / "doc.BkiLLed.$$$").c_str());  // its backup link
    ::symlink("victim", (dir / "doc.Bplant1.$$$").c_str());                // a planted link
    posix::TemporaryFile live;  // another save that is still running, and its backup link
    ASSERT_EQ(live.create(dir / "doc.TaLive1.$$$"), 0);
    ::link((dir / "doc.bin").c_str(), (dir / "doc.BaLive1.$$$").c_str());
    writeBytes(dir / "doc.$$$", {8});         // the user's own file of the plain name
    writeBytes(dir / "doc.Tshort.$$$", {8});  // not a name of ours

    ASSERT_TRUE(save(dir / "doc.bin", {2}));
    EXPECT_EQ(readBytes(dir / "doc.bin"), (std::vector<std::uint8_t>{2}));
    EXPECT_EQ(readBytes(dir / "doc.BAK"), (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(readBytes(dir / "victim"), (std::vector<std::uint8_t>{5, 5, 5}));
    for (const char* gone : {"doc.TkiLLed.$$$", "doc.BkiLLed.$$$", "doc.Bplant1.$$$"})
        EXPECT_FALSE(exists(dir / gone)) << gone;
    for (const char* kept : {"doc.TaLive1.$$$", "doc.BaLive1.$$$", "doc.$$$", "doc.Tshort.$$$"})
        EXPECT_TRUE(exists(dir / kept)) << kept;
}

// Two saves of one file at once: the name always ends up with one of them
// whole, and a save that reports success was not lost to the other's files.
TEST_F(SaveFile, ConcurrentSavesOfOneFileLeaveOneWholeVersion) {
    const std::string name = dir / "race.dat";
    const std::vector<std::uint8_t> versions[] = {pattern(256 << 10, 1), pattern(16 << 10, 2)};
    writeBytes(name, pattern(100, 3));
    for (int round = 0; round < 60; ++round) {
        std::atomic<int> ready{0};
        FileResult results[2];
        auto run = [&](int which) {
            ++ready;
            while (ready.load() < 2) {
            }
            results[which] = save(name, versions[which]);
        };
        std::thread first(run, 0), second(run, 1);
        first.join();
        second.join();
        const auto now = readBytes(name);
        const bool isFirst = now == versions[0], isSecond = now == versions[1];
        ASSERT_TRUE(isFirst || isSecond) << "round " << round << ": " << now.size() << " bytes";
        ASSERT_TRUE(isFirst ? results[0] : results[1]) << "round " << round;
        // A save that lost (say, its file was replaced under it before it
        // could rewrite it in place) may fail, but never leaves a trace.
        const auto backup = readBytes(dir / "race.BAK");
        EXPECT_TRUE(backup == versions[0] || backup == versions[1] || backup.size() == 100);
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string left = entry.path().filename();
        EXPECT_TRUE(left == "race.dat" || left == "race.BAK") << left << " left behind";
    }
}

TEST_F(SaveFile, SavingABackupFileKeepsItsOwnBackup) {
    writeBytes(dir / "OLD.BAK", {1});
    ASSERT_TRUE(save(dir / "OLD.BAK", {2}));
    EXPECT_EQ(readBytes(dir / "OLD.BAK"), (std::vector<std::uint8_t>{2}));
    EXPECT_EQ(readBytes(dir / "OLD.BAK.BAK"), (std::vector<std::uint8_t>{1}));
}

TEST_F(SaveFile, FailuresLeaveTheOriginalAndNoTemporaryFile) {
    // The backup name is taken by a directory: the save must not go on
    // without a backup.
    writeBytes(dir / "a.dat", {1});
    ::mkdir((dir / "a.BAK").c_str(), 0755);
    EXPECT_EQ(save(dir / "a.dat", {2}).error, FileError::BackupFailed);
    EXPECT_EQ(readBytes(dir / "a.dat"), (std::vector<std::uint8_t>{1}));
    EXPECT_FALSE(exists(dir / "a.$$$"));

    EXPECT_EQ(save(dir / "missing/dir/b.dat", {2}).error, FileError::WriteFailed);
    EXPECT_FALSE(exists(dir / "missing"));
}

TEST_F(SaveFile, FullOrReadOnlyFileSystemFailsTheSave) {
    const std::string mount = dir.mountTmpfs("fs", "size=64k");
    if (mount.empty()) GTEST_SKIP() << "no permission to mount a file system here";
    const std::string name = mount + "/doc.bin";
    writeBytes(name, {1, 2, 3});

    EXPECT_EQ(save(name, pattern(256 * 1024)).error, FileError::WriteFailed);  // does not fit
    EXPECT_EQ(readBytes(name), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(exists(mount + "/doc.$$$"));

    ASSERT_EQ(::mount(nullptr, mount.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    EXPECT_EQ(save(name, {4}).error, FileError::WriteFailed);
    EXPECT_EQ(readBytes(name), (std::vector<std::uint8_t>{1, 2, 3}));
}

// The older backup stays whole until a complete new one replaces it: here
// the copy that a hard-linked file's backup needs does not fit.
TEST_F(SaveFile, BackupThatCannotBeCopiedLeavesTheOlderBackup) {
    const std::string mount = dir.mountTmpfs("fs", "size=64k");
    if (mount.empty()) GTEST_SKIP() << "no permission to mount a file system here";
    const std::string name = mount + "/doc.bin";
    writeBytes(name, pattern(28 << 10, 1));
    ASSERT_EQ(::link(name.c_str(), (mount + "/other.bin").c_str()), 0);
    writeBytes(mount + "/doc.BAK", pattern(28 << 10, 2));

    EXPECT_EQ(save(name, {7}).error, FileError::BackupFailed);
    EXPECT_EQ(readBytes(mount + "/doc.BAK"), pattern(28 << 10, 2));
    EXPECT_EQ(readBytes(name), pattern(28 << 10, 1));
    for (const auto& entry : std::filesystem::directory_iterator(mount))
        EXPECT_FALSE(entry.path().string().ends_with(".$$$")) << entry.path();
}

TEST_F(SaveFile, WriteDocumentFileWritesTheRecordsBlock) {
    DocumentRecord record;
    ASSERT_TRUE(setFileName(record, dir / "r.bin"));
    const BlockHandle block = allocateBlock(4);
    std::copy_n("abcd", 4, lockBlock(block));
    adoptBytes(record, block, 3);  // the block may be longer than the document
    EXPECT_EQ(WriteDocumentFile(record), 1);
    EXPECT_EQ(readBytes(dir / "r.bin"), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    freeBlock(record.hData);

    DocumentRecord empty;  // a new document with no block saves as an empty file
    ASSERT_TRUE(setFileName(empty, dir / "e.bin"));
    EXPECT_EQ(WriteDocumentFile(empty), 1);
    EXPECT_TRUE(readBytes(dir / "e.bin").empty());
}

constexpr uid_t kUser = 61001, kOther = 61002;
constexpr gid_t kUserGroup = 61001, kShared = 61003, kForeign = 61004;

struct Owned {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    ino_t inode;
};
Owned ownerOf(const std::string& name) {
    struct stat st {};
    ::stat(name.c_str(), &st);
    return {st.st_uid, st.st_gid, st.st_mode & 07777, st.st_ino};
}

// Owner, group and the set-id bits of a saved file and of its backup, by
// who saves whose file. A new file keeps set-user-id and set-group-id only
// under the old owner and group; a file whose owner the saver cannot give is
// rewritten in place.
TEST_F(SaveFile, OwnerGroupAndSetIdBitsByWhoSaves) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
    // A shared set-group-id folder: new files in it get its group.
    ASSERT_EQ(::chown(dir.path().c_str(), 0, kShared), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 02777), 0);
    struct Case {
        const char* what;
        uid_t saver;  // 0 = root itself
        gid_t fileGroup;
        mode_t mode;
        Owned file;  // after the save (inode 1 = unchanged, 0 = new)
        uid_t backupOwner;
        mode_t backupMode;
    };
    const Case cases[] = {
        {"root saves a user's set-uid program",
         0,
         kUserGroup,
         04755,
         {kUser, kUserGroup, 04755, 0},
         kUser,
         04755},
        {"root saves a user's private file",
         0,
         kUserGroup,
         0600,
         {kUser, kUserGroup, 0600, 0},
         kUser,
         0600},
        {"the owner saves with a group of theirs",
         kUser,
         kShared,
         06775,
         {kUser, kShared, 06775, 0},
         kUser,
         06775},
        {"the owner saves with a group not theirs",
         kUser,
         kForeign,
         06775,
         {kUser, kShared, 0775, 0},
         kUser,
         06775},
        {"a group member saves another's program",
         kOther,
         kShared,
         04775,
         {kUser, kShared, 0775, 1},
         kOther,
         0775},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = dir / "prog.bin", backup = dir / "prog.BAK";
        ::unlink(backup.c_str());
        writeBytes(name, {1, 2});
        ASSERT_EQ(::chown(name.c_str(), kUser, c.fileGroup), 0);
        ASSERT_EQ(::chmod(name.c_str(), c.mode), 0);
        const ino_t before = ownerOf(name).inode;
        auto work = [&] { return static_cast<int>(save(name, {3, 4, 5}).error); };
        const int error =
            c.saver == 0 ? work() : test::runAs(c.saver, kUserGroup, {kUserGroup, kShared}, work);
        ASSERT_EQ(error, 0);
        EXPECT_EQ(readBytes(name), (std::vector<std::uint8_t>{3, 4, 5}));
        EXPECT_EQ(readBytes(backup), (std::vector<std::uint8_t>{1, 2}));
        const Owned now = ownerOf(name);
        EXPECT_EQ(now.uid, c.file.uid);
        EXPECT_EQ(now.gid, c.file.gid);
        EXPECT_EQ(now.mode, c.file.mode);
        EXPECT_EQ(now.inode == before, c.file.inode == 1);
        EXPECT_EQ(ownerOf(backup).uid, c.backupOwner);
        EXPECT_EQ(ownerOf(backup).mode, c.backupMode);
    }
}

// The attribute's name once it is set, "" when the file system refuses it.
std::string setAttribute(const std::string& name, const char* key, const void* value,
                         std::size_t size) {
    return ::setxattr(name.c_str(), key, value, size, 0) == 0 ? key : "";
}

// Every name of a file with several, and a file's extended attributes, see
// the save: the file is rewritten where it is, after a copy to the backup.
TEST_F(SaveFile, LinkedFilesAndExtendedAttributesAreRewrittenInPlace) {
    // Each case prepares a.dat and names what it must keep: a second name
    // (b.dat) or an attribute; "" when this system cannot make the case.
    struct Case {
        const char* what;
        std::string (*prepare)(const std::string& name, const std::string& other);
        bool survives;  // the attribute after the save
    };
    const Case cases[] = {
        {"a second hard link",
         [](const std::string& name, const std::string& other) -> std::string {
             return ::link(name.c_str(), other.c_str()) == 0 ? "link" : "";
         },
         true},
        {"a user attribute",
         [](const std::string& name, const std::string&) {
             return setAttribute(name, "user.origin", "camera", 6);
         },
         true},
        {"a file capability (root only)",
         [](const std::string& name, const std::string&) {
             // Version 2 capabilities: cap_net_bind_service permitted.
             const std::uint32_t caps[5] = {0x02000000, 1u << 10, 0, 0, 0};
             return setAttribute(name, "security.capability", caps, sizeof caps);
         },
         false},  // the kernel drops it at the first write: a changed program loses it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = dir / "a.dat", other = dir / "b.dat";
        ::unlink(other.c_str());
        ::unlink((dir / "a.BAK").c_str());
        writeBytes(name, {1, 1, 1, 1});
        const std::string kept = c.prepare(name, other);
        if (kept.empty()) {
            std::cerr << c.what << ": not possible here (" << std::strerror(errno)
                      << "), case skipped\n";
            continue;
        }
        const ino_t before = ownerOf(name).inode;
        ASSERT_TRUE(save(name, {2, 2}));
        EXPECT_EQ(readBytes(name), (std::vector<std::uint8_t>{2, 2}));  // shorter: truncated
        EXPECT_EQ(ownerOf(name).inode, before);
        EXPECT_EQ(readBytes(dir / "a.BAK"), (std::vector<std::uint8_t>{1, 1, 1, 1}));
        if (kept == "link") {
            EXPECT_EQ(readBytes(other), (std::vector<std::uint8_t>{2, 2}));
        } else {
            EXPECT_EQ(::getxattr(name.c_str(), kept.c_str(), nullptr, 0) > 0, c.survives) << kept;
        }
    }
}

// Last components at the file system's name limit: the temporary names are
// shortened; only a backup name that cannot exist refuses the save.
TEST_F(SaveFile, NamesAtTheLengthLimit) {
    struct Case {
        std::string component;
        bool existing;
        FileError error;
    };
    const Case cases[] = {
        // (length of the name, then of its backup name)
        {std::string(251, 'n') + ".d", true, FileError::None},                // 253, 255
        {std::string(251, 'n') + ".dat", true, FileError::None},              // 255, 255
        {std::string(252, 'n') + ".da", true, FileError::BackupNameTooLong},  // 255, 256
        {std::string(255, 'n'), true, FileError::BackupNameTooLong},          // 255, 259
        {std::string(255, 'm'), false, FileError::None},                      // new: no backup
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component.size());
        const std::string name = dir / c.component;
        if (c.existing) writeBytes(name, {1});
        EXPECT_EQ(save(name, {2}).error, c.error);
        EXPECT_EQ(readBytes(name),
                  (std::vector<std::uint8_t>{c.error == FileError::None ? std::uint8_t{2}
                                                                        : std::uint8_t{1}}));
        if (c.error == FileError::None && c.existing) {
            EXPECT_EQ(readBytes(backupNameFor(name)), (std::vector<std::uint8_t>{1}));
        }
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_FALSE(entry.path().string().ends_with(".$$$")) << entry.path();
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directory(dir.path());
    }
    EXPECT_EQ(temporaryPrefixFor("/d/" + std::string(251, 'n') + ".dat", 255),
              "/d/" + std::string(243, 'n') + ".");
    EXPECT_EQ(temporaryPrefixFor("/d/x.dat", 255), "/d/x.");
}

TEST_F(SaveFile, FailedFlushOfTheFolderIsAWarningAfterTheFileIsInPlace) {
    writeBytes(dir / "w.bin", {1});
    posix::setDirectorySyncForTest(test::failingSync);
    const FileResult result = save(dir / "w.bin", {2});
    posix::setDirectorySyncForTest(nullptr);
    EXPECT_TRUE(result);
    EXPECT_TRUE(result.notFlushed);
    EXPECT_EQ(result.errnoValue, EIO);
    EXPECT_EQ(readBytes(dir / "w.bin"), (std::vector<std::uint8_t>{2}));
    EXPECT_FALSE(save(dir / "w.bin", {3}).notFlushed);
}

TEST(LoadFile, FilesThatReportNoSizeAreReadToTheirEnd) {
    struct stat st;
    ASSERT_EQ(::stat("/proc/self/maps", &st), 0);
    ASSERT_EQ(st.st_size, 0);  // what makes the case
    LoadedFile loaded = loadFile("/proc/self/maps");
    ASSERT_TRUE(loaded.result) << describeFileError(loaded.result);
    ASSERT_GT(loaded.size, 0u);
    EXPECT_EQ(blockSize(loaded.block), loaded.size);
    const std::string text(reinterpret_cast<const char*>(lockBlock(loaded.block)), loaded.size);
    EXPECT_NE(text.find("[stack]"), std::string::npos);
    freeBlock(loaded.block);
}

TEST(DocumentName, LongestPathFitsAndALongerOneIsRefused) {
    DocumentRecord record;
    EXPECT_TRUE(setFileName(record, std::string(kFileNameCapacity - 1, 'a')));
    EXPECT_FALSE(setFileName(record, std::string(kFileNameCapacity, 'b')));
    EXPECT_EQ(record.name(), std::string(kFileNameCapacity - 1, 'a'));  // unchanged
}

}  // namespace
}  // namespace karven
