/*
 * Checks the pieces used to start an outside editor: splitting the editor text into words, finding
 * a program on a colon-separated search list, building the command line and launching detached.
 * Splitting returns no result for an unclosed quote or a trailing backslash. The search skips
 * files that are not executable and skips directories. Launching reports failure as an errno value
 * and success as 0.
 */
#include "partedit/editor_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/temp_dir.h"

namespace karven {
namespace {

using Words = std::vector<std::string>;

// An empty expected means the text must be refused, not split into zero words.
struct SplitCase {
    const char* text;
    std::optional<Words> expected;
};

// Quotes are removed and never expanded. A backslash inside double quotes keeps its escaping
// effect only before $ and ", so "\n" stays two characters. Inside single quotes a backslash is
// plain text. $HOME, *.bmp and ; stay literal words, and "" or '' gives an empty word.
TEST(EditorCommand, SplitsAsAShellWouldWithoutExpanding) {
    const SplitCase cases[] = {
        {"gimp", Words{"gimp"}},
        {"  gimp\t-n  ", Words{"gimp", "-n"}},
        {"'/opt/my editor/ed' --flag", Words{"/opt/my editor/ed", "--flag"}},
        {"\"/opt/my editor/ed\" -a \"b c\"", Words{"/opt/my editor/ed", "-a", "b c"}},
        {"/opt/my\\ editor/ed", Words{"/opt/my editor/ed"}},
        {"ed --title=\"a 'b'\"x", Words{"ed", "--title=a 'b'x"}},
        {"ed \"\\$HOME \\\" \\n\" '\\'", Words{"ed", "$HOME \" \\n", "\\"}},
        {"ed $HOME *.bmp ; rm -rf x", Words{"ed", "$HOME", "*.bmp", ";", "rm", "-rf", "x"}},
        {"ed \"\" ''", Words{"ed", "", ""}},
        {"", Words{}},
        {"ed 'open", std::nullopt},
        {"ed \"open", std::nullopt},
        {"ed \\", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitCommandWords(c.text), c.expected);
    }
}

// The first directory holds a non-executable "plain" and a directory called "dir". Only the second
// directory's "plain" is executable, so every lookup that succeeds must land there.
TEST(EditorCommand, FindsTheProgramOnPath) {
    test::TempDir dir;
    const std::string first = dir / "first", second = dir / "second";
    ::mkdir(first.c_str(), 0755);
    ::mkdir(second.c_str(), 0755);
    test::writeBytes(first + "/plain", {'x'});  // not executable
    test::writeBytes(second + "/plain", {'x'});
    ::chmod((second + "/plain").c_str(), 0755);
    ::mkdir((first + "/dir").c_str(), 0755);  // a directory is no program
    const std::string path = first + ":" + second;

    EXPECT_EQ(findProgram("plain", path.c_str()), second + "/plain");
    // A trailing slash on a directory entry still yields the path with a single slash.
    EXPECT_EQ(findProgram("plain", (second + "/:" + first).c_str()), second + "/plain");
    EXPECT_EQ(findProgram("dir", path.c_str()), std::nullopt);
    EXPECT_EQ(findProgram("missing", path.c_str()), std::nullopt);
    // A name containing a slash is taken as a path and needs no search list. The next line shows
    // that such a path must still be executable.
    EXPECT_EQ(findProgram(second + "/plain", ""), second + "/plain");
    EXPECT_EQ(findProgram(first + "/plain", path.c_str()), std::nullopt);
    EXPECT_EQ(findProgram("", path.c_str()), std::nullopt);
    // A null search list makes the lookup fall back to the default directories.
    const auto shell = findProgram("sh", nullptr);  // the default directories
    ASSERT_TRUE(shell);
    EXPECT_TRUE(shell->ends_with("bin/sh")) << *shell;
}

// The editor text is kept exactly as written, quotes included. The path is appended after one
// blank without quoting.
TEST(EditorCommand, CommandLineIsTheTextABlankAndThePath) {
    EXPECT_EQ(editorCommandLine("'my ed' -n", "/tmp/karven-x/~qltmp03.BMP"),
              "'my ed' -n /tmp/karven-x/~qltmp03.BMP");
}

// The script's own name contains a blank, so it only runs if the quoted word reaches the launcher
// whole.
TEST(EditorCommand, LaunchesDetachedWithTheWordsAsArguments) {
    test::TempDir dir;
    const std::string script = dir / "ed it.sh";
    const std::string text = "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > \"$0.args\"\n";
    test::writeBytes(script, {text.begin(), text.end()});
    ::chmod(script.c_str(), 0755);
    const auto words = splitCommandWords("'" + script + "' -a 'b c'");
    ASSERT_TRUE(words);
    std::vector<std::string> arguments = *words;
    arguments.push_back("/tmp/x/~qltmp03.BMP");
    // The launch returns without waiting for the child, so the recorded file is polled below: 500
    // tries of 10 ms, about 5 s.
    ASSERT_EQ(launchDetached(script, arguments), 0);
    std::vector<std::uint8_t> recorded;
    for (int i = 0; i < 500 && recorded.empty(); ++i) {
        ::usleep(10000);
        recorded = test::readBytes(script + ".args");
    }
    // The words after the first arrive as separate arguments, with "b c" still one argument and
    // the path last.
    EXPECT_EQ(std::string(recorded.begin(), recorded.end()),
              script + "|-a|b c|/tmp/x/~qltmp03.BMP|");

    // A missing program is reported through the return value as ENOENT.
    EXPECT_EQ(launchDetached(dir / "missing", {"missing"}), ENOENT);
}

}  // namespace
}  // namespace karven
