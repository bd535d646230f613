/*
 * Tests writing the information file. It covers path choice from the environment, the temporary
 * name written beside the file, the [PARAMETER] block built from a snapshot, the rewrite that
 * replaces that block inside the old text, and how writeInfoFile behaves when the disk refuses it.
 * The fixture points KARVEN_INI at a fresh temporary folder and resets the global settings, the
 * part-edit table and the option marks. Read-back tests confirm that a written file yields the
 * snapshot's settings, and failure tests confirm that the old file is left as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "settings/infofile.h"
#include "settings/partedit_defs.h"
#include "settings/settings.h"
#include "support/info_round_trip.h"
#include "support/run_as.h"
#include "support/temp_dir.h"

namespace karven {
namespace {

// Compares raw bytes, so CR, LF and NUL survive exactly.
std::string readText(const std::string& path) {
    std::vector<std::uint8_t> bytes = test::readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void writeText(const std::string& path, const std::string& text) {
    test::writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

class InfoWrite : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = dir_ / "karven.ini";
        ::setenv("KARVEN_INI", path_.c_str(), 1);
        resetAppSettings();
        resetPartEditTable();
        setOptionMarks(nullptr);
    }
    void TearDown() override {
        resetAppSettings();
        resetPartEditTable();
        ::unsetenv("KARVEN_INI");
    }

    // Values differ from the defaults where they can. x is negative, one colour is zero and blue
    // is left unset (it reads back as -1). Italic is 255, the top of its 8-bit range. The flags
    // mix true and false.
    static InfoSnapshot sampleSnapshot() {
        InfoSnapshot s;
        s.frame = {-4, 10, 800, 600};
        s.settings.redByte = 0xAB;
        s.settings.greenByte = 0;
        s.settings.language = 0;
        s.settings.displayFont.height = 18;
        s.settings.displayFont.width = 9;
        s.settings.displayFont.weight = 700;
        s.settings.displayFont.italic = 255;
        // The bound of 32 keeps the name terminated within its field.
        std::snprintf(s.settings.displayFont.faceName, 32, "%s", "Noto Sans Mono");
        s.kanji = true;
        s.menuBar = false;
        s.fileInfo = true;
        s.fileDetail = false;
        return s;
    }

    test::TempDir dir_;
    std::string path_;
};

TEST(InfoPaths, EnvironmentChoosesThePlace) {
    struct Case {
        const char* karvenIni;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/my.ini", "/cfg", "/home/u", "/x/my.ini"},
        {"", "/cfg", "/home/u", "/cfg/karven/karven.ini"},
        {"", "", "/home/u", "/home/u/.config/karven/karven.ini"},
        {"", "relative", "/home/u", "/home/u/.config/karven/karven.ini"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(infoFilePath(c.karvenIni, c.xdg, c.home), c.expected);
    }
}

// The temporary name is never the file itself and never leaves its folder.
TEST(InfoTempName, StaysBesideTheFileAndDiffersFromIt) {
    struct Case {
        const char* path;
        const char* temporary;
    };
    // A name of the karven.ini shape keeps its stem and takes ~in after the dot. Other names get
    // ~in appended, as does a name whose replacement would equal the path itself. A path that
    // names no file gives an empty result.
    const Case cases[] = {
        {"/cfg/karven/karven.ini", "/cfg/karven/karven.~in"},
        {"/x/HEX.INI", "/x/HEX.~in"},
        {"/x/a.~in", "/x/a.~in~in"},  // replacing would name the file itself
        {"/x/~in", "/x/~in~in"},
        {"/x/ab", "/x/ab~in"},  // too short: the folder's name is not cut
        {"/x/abc", "/x/abc~in"},
        {"ab", "ab~in"},
        {"/x/", ""},  // no file named
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(tempInfoPath(c.path), c.temporary) << c.path;
}

// For each name where ~in is appended, a normal write succeeds and leaves no temporary file. A
// folder at the temporary name makes creation fail, and the old text survives.
TEST_F(InfoWrite, FailedWriteOfAShortOrTildeNameKeepsTheFile) {
    for (const char* name : {"ab", "x.~in", "~in"}) {
        const std::string path = dir_ / name;
        const std::string original = "[PARAMETER]\r\nINIT=1\r\n[EDIT:A]\r\nKEY=K\r\n";
        writeText(path, original);
        ASSERT_TRUE(writeInfoFile(path, sampleSnapshot())) << name;
        EXPECT_NE(readText(path), original) << name;
        EXPECT_FALSE(test::exists(tempInfoPath(path))) << name;

        // A folder under the temporary name makes the write fail: the file stays.
        writeText(path, original);
        ASSERT_EQ(::mkdir(tempInfoPath(path).c_str(), 0755), 0);
        EXPECT_EQ(writeInfoFile(path, sampleSnapshot()).error, InfoWriteError::CreateFailed);
        EXPECT_EQ(readText(path), original) << name;
        ::rmdir(tempInfoPath(path).c_str());
    }
}

// Lines come in a fixed order and end in CR LF. Colours are upper-case hex without 0x (0xAB gives
// AB), flags are TRUE or FALSE, the font name is quoted and the language is written by name. A
// snapshot of the reset globals carries default flags, Terminal, ENGLISH and no colour lines.
TEST_F(InfoWrite, ParameterBlockLinesAndFormats) {
    EXPECT_EQ(buildParameterBlock(sampleSnapshot()),
              "WINDOW=-4,10,800,600\r\n"
              "REDNUM=AB\r\n"
              "GREENNUM=0\r\n"
              "KANJI=TRUE\r\n"
              "MENUBAR=FALSE\r\n"
              "FILEINFO=TRUE\r\n"
              "FILEDETAIL=FALSE\r\n"
              "INIT=1\r\n"
              "FONTNAME=\"Noto Sans Mono\"\r\n"
              "FONTHEIGHT=18\r\n"
              "FONTWIDTH=9\r\n"
              "FONTWEIGHT=700\r\n"
              "FONTITALIC=255\r\n"
              "LANGUAGE=JAPANESE\r\n");

    InfoSnapshot english = takeInfoSnapshot({1, 2, 3, 4});
    std::string block = buildParameterBlock(english);
    EXPECT_NE(block.find("KANJI=FALSE\r\nMENUBAR=TRUE\r\nFILEINFO=TRUE\r\nFILEDETAIL=TRUE\r\n"),
              std::string::npos);
    EXPECT_NE(block.find("FONTNAME=\"Terminal\"\r\n"), std::string::npos);
    EXPECT_NE(block.find("LANGUAGE=ENGLISH\r\n"), std::string::npos);
    EXPECT_EQ(block.find("NUM="), std::string::npos);  // unset colours are not written

    // A face name filling its whole field is written without reading past it.
    std::memset(english.settings.displayFont.faceName, 'F', 32);
    // With no terminator in the field, exactly its 32 bytes are written.
    EXPECT_NE(buildParameterBlock(english).find("FONTNAME=\"" + std::string(32, 'F') + "\"\r\n"),
              std::string::npos);
}

// Only -1 is skipped. Other values, even outside a byte, are written as the hex of their 32-bit
// pattern, so 0x1FF gives 1FF and -2 gives FFFFFFFE.
TEST_F(InfoWrite, ColoursReadAreWrittenBackUnlessNone) {
    InfoSnapshot s = sampleSnapshot();
    s.settings.redByte = -1;
    s.settings.blueByte = 0x1FF;
    s.settings.greenByte = -2;
    const std::string block = buildParameterBlock(s);
    EXPECT_EQ(block.find("REDNUM="), std::string::npos);
    EXPECT_NE(block.find("BLUENUM=1FF\r\nGREENNUM=FFFFFFFE\r\n"), std::string::npos);
}

// Inputs that once changed across a rewrite, minimised by the fuzz target
// (scripts/fuzz.sh), and the properties they broke.
TEST(InfoRoundTrip, KeptFuzzInputsReadTheSameAfterARewrite) {
    // Each stored input must give an empty fault from infoRoundTripFault. The count check makes an
    // empty folder fail instead of passing with nothing tested.
    const std::filesystem::path folder = KARVEN_TEST_DATA "/infofile-fuzz";
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::vector<std::uint8_t> bytes = test::readBytes(entry.path());
        EXPECT_EQ(test::infoRoundTripFault(std::string(bytes.begin(), bytes.end())), "");
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
    // This test has no fixture, so it resets the globals that the round trips changed.
    resetAppSettings();
    resetPartEditTable();
}

// Marks that were set are read into the snapshot, and the marks left alone read as their defaults.
// The marks are put back at the end because TearDown does not reset them.
TEST_F(InfoWrite, SnapshotReadsTheCheckMarks) {
    optionMarks().setChecked(kItemKanjiDisplay, true);
    optionMarks().setChecked(kItemShowFileDetail, false);
    InfoSnapshot s = takeInfoSnapshot({});
    EXPECT_TRUE(s.kanji);
    EXPECT_TRUE(s.menuBar);
    EXPECT_TRUE(s.fileInfo);
    EXPECT_FALSE(s.fileDetail);
    optionMarks().setChecked(kItemKanjiDisplay, false);
    optionMarks().setChecked(kItemShowFileDetail, true);
}

// Everything outside the [PARAMETER] section's value lines is copied, and B takes the place of
// those lines. Comments in the section follow the block, and an empty line is added before the
// next header. A missing section is appended after a final line end is supplied. LF-only text
// keeps its LF endings while B keeps CR LF. A header followed by NUL still counts, a NUL inside
// one does not, and long lines are kept or dropped whole.
TEST(InfoRewrite, CopiesEverythingButTheParameterValues) {
    using namespace std::string_literals;
    const std::string B = "BLOCK\r\n";
    const std::string edit = "[EDIT:Bmp]\r\nKEY=BM\r\n@Width:18,D\r\n%1:one\r\n";
    struct Case {
        const char* name;
        std::optional<std::string> old;
        std::string expected;
    };
    const Case cases[] = {
        {"no file", std::nullopt, "[PARAMETER]\r\n" + B},
        {"empty file", "", "[PARAMETER]\r\n" + B},
        {"comment kept after the block, empty line before the next header",
         "[PARAMETER]\r\nINIT=1\r\n;keep me\r\nWINDOW=1,2,3,4\r\n" + edit,
         "[PARAMETER]\r\n" + B + ";keep me\r\n\r\n" + edit},
        {"lines before the first header and other sections stay",
         "top\r\n[OTHER]\r\nx=1\r\n[PARAMETER]\r\nINIT=1\r\n",
         "top\r\n[OTHER]\r\nx=1\r\n[PARAMETER]\r\n" + B},
        {"no parameter section: appended, edit sections byte for byte", edit + "\r\n;tail\r\n",
         edit + "\r\n;tail\r\n[PARAMETER]\r\n" + B},
        {"last line without a line end", edit + "EDITER=vi",
         edit + "EDITER=vi\r\n[PARAMETER]\r\n" + B},
        {"header is the last line without a line end", "[PARAMETER]", "[PARAMETER]\r\n" + B},
        {"header with more text", "[PARAMETER] x\r\nINIT=1\r\n", "[PARAMETER] x\r\n" + B},
        {"LF-only file", "[PARAMETER]\nINIT=1\n[EDIT:A]\nKEY=B\n",
         "[PARAMETER]\n" + B + "\r\n[EDIT:A]\nKEY=B\n"},
        {"LF-only header is a header", "[PARAMETER]\nINIT=1\n", "[PARAMETER]\n" + B},
        {"header followed by NUL", "[PARAMETER]\0x\r\nINIT=1\r\n"s, "[PARAMETER]\0x\r\n"s + B},
        {"NUL inside the header makes no header", "[PARAM\0ETER]\r\n"s,
         "[PARAM\0ETER]\r\n[PARAMETER]\r\n"s + B},
        {"unterminated last line keeps its bytes", "[EDIT:A]\r\nKEY=ABCD",
         "[EDIT:A]\r\nKEY=ABCD\r\n[PARAMETER]\r\n" + B},
        {"long comment in the section kept whole",
         "[PARAMETER]\r\n;" + std::string(300, 'c') + "\r\nINIT=1\r\n",
         "[PARAMETER]\r\n" + B + ";" + std::string(300, 'c') + "\r\n"},
        {"long value line in the section dropped whole",
         "[PARAMETER]\r\nFONTNAME=" + std::string(300, 'f') + "\r\n", "[PARAMETER]\r\n" + B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string_view> old;
        if (c.old) old = *c.old;
        EXPECT_EQ(rewriteInfoText(old, B), c.expected);
    }
}

// The config folders do not exist yet, so a successful write shows they were created. Reading the
// file back gives every snapshot value, with blue -1 because the snapshot left it unset.
TEST_F(InfoWrite, RoundTripCreatesFoldersAndReadsBackTheSameSettings) {
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    std::string path = infoFilePath("", dir_ / "config", "");
    InfoSnapshot snapshot = sampleSnapshot();
    InfoWriteResult result = writeInfoFile(path, snapshot);
    ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(result) << static_cast<int>(result.error) << " " << result.errnoValue;
    EXPECT_FALSE(test::exists(tempInfoPath(path)));

    resetAppSettings();
    StartupSettings startup;
    EXPECT_TRUE(readInfoFile(path, startup).found);
    EXPECT_EQ(startup.initMarker, 1);
    EXPECT_EQ(startup.windowX, -4);
    EXPECT_EQ(startup.windowY, 10);
    EXPECT_EQ(startup.windowWidth, 800);
    EXPECT_EQ(startup.windowHeight, 600);
    EXPECT_EQ(startup.kanji, 1);
    EXPECT_EQ(startup.menuBar, 0);
    EXPECT_EQ(startup.fileInfo, 1);
    EXPECT_EQ(startup.fileDetail, 0);
    EXPECT_EQ(appSettings.redByte, 0xAB);
    EXPECT_EQ(appSettings.blueByte, -1);
    EXPECT_EQ(appSettings.greenByte, 0);
    EXPECT_EQ(appSettings.language, 0);
    EXPECT_STREQ(appSettings.displayFont.faceName, "Noto Sans Mono");
    EXPECT_EQ(appSettings.displayFont.height, 18);
    EXPECT_EQ(appSettings.displayFont.width, 9);
    EXPECT_EQ(appSettings.displayFont.weight, 700);
    EXPECT_EQ(appSettings.displayFont.italic, 255);
}

// The lines before the section and the edit section after it survive byte for byte, with an empty
// line inserted before [EDIT:Bmp]. The permission bits 0640 carry over to the replaced file, and
// the definition still reads back.
TEST_F(InfoWrite, RewriteKeepsPartEditSectionsAndTheFileMode) {
    const std::string edit = "[EDIT:Bmp]\r\nKEY=BM\r\n@Width:18,D\r\n%1:\"one\"\r\n";
    writeText(path_, ";mine\r\n[PARAMETER]\r\nINIT=1\r\nREDNUM=1\r\n" + edit);
    ::chmod(path_.c_str(), 0640);
    ASSERT_TRUE(writeInfoFile(path_, sampleSnapshot()));
    EXPECT_EQ(readText(path_),
              ";mine\r\n[PARAMETER]\r\n" + buildParameterBlock(sampleSnapshot()) + "\r\n" + edit);
    struct stat st;
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    StartupSettings startup;
    readInfoFile(path_, startup);
    ASSERT_EQ(partEditCount, 1);
    EXPECT_STREQ(partEditTable[0].key, "BM");
}

// A link at the temporary name points at another file. The write must leave that file untouched,
// end with a regular file under the real name, and leave nothing at the temporary name.
TEST_F(InfoWrite, PlantedLinkAtTheTemporaryNameIsNotFollowed) {
    const std::string victim = dir_ / "victim";
    writeText(victim, "precious");
    ASSERT_EQ(::symlink(victim.c_str(), tempInfoPath(path_).c_str()), 0);
    ASSERT_TRUE(writeInfoFile(path_, sampleSnapshot()));
    EXPECT_EQ(readText(victim), "precious");
    struct stat st;
    ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_FALSE(test::exists(tempInfoPath(path_)));
}

// Each failure leaves the information file as it was and no temporary file.
TEST_F(InfoWrite, FailuresLeaveTheFileAsItWas) {
    const std::string original = "[PARAMETER]\r\nINIT=1\r\n[EDIT:A]\r\nKEY=K\r\n";

    // The folder cannot be made: a regular file stands where it should be.
    writeText(dir_ / "plain", "x");
    // ENOTDIR comes from trying to make a folder beneath the plain file.
    InfoWriteResult result = writeInfoFile(dir_ / "plain/sub/karven.ini", sampleSnapshot());
    EXPECT_EQ(result.error, InfoWriteError::MakeDirFailed);
    EXPECT_EQ(result.errnoValue, ENOTDIR);
    EXPECT_EQ(readText(dir_ / "plain"), "x");

    // The temporary name is taken by a folder that cannot be removed.
    writeText(path_, original);
    // A non-empty folder holds the temporary name, so creation fails and the folder's content is
    // left in place.
    ASSERT_EQ(::mkdir(tempInfoPath(path_).c_str(), 0755), 0);
    writeText(tempInfoPath(path_) + "/inside", "y");
    result = writeInfoFile(path_, sampleSnapshot());
    EXPECT_EQ(result.error, InfoWriteError::CreateFailed);
    EXPECT_EQ(readText(path_), original);
    EXPECT_EQ(readText(tempInfoPath(path_) + "/inside"), "y");

    // The information file's name is held by a folder: it cannot be read and
    // is not replaced.
    const std::string folder = dir_ / "folder.ini";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // A folder under the file's own name fails at reading, before any temporary file is made.
    result = writeInfoFile(folder, sampleSnapshot());
    EXPECT_EQ(result.error, InfoWriteError::ReadFailed);
    EXPECT_FALSE(test::exists(tempInfoPath(folder)));

    // A pipe under the name neither stalls reading nor gets replaced.
    const std::string pipe = dir_ / "pipe.ini";
    // A FIFO under the name must not block the read, and writing fails at reading just as it does
    // for a folder.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    StartupSettings startup;
    EXPECT_FALSE(readInfoFile(pipe, startup).found);
    EXPECT_EQ(writeInfoFile(pipe, sampleSnapshot()).error, InfoWriteError::ReadFailed);

    EXPECT_EQ(writeInfoFile("", sampleSnapshot()).error, InfoWriteError::NoPath);
}

TEST_F(InfoWrite, ReadOnlyFolderRefusesTheTemporaryFile) {
    const std::string folder = dir_ / "ro";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    writeText(folder + "/karven.ini", "[PARAMETER]\r\nINIT=1\r\n");
    ::chmod(folder.c_str(), 0555);
    auto attempt = [&] {
        return static_cast<int>(writeInfoFile(folder + "/karven.ini", sampleSnapshot()).error);
    };
    // Permission bits do not stop root: root tries as a user without an account.
    ::chmod(dir_.path().c_str(), 0755);
    // The attempt returns the error as an int so that runAs can carry it back from the run under
    // the other user.
    const int error = ::geteuid() == 0 ? test::runAs(61001, 61001, {}, attempt) : attempt();
    ::chmod(folder.c_str(), 0755);
    // The temporary file cannot be made in a folder without write permission, so the write fails
    // at creation and the old file stays.
    EXPECT_EQ(error, static_cast<int>(InfoWriteError::CreateFailed));
    EXPECT_EQ(readText(folder + "/karven.ini"), "[PARAMETER]\r\nINIT=1\r\n");
}

TEST_F(InfoWrite, FullDiskLeavesTheFileAndRemovesTheTemporaryFile) {
    std::string small = dir_.mountTmpfs("small", "size=4k");
    if (small.empty()) GTEST_SKIP() << "mounting a small file system is not permitted here";
    // The old file takes the file system's only page; the copy cannot be written.
    const std::string path = small + "/karven.ini";
    const std::string original = "[PARAMETER]\r\n" + std::string(3000, ';') + "\r\n";
    writeText(path, original);
    ASSERT_EQ(readText(path), original);
    // The write fails on ENOSPC, yet the old content survives and the partial temporary file is
    // removed.
    InfoWriteResult result = writeInfoFile(path, sampleSnapshot());
    EXPECT_EQ(result.error, InfoWriteError::WriteFailed);
    EXPECT_EQ(result.errnoValue, ENOSPC);
    EXPECT_EQ(readText(path), original);
    EXPECT_FALSE(test::exists(tempInfoPath(path)));
}

}  // namespace
}  // namespace karven
