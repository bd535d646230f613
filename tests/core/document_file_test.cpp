#include "core/document_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>

#include "core/document.h"
#include "core/document_bytes.h"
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

TEST_F(SaveFile, PlantedLinkOrStaleFileAtTheTemporaryNameIsNeverWrittenThrough) {
    writeBytes(dir / "victim", {5, 5, 5});
    ASSERT_EQ(::symlink((dir / "victim").c_str(), (dir / "doc.$$$").c_str()), 0);
    ASSERT_TRUE(save(dir / "doc.bin", {1}));
    EXPECT_EQ(readBytes(dir / "victim"), (std::vector<std::uint8_t>{5, 5, 5}));
    EXPECT_EQ(readBytes(dir / "doc.bin"), (std::vector<std::uint8_t>{1}));

    writeBytes(dir / "doc.$$$", {8, 8});  // left over by an interrupted save
    ASSERT_TRUE(save(dir / "doc.bin", {2}));
    EXPECT_EQ(readBytes(dir / "doc.bin"), (std::vector<std::uint8_t>{2}));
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

TEST(DocumentName, LongestPathFitsAndALongerOneIsRefused) {
    DocumentRecord record;
    EXPECT_TRUE(setFileName(record, std::string(kFileNameCapacity - 1, 'a')));
    EXPECT_FALSE(setFileName(record, std::string(kFileNameCapacity, 'b')));
    EXPECT_EQ(record.name(), std::string(kFileNameCapacity - 1, 'a'));  // unchanged
}

}  // namespace
}  // namespace karven
