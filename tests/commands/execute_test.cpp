/*
 * Runs ExecuteDocument against a private desktop built in a temporary home. The desktop has a
 * shell script that records its arguments, a desktop entry tying that script to plain text, and a
 * default-application list, all found through the XDG data and config variables. Each case names a
 * document and lets ExecuteDocument either start a program or refuse. The test then reads the
 * recorded arguments or the text of the one message box shown.
 */
#include "commands/execute.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/dialogs.h"
#include "settings/settings.h"
#include "support/dialog_script.h"
#include "support/temp_dir.h"

namespace karven {
namespace {

// Mode 0755 lets the file be started directly as a program, as the recorder and the
// executable-document cases need.
void writeFile(const std::string& path, const std::string& text, bool executable = false) {
    std::ofstream(path, std::ios::binary) << text;
    if (executable) ::chmod(path.c_str(), 0755);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A private desktop: one application, associated with plain text, that
// records the arguments it was started with, one a line.
class Execute : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        home = std::make_unique<test::TempDir>();
        const std::string data = *home / "data", config = *home / "config";
        std::filesystem::create_directories(data + "/applications");
        std::filesystem::create_directories(config);
        // The script writes to a temporary name and then renames it, so the record appears whole
        // at once and recorded() never reads a half-written list.
        writeFile(recorder(),
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + *home / "args.tmp" + "' && mv '" +
                      *home / "args.tmp" + "' '" + record() + "'\n",
                  true);
        // The %f field hands the program one file path; the mimeapps.list written next makes this
        // entry the default for text/plain.
        writeFile(data + "/applications/karven-record.desktop",
                  "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder() +
                      " %f\nMimeType=text/plain;\n");
        writeFile(config + "/mimeapps.list",
                  "[Default Applications]\ntext/plain=karven-record.desktop\n");
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    static void TearDownTestSuite() { home.reset(); }
    void SetUp() override {
        // A record left by an earlier case would otherwise pass for one written in this case;
        // language 0 makes the boxes carry the Japanese texts the refusals expect.
        std::filesystem::remove(record());
        appSettings.language = 0;
    }
    void TearDown() override { appSettings.language = 1; }

    static std::string recorder() { return *home / "record.sh"; }
    static std::string record() { return *home / "args.txt"; }

    // The recorded arguments, once the detached program has written them.
    static std::string recorded() {
        // Polls for at most 200 × 25 ms, five seconds; if nothing arrives, the empty read makes
        // the comparison fail.
        for (int i = 0; i < 200 && !std::filesystem::exists(record()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return readFile(record());
    }

    static std::string execute(const std::string& name, bool modified = false) {
        DocumentRecord document;
        EXPECT_TRUE(setFileName(document, name));
        document.modified = modified ? 1 : 0;
        test::DialogScript boxes;
        // ExecuteDocument returns -1 both when it starts a program and when it refuses, so only a
        // shown box tells the two apart; with no box the result is the empty string.
        EXPECT_EQ(ExecuteDocument(document), -1);
        if (platform::shownBoxes().empty()) return {};
        const platform::BoxRequest& box = platform::shownBoxes().front();
        EXPECT_EQ(box.icon, platform::BoxIcon::None);
        EXPECT_TRUE(box.caption.empty());
        EXPECT_EQ(platform::beeps(), std::vector<platform::BeepKind>{platform::BeepKind::Error});
        return box.text;
    }

    static inline std::unique_ptr<test::TempDir> home;
};

TEST_F(Execute, TheAssociatedProgramGetsThePathAsOneArgument) {
    for (const std::string name :
         {"plain.txt", "-dash first, blanks 'quotes' \"double\" $(touch x) `y` ;.txt"}) {
        std::filesystem::remove(record());
        const std::string path = *home / name;
        writeFile(path, "some text\n");
        // The second name mixes a leading dash, blanks, quotes, command substitution and a
        // semicolon, yet the record must equal the path exactly, as one line.
        EXPECT_EQ(execute(path), "") << name;
        EXPECT_EQ(recorded(), path + "\n") << name;
    }
    EXPECT_FALSE(std::filesystem::exists(*home / "x"));
}

TEST_F(Execute, AnExecutableFileIsItsOwnProgram) {
    const std::string path = *home / "-run me $(x).sh";
    writeFile(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record() + "'\n", true);
    EXPECT_EQ(execute(path), "");
    EXPECT_EQ(recorded(), path + "\n");
}

TEST_F(Execute, Refusals) {
    const std::string text = *home / "saved.txt";
    writeFile(text, "text\n");
    const std::string binary = *home / "data.karvenzz";
    writeFile(binary, std::string("\x00\x01\x02\xFF", 4));
    struct Case {
        std::string name;
        bool modified;
        std::string box;
    };
    const Case cases[] = {
        {text, true, "保管していないファイルは実行出来ません"},
        {*home / "program.sh", true, "保管していないファイルは実行出来ません"},
        {binary, false, "ファイルに関連付けがありません"},
        {*home / "missing.txt", false, "ファイルが実行出来ません"},
        {"新規ファイル", false, "ファイルが実行出来ません"},
    };
    writeFile(*home / "program.sh", "#!/bin/sh\ntouch '" + record() + "'\n", true);
    // program.sh exists and is executable, yet it is refused as modified; had it run it would
    // create the record, which the check after the pause rules out.
    for (const Case& c : cases) EXPECT_EQ(execute(c.name, c.modified), c.box) << c.name;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(record()));  // nothing was started
}

}  // namespace
}  // namespace karven
