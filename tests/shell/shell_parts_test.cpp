// The shell's pure pieces: geometry, the hand-off protocol, names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/messages.h"
#include "document/document_proc.h"
#include "document/lifecycle.h"
#include "shell/about.h"
#include "shell/cli.h"
#include "shell/handoff.h"
#include "shell/mdi_child.h"
#include "shell/shell_state.h"
#include "shell/toolbar.h"
#include "view/bar_frame.h"

namespace karven {
namespace {

// Buttons are 22 wide and placed side by side, with extra gaps before FIND (54 + 22 + 11 = 87) and
// before NEXTWIN (175 + 22 + 11 = 208). Every button is 21 high at top 2.
TEST(ToolbarGeometry, ButtonsSitAtTheirLeftEdgesWithGroupGaps) {
    const int lefts[] = {10, 32, 54, 87, 109, 131, 153, 175, 208};
    const char* names[] = {"OPEN",     "CLOSE", "SAVE",    "FIND",   "FINDNEXT",
                           "FINDBACK", "JUMP",  "COMPARE", "NEXTWIN"};
    const std::uint32_t commands[] = {100, 102, 103, 208, 209, 216, 213, 212, 403};
    ASSERT_EQ(toolbarButtons().size(), 9u);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const platform::Rect r = toolbarButtonRect(i);
        EXPECT_EQ(r.left, lefts[i]);
        EXPECT_EQ(r.top, 2);
        EXPECT_EQ(r.width(), 22);
        EXPECT_EQ(r.height(), 21);
        EXPECT_EQ(toolbarButtons()[i].name, names[i]);
        EXPECT_EQ(toolbarButtons()[i].command, commands[i]);
    }
}

// Both edges count as inside: 22 and 21 are inside, 23 and 22 are not. Negative coordinates are
// outside because they are compared as unsigned values.
TEST(ToolbarGeometry, PointerInsideCountsUnsignedUpToWidthAndHeight) {
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {{0, 0, true},   {22, 21, true}, {23, 5, false},
                          {5, 22, false}, {-1, 5, false}, {5, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(pointerInsideButton(platform::mousePosition(c.x, c.y), 22, 21), c.inside);
    }
}

// A box is character height + 4, so 20. The single-row bar has top 401 - 20 - 5 = 376 and height
// 25, and its rows start 3 below the top. Text sits 2 inside a box: x 8 for the box at 6.
TEST(BarFrameGeometry, OneRowAndDetailRow) {
    // cw 8, character height 16: a box is 20 high.
    const BarFrameLayout one = barFrameLayout(640, 400, 8, 16, false);
    EXPECT_EQ(one.top, 401 - 20 - 5);
    EXPECT_EQ(one.height, 25);
    ASSERT_EQ(one.boxes.size(), 4u);
    const int firstRowTop = one.top + 3;
    const platform::Rect expected[] = {{6, firstRowTop, 6 + 242, firstRowTop + 20},
                                       {6 + 247, firstRowTop, 6 + 247 + 53, firstRowTop + 20},
                                       {6 + 301, firstRowTop, 6 + 301 + 69, firstRowTop + 20},
                                       {6 + 371, firstRowTop, 6 + 371 + 37, firstRowTop + 20}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(one.boxes[i].left, expected[i].left) << i;
        EXPECT_EQ(one.boxes[i].right, expected[i].right) << i;
        EXPECT_EQ(one.boxes[i].top, expected[i].top) << i;
        EXPECT_EQ(one.boxes[i].bottom, expected[i].bottom) << i;
    }
    EXPECT_EQ(one.firstRowText.x, 8);
    EXPECT_EQ(one.firstRowText.y, firstRowTop + 2);

    // The detail row doubles the box height and adds 2, giving top 401 - 40 - 7 = 354 and height
    // 47. The first row moves down to top + 25, and the detail row's path box ends at 60 * 8 + 10
    // = 490 past 6.
    const BarFrameLayout two = barFrameLayout(640, 400, 8, 16, true);
    EXPECT_EQ(two.top, 401 - 40 - 7);
    EXPECT_EQ(two.height, 47);
    ASSERT_EQ(two.boxes.size(), 7u);
    EXPECT_EQ(two.boxes[0].top, two.top + 20 + 5);  // first row below the detail row
    EXPECT_EQ(two.boxes[4].top, two.top + 3);
    EXPECT_EQ(two.boxes[4].right, 6 + 490);  // path box: 60 cw + 10
    EXPECT_EQ(two.boxes[5].left, 6 + 493);
    EXPECT_EQ(two.boxes[6].left, 6 + 642);
    EXPECT_EQ(two.detailRowText.y, two.top + 5);
}

// The document window decides what reaches DocumentViewProc; a handler in
// the procedure's tables that the window does not hand on would never run.
TEST(DocumentWindow, HandsOnEveryMessageTheDocumentProcedureHandles) {
    // Sent to the procedure directly: creation (its own case), binding and the
    // close question (the close sequence), release (the open request).
    const std::uint32_t direct[] = {platform::kMsgCreate, MSG_BIND_WINDOW, MSG_QUERY_CLOSE,
                                    MSG_RELEASE_DOCUMENT};
    // The four messages in direct are delivered to the procedure without the window. Every other
    // message the procedure handles must be routed by the window, or its handler could never run.
    for (std::uint32_t message : documentMessages()) {
        if (std::find(std::begin(direct), std::end(direct), message) != std::end(direct)) continue;
        EXPECT_TRUE(routedToDocument(message)) << "message " << message;
    }
}

TEST(HandoffProtocol, QueryReservesOnceAndRefusesWhileANameIsPending) {
    // shell and the program state are shared globals, so the test starts from fresh values and
    // restores them at the end.
    shell = ShellState{};
    resetProgramStateForTest();
    auto tag = [] { return std::string(shell.handoffBuffer, 5); };

    answerHandoffQuery();
    EXPECT_EQ(tag(), std::string("!QEL\0", 5));
    EXPECT_EQ(shell.handoffReserved, 1);
    answerHandoffQuery();  // a second copy while the first is reserved
    EXPECT_EQ(tag(), std::string("NG  \0", 5));

    // takeHandoffName drops the reservation, sets openPending and copies the name unchanged,
    // including the "+0x10" suffix. While openPending is set, queries are refused without
    // reserving.
    std::strcpy(shell.handoffBuffer + kHandoffNameOffset, "/data/file.bin+0x10");
    takeHandoffName();
    EXPECT_EQ(shell.handoffReserved, 0);
    EXPECT_EQ(openPending, 1);
    EXPECT_STREQ(pendingFileName, "/data/file.bin+0x10");
    answerHandoffQuery();  // the pending name is not taken yet
    EXPECT_EQ(tag(), std::string("NG  \0", 5));
    EXPECT_EQ(shell.handoffReserved, 0);

    // Clearing openPending stands for the open command taking the name. After releaseHandoff frees
    // an unused reservation, the next query is accepted again.
    openPending = 0;  // the open command took it
    answerHandoffQuery();
    EXPECT_EQ(tag(), std::string("!QEL\0", 5));
    releaseHandoff();  // that copy went away without a name
    EXPECT_EQ(shell.handoffReserved, 0);
    answerHandoffQuery();
    EXPECT_EQ(tag(), std::string("!QEL\0", 5));
    openPending = 0;
    shell = ShellState{};
}

TEST(HandoffProtocol, NameWithoutReservationIsIgnored) {
    shell = ShellState{};
    resetProgramStateForTest();
    // With no reservation, takeHandoffName leaves openPending at 0, whatever name is in the
    // buffer.
    std::strcpy(shell.handoffBuffer + kHandoffNameOffset, "/etc/passwd");
    takeHandoffName();
    EXPECT_EQ(openPending, 0);
}

TEST(HandoffProtocol, NewCopyRetriesUntilFreeAndGivesUpAfterTheLimit) {
    struct Case {
        int busyReplies;  // "NG  " replies before "!QEL"; -1 = never free
        bool quitAfterFirst;
        HandoffOutcome outcome;
        int queries;
        int failedSends = 0;  // names not taken (a broken connection) before one is
    };
    // Reading the table: 3 busy replies give 4 queries, and 2 failed sends give 3 queries because
    // each failure queries again. A never-free partner is queried kHandoffAttempts times, while a
    // quit request stops after the first query.
    const Case cases[] = {
        {0, false, HandoffOutcome::Handed, 1},
        {3, false, HandoffOutcome::Handed, 4},
        {0, false, HandoffOutcome::Handed, 3, 2},
        {-1, false, HandoffOutcome::GaveUp, kHandoffAttempts},
        {-1, true, HandoffOutcome::GaveUp, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.busyReplies);
        int queries = 0, pumps = 0, sends = 0;
        std::string sent;
        // The four callables are, in order: query, send the name, pump messages between attempts,
        // and ask whether to quit.
        HandoffLink link{[&] {
                             ++queries;
                             const bool busy = c.busyReplies < 0 || queries <= c.busyReplies;
                             return busy ? std::string("NG  \0", 5) : std::string("!QEL\0", 5);
                         },
                         [&](std::string_view name) {
                             if (++sends <= c.failedSends) return false;
                             sent = name;
                             return true;
                         },
                         [&] { ++pumps; }, [&] { return c.quitAfterFirst; }};
        EXPECT_EQ(handOver(link, "/home/u/a.bin"), c.outcome);
        EXPECT_EQ(queries, c.queries);
        EXPECT_EQ(sent.empty(), c.outcome != HandoffOutcome::Handed);
        // One pump after each busy reply, none after the quit request.
        if (!c.quitAfterFirst) {
            EXPECT_EQ(pumps, c.outcome == HandoffOutcome::Handed ? c.queries - 1 : c.queries);
        }
    }
}

// The directory may end with a slash, absolute names are kept, and a "+offset" suffix passes
// through. "." and ".." are resolved, with ".." stopping at the root, so "../../../a.txt" becomes
// "/a.txt".
TEST(HandoffProtocol, RelativeNamesBecomeAbsolute) {
    EXPECT_EQ(absoluteName("a.bin", "/home/u"), "/home/u/a.bin");
    EXPECT_EQ(absoluteName("sub/a.bin+0x10", "/home/u/"), "/home/u/sub/a.bin+0x10");
    EXPECT_EQ(absoluteName("/tmp/a.bin", "/home/u"), "/tmp/a.bin");
    // One spelling for each file.
    const std::pair<const char*, const char*> spellings[] = {
        {"./a.txt", "/home/u/a.txt"},
        {"dir/../a.txt", "/home/u/a.txt"},
        {"dir//./a.txt", "/home/u/dir/a.txt"},
        {"../../../a.txt", "/a.txt"},
        {"/x/./y/../z", "/x/z"},
        {"c++/[1]/..", "/home/u/c++"},
    };
    for (const auto& [name, expected] : spellings)
        EXPECT_EQ(absoluteName(name, "/home/u"), expected) << name;
}

// The file is the first argument, and later ones such as a second name or "--kanji" are ignored.
// "--" makes the next argument a name even if it looks like an option. Only "--version" in first
// place makes runCommandLineTool return a value.
TEST(CommandLine, TheToolRunsOnlyWhenItsOptionComesFirst) {
    struct Case {
        std::vector<const char*> args;
        bool tool;
        std::optional<std::string_view> file;
    };
    const Case cases[] = {
        {{}, false, std::nullopt},
        {{"a.bin"}, false, "a.bin"},
        {{"a.bin", "--kanji"}, false, "a.bin"},
        {{"a.bin", "b.bin"}, false, "a.bin"},
        {{"--", "--help"}, false, "--help"},
        {{"--"}, false, std::nullopt},
        {{"--version"}, true, std::nullopt},
    };
    for (const Case& c : cases) {
        // argv starts with the program name and ends with a null pointer; argc counts everything
        // but that null.
        std::vector<char*> argv{const_cast<char*>("karven")};
        for (const char* arg : c.args) argv.push_back(const_cast<char*>(arg));
        argv.push_back(nullptr);
        const int argc = static_cast<int>(argv.size()) - 1;
        const std::string shown = c.args.empty() ? "" : c.args.front();
        if (!c.tool) {
            EXPECT_EQ(editorFileArgument(argc, argv.data()), c.file) << shown;
        }
        // The tool's output would go to this test's standard output: only
        // "--version" is run for real.
        EXPECT_EQ(runCommandLineTool(argc, argv.data()).has_value(), c.tool) << shown;
    }
}

// The two known platform names become "X11" and "Wayland"; "eglfs" appears in the sentence as
// given.
TEST(AboutBox, SentenceNamesTheRunningPlatform) {
    EXPECT_EQ(aboutPlatformSentence("xcb"),
              "このプログラムはLinux (X11) 上で作動するバイナリエディタです。");
    EXPECT_EQ(aboutPlatformSentence("wayland"),
              "このプログラムはLinux (Wayland) 上で作動するバイナリエディタです。");
    EXPECT_EQ(aboutPlatformSentence("eglfs"),
              "このプログラムはLinux (eglfs) 上で作動するバイナリエディタです。");
}

}  // namespace
}  // namespace karven
