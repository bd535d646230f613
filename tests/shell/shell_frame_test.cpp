// The running shell without its message loop: start-up builds the frame, and
// the tests drive it with commands, synthetic input, drops and hand-off
// messages, answering every dialog from a script.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/messages.h"
#include "document/lifecycle.h"
#include "platform/dialog_box.h"
#include "platform/drop.h"
#include "platform/gui.h"
#include "platform/help.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/paint.h"
#include "platform/printer.h"
#include "print/print_job.h"
#include "resources/dialogs.h"
#include "resources/menus.h"
#include "resources/texts.h"
#include "settings/settings.h"
#include "shell/frame.h"
#include "shell/mdi_child.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell/toolbar.h"
#include "support/dialog_script.h"
#include "support/editor_fixture.h"
#include "support/temp_dir.h"

namespace karven {
namespace {

using platform::BoxAnswer;

// Messages that reached the probe documents, in order.
struct Seen {
    WindowHandle window;
    std::uint32_t message;
    std::uint32_t wParam;
};
// Filled by ProbeChildProc and read by the tests; it lives at namespace scope because a window
// procedure is a plain function and cannot reach the fixture. SetUp clears it, and tests also
// clear it before each step they check.
std::vector<Seen> seen;

// A document window that records what it gets and otherwise behaves as one.
platform::MessageResult ProbeChildProc(WindowHandle window, std::uint32_t message,
                                       std::uint32_t wParam, std::uint32_t lParam) {
    // Status and focus notices come with every activation; they are not what the tests follow.
    if (message >= DOC_COMMAND_BASE && message != MSG_SHOW_STATUS && message != MSG_FRAME_FOCUS)
        seen.push_back({window, message, wParam});
    // After recording, the probe hands every message to the real document window procedure, so
    // activation, closing and the close question behave as they would for an opened file.
    return MdiChildWndProc(window, message, wParam, lParam);
}

// Drops the window and wParam so a test can compare only the order of message ids with one vector.
std::vector<std::uint32_t> seenMessages() {
    std::vector<std::uint32_t> out;
    for (const Seen& s : seen) out.push_back(s.message);
    return out;
}

class Shell : public ::testing::Test {
  protected:
    // The document table, settings and program state are reset before the probe class is
    // registered, so no window or flag from an earlier test survives. The information file is
    // written at the end of SetUp; a test that wants other settings overwrites it before calling
    // start().
    void SetUp() override {
        resetDocumentTableForTest();
        resetAppSettings();
        resetProgramStateForTest();
        seen.clear();
        platform::clearDialogLog();
        // Registering the class here lets probe() create MDI children whose messages pass through
        // ProbeChildProc.
        platform::registerWindowClass("ProbeChild", ProbeChildProc);
        infoPath = dir / "karven.ini";
        // Not the first start: no About box, no write.
        test::writeBytes(infoPath, bytes("[PARAMETER]\r\nINIT=1\r\nLANGUAGE=ENGLISH\r\n"));
    }
    // The editor is closed first, while any answerers are still set. Then every hook is cleared,
    // because several tests install lambdas that capture their locals by reference, and a later
    // call into them would use locals that no longer exist.
    void TearDown() override {
        test::closeEditor(frame);
        setOptionMarks(nullptr);
        platform::setDialogAnswerer(nullptr);
        platform::setPopupAnswerer(nullptr);
        platform::setFontAnswerer(nullptr);
        resetDocumentTableForTest();
        resetProgramStateForTest();
    }

    static std::vector<std::uint8_t> bytes(std::string_view text) {
        return {text.begin(), text.end()};
    }
    // An empty fileName starts with no document. A name given here is passed to startEditor as the
    // start-up file argument. Both the frame and the MDI client must exist, because probe() and
    // the window checks use shell.mdiClient.
    void start(std::string fileName = {}) {
        frame = startEditor({infoPath, std::move(fileName)});
        ASSERT_NE(frame, 0u);
        ASSERT_NE(shell.mdiClient, 0u);
    }
    // The window is created at the platform default position and size, and it is activated because
    // forwarded commands go only to the active document.
    WindowHandle probe() {
        platform::WindowParams params;
        params.className = "ProbeChild";
        params.title = "probe";
        params.x = params.y = params.width = params.height = platform::kDefaultPosition;
        WindowHandle window = platform::createMdiChild(shell.mdiClient, params);
        platform::mdiActivate(shell.mdiClient, window);
        return window;
    }
    // Writes size bytes of test::pattern into the temporary directory, 16 by default, and returns
    // the full path for openByName or a drop address.
    std::string file(const std::string& name, std::size_t size = 16) {
        const std::string path = dir / name;
        test::writeBytes(path, test::pattern(size));
        return path;
    }
    // The command is sent synchronously, then posted messages are drained. Anything the frame
    // posts in reply, such as a forwarded document command, has therefore arrived before the
    // caller looks at seen.
    void command(std::uint32_t id) {
        platform::sendMessage(frame, platform::kMsgCommand, id, 0);
        platform::runPendingMessages();
    }
    // findDocumentSlot must find the window; these tests call it only with documents they have
    // just opened.
    static DocumentRecord& record(WindowHandle window) {
        return documentTable[findDocumentSlot(window)];
    }

    test::TempDir dir;
    std::string infoPath;
    WindowHandle frame = 0;
};

// KANJI=TRUE checks the kanji item, and the toolbar mark is checked although the file does not
// mention it. The toolbar has nine child buttons. INIT=1 means no About box, so no box is shown.
TEST_F(Shell, StartBuildsFrameMenuToolbarAndMarks) {
    test::writeBytes(infoPath, bytes("[PARAMETER]\r\nINIT=1\r\nLANGUAGE=JAPANESE\r\nKANJI=TRUE\r\n"
                                     "FILEDETAIL=FALSE\r\n"));
    start();
    EXPECT_EQ(platform::windowText(frame), "Orlune's バイナリエディタ");
    EXPECT_EQ(platform::menuItemCaption(shell.frameMenu, CMD_FILE_OPEN), "読み込み(&O)\tCtrl+F12");
    EXPECT_TRUE(platform::isMenuItemChecked(shell.frameMenu, CMD_OPTION_KANJI));
    EXPECT_TRUE(platform::isMenuItemChecked(shell.frameMenu, CMD_OPTION_TOOLBAR));
    EXPECT_EQ(platform::childrenOf(shell.toolbarWindow).size(), 9u);
    EXPECT_TRUE(platform::isVisible(frame));
    EXPECT_TRUE(platform::shownBoxes().empty());
}

// Removing the file makes this a first start. The answerer checks that the file exists at the
// moment the About box opens, which shows the write comes before the box. The box appears only
// after pending messages run, and it is the English one (_E).
TEST_F(Shell, FirstStartWritesTheInformationFileThenShowsAbout) {
    std::filesystem::remove(infoPath);
    std::vector<std::string> dialogs;
    platform::setDialogAnswerer([&](WindowHandle, const platform::DialogTemplate& resource) {
        dialogs.emplace_back(resource.name);
        EXPECT_TRUE(test::exists(infoPath));  // written before the box shows
    });
    start();
    EXPECT_TRUE(test::exists(infoPath));
    platform::runPendingMessages();
    EXPECT_EQ(dialogs, std::vector<std::string>{"KARVENABOUTBOX_E"});
    const auto text = test::readBytes(infoPath);
    EXPECT_NE(std::string(text.begin(), text.end()).find("INIT=1"), std::string::npos);
}

// The directory is created and removed, then a plain file is written with its name, so writing
// karven.ini inside it must fail. The empty script answers the single error box, whose text is
// TextId::CantCreateInfoFile.
TEST_F(Shell, FirstStartWriteFailureIsReported) {
    infoPath = dir / "missing-dir-file/karven.ini";
    std::filesystem::create_directories(dir / "missing-dir-file");
    std::filesystem::remove_all(dir / "missing-dir-file");
    test::writeBytes(dir / "missing-dir-file", bytes("a file where the folder should be"));
    test::DialogScript script;
    start();
    ASSERT_EQ(platform::shownBoxes().size(), 1u);
    EXPECT_EQ(platform::shownBoxes()[0].text, text(TextId::CantCreateInfoFile, 1));
}

// Each listed id reaches the active document as id + DOC_COMMAND_BASE; for example, 103 arrives as
// DOC_COMMAND_BASE + 103.
TEST_F(Shell, ForwardedCommandsReachTheActiveDocumentAsIdPlus1024) {
    start();
    const std::uint32_t forwarded[] = {103, 104, 106, 201, 202, 203, 204, 205, 206, 207,
                                       209, 210, 211, 212, 214, 215, 216, 304, 305};
    command(CMD_FILE_SAVE);  // no document: nothing happens
    EXPECT_TRUE(seen.empty());
    const WindowHandle document = probe();
    for (std::uint32_t id : forwarded) {
        seen.clear();
        command(id);
        EXPECT_EQ(seenMessages(), std::vector<std::uint32_t>{id + DOC_COMMAND_BASE}) << id;
    }
    seen.clear();
    // Cascade and fit are not forwarded as plain ids. They arrive as MSG_FIT_ALL_WINDOWS and then
    // as MSG_FIT_WINDOW with wParam 1, both at the probe document.
    command(CMD_WINDOW_CASCADE);
    command(CMD_WINDOW_FIT);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, MSG_FIT_ALL_WINDOWS);
    EXPECT_EQ(seen[1].message, MSG_FIT_WINDOW);
    EXPECT_EQ(seen[1].wParam, 1u);
    EXPECT_EQ(seen[0].window, document);
}

TEST_F(Shell, AcceleratorKeysAndToolbarReachTheFrame) {
    start();
    probe();
    // kKeyF1 + 2 is F3, and the true flag adds Shift. The accelerator becomes forwarded command
    // 216, just as a toolbar or menu command would.
    platform::simulateKey(frame, platform::kKeyF1 + 2, true, false);  // Shift+F3
    platform::runPendingMessages();
    EXPECT_EQ(seenMessages(), std::vector<std::uint32_t>{DOC_COMMAND_BASE + 216});
    // F1 with no modifiers opens the contents of karven.hlp, not a forwarded command.
    platform::simulateKey(frame, platform::kKeyF1);
    platform::runPendingMessages();
    ASSERT_FALSE(platform::helpRequests().empty());
    EXPECT_EQ(platform::helpRequests().back().command, platform::HelpCommand::Contents);
    EXPECT_EQ(platform::helpRequests().back().file, "karven.hlp");
}

// Each of the four options flips both the frame menu check and optionMarks. After the loop every
// one of them is the reverse of its start state.
TEST_F(Shell, OptionMarksFlipAndDetailGreysWithoutFileInformation) {
    start();
    const platform::MenuHandle options = platform::subMenu(shell.frameMenu, 2);
    for (std::uint32_t id : {301u, 302u, 303u, 307u}) {
        const bool before = platform::isMenuItemChecked(shell.frameMenu, id);
        command(id);
        EXPECT_NE(platform::isMenuItemChecked(shell.frameMenu, id), before) << id;
        EXPECT_EQ(optionMarks().isChecked(static_cast<int>(id)), !before) << id;
    }
    // 302 is now off.
    platform::sendMessage(frame, platform::kMsgInitMenuPopup, options, 2);
    // kMsgInitMenuPopup for submenu 2 is what re-evaluates which items are greyed. The file detail
    // item follows the file information option, and printing stays greyed with no document open.
    EXPECT_FALSE(platform::isMenuItemEnabled(shell.frameMenu, CMD_OPTION_FILE_DETAIL));
    command(CMD_OPTION_FILE_INFO);
    platform::sendMessage(frame, platform::kMsgInitMenuPopup, options, 2);
    EXPECT_TRUE(platform::isMenuItemEnabled(shell.frameMenu, CMD_OPTION_FILE_DETAIL));
    EXPECT_FALSE(platform::isMenuItemEnabled(shell.frameMenu, CMD_FILE_PRINT));
}

// After the resize and repaint, the toolbar is 24 high with a black line at y 24, and the MDI
// client starts at 25. The file information bar occupies the bottom, so the client ends more than
// 20 pixels above the frame's client bottom.
TEST_F(Shell, LayoutFollowsTheToolbarOption) {
    start();
    platform::moveWindow(frame, 50, 50, 640, 480, true);
    platform::invalidate(frame);
    platform::updateWindow(frame);
    EXPECT_EQ(platform::windowRectInParent(shell.mdiClient).top, 25);
    EXPECT_EQ(platform::windowRectInParent(shell.toolbarWindow).height(), 24);
    EXPECT_EQ(platform::windowPixel(frame, 5, 24), platform::kBlack);
    // The file information bar's frame takes the bottom; the MDI client ends above it.
    const platform::Rect client = platform::clientRect(frame);
    EXPECT_LT(platform::windowRectInParent(shell.mdiClient).bottom, client.bottom - 20);
    EXPECT_EQ(platform::windowPixel(frame, 2, client.bottom - 3), platform::kLightGrey);

    // client was taken before the toggles, and the frame is not resized afterwards. Hiding the
    // toolbar moves the MDI client to the top, and flipping file information gives it the bottom
    // too.
    command(CMD_OPTION_TOOLBAR);
    EXPECT_EQ(platform::windowRectInParent(shell.mdiClient).top, 0);
    command(CMD_OPTION_FILE_INFO);
    EXPECT_EQ(platform::windowRectInParent(shell.mdiClient).bottom, client.bottom);
}

// The answerer reads the platform line, closes the box with its button and checks that it is gone.
// The first About box is the English one. After the language flip, appSettings.language is 0 and
// the box is KARVENABOUTBOX, while the menu caption and window title stay English.
TEST_F(Shell, LanguageFlipChangesDialogsButNotTheMenu) {
    start();
    std::vector<std::string> dialogs;
    std::string platformText;
    platform::setDialogAnswerer([&](WindowHandle dialog, const platform::DialogTemplate& r) {
        dialogs.emplace_back(r.name);
        platformText = platform::dialogItemText(dialog, kIdAboutPlatformText);
        platform::pressDialogButton(dialog, kIdDialogButton);
        EXPECT_FALSE(platform::isWindow(dialog) && platform::isVisible(dialog));
    });
    command(CMD_HELP_ABOUT);
    command(CMD_OPTION_LANGUAGE);
    EXPECT_EQ(appSettings.language, 0);
    command(CMD_HELP_ABOUT);
    EXPECT_EQ(dialogs, (std::vector<std::string>{"KARVENABOUTBOX_E", "KARVENABOUTBOX"}));
    EXPECT_NE(platformText.find("Linux (offscreen)"), std::string::npos) << platformText;
    EXPECT_EQ(platform::menuItemCaption(shell.frameMenu, CMD_FILE_OPEN), "&Open\tCtrl+F12");
    EXPECT_EQ(platform::windowText(frame), "Orlune Binery Editer");
}

TEST_F(Shell, CloseSequenceStopsAtTheFirstRefusal) {
    start();
    std::vector<WindowHandle> docs;
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
        docs.push_back(openByName(file(name)));
        ASSERT_NE(docs.back(), 0u);
        record(docs.back()).modified = 1;
    }
    {
        // The active (last opened) one is asked first: No closes it, Cancel keeps the next.
        test::DialogScript script({BoxAnswer::No, BoxAnswer::Cancel});
        platform::sendMessage(frame, platform::kMsgClose);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(platform::shownBoxes().size(), 2u);
    }
    EXPECT_TRUE(platform::isWindow(frame));
    EXPECT_FALSE(platform::isWindow(docs[2]));
    EXPECT_TRUE(platform::isWindow(docs[1]));
    EXPECT_TRUE(platform::isWindow(docs[0]));
    {
        // With the two remaining documents answered No, the frame itself is destroyed and the
        // program asks to quit.
        test::DialogScript script({BoxAnswer::No, BoxAnswer::No});
        platform::sendMessage(frame, platform::kMsgClose);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_FALSE(platform::isWindow(frame));
    EXPECT_TRUE(platform::quitRequested());
}

// 16 * 400 bytes gives a print job long enough for the turn watcher to run while the document is
// still printing. The printer answer sends the output to job.pdf in the temporary directory.
TEST_F(Shell, EndingWhileADocumentPrintsEndsTheProgramAfterThePrinting) {
    start();
    const WindowHandle document = openByName(file("a.bin", 16 * 400));
    ASSERT_NE(document, 0u);
    platform::setPrinterAnswerer([this] { return std::optional<std::string>(dir / "job.pdf"); });
    bool asked = false;
    // Only the first turn sends the close, which the frame cannot carry out yet. Once the print
    // finishes, the document and the frame both go, and quit is requested.
    setPrintTurnWatcher([&](WindowHandle, int) {
        if (asked) return;
        asked = true;
        platform::sendMessage(frame, platform::kMsgClose);
        EXPECT_TRUE(platform::isWindow(frame));  // the printing document makes it wait
    });
    platform::postMessage(document, DOC_COMMAND_BASE + CMD_FILE_PRINT);
    platform::runPendingMessages();
    setPrintTurnWatcher(nullptr);
    platform::setPrinterAnswerer(nullptr);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(std::filesystem::exists(dir / "job.pdf"));
    EXPECT_FALSE(platform::isWindow(document));
    EXPECT_FALSE(platform::isWindow(frame));
    EXPECT_TRUE(platform::quitRequested());
}

// readOnly is cleared and the file is marked modified, so Yes attempts a save. Removing the
// directory makes that save fail. Closing the frame then keeps both windows, and so does closing
// the document with CMD_FILE_CLOSE.
TEST_F(Shell, YesWithAFailedSaveKeepsTheDocumentAndTheFrame) {
    start();
    std::filesystem::create_directories(dir / "gone");
    const WindowHandle document = openByName(file("gone/a.bin"));
    ASSERT_NE(document, 0u);
    record(document).modified = 1;
    record(document).readOnly = 0;
    std::filesystem::remove_all(dir / "gone");  // the save cannot write there
    {
        test::DialogScript script({BoxAnswer::Yes});
        platform::sendMessage(frame, platform::kMsgClose);
    }
    EXPECT_TRUE(platform::isWindow(document));
    EXPECT_TRUE(platform::isWindow(frame));
    {
        test::DialogScript script({BoxAnswer::Yes});
        command(CMD_FILE_CLOSE);
    }
    EXPECT_TRUE(platform::isWindow(document));
}

// A new document is titled "New file", and an opened file gets "(RO)" after its name.
TEST_F(Shell, OpenAndNewCommandsMakeOneWindowPerDocument) {
    start();
    command(CMD_FILE_NEW);
    ASSERT_EQ(platform::mdiChildren(shell.mdiClient).size(), 1u);
    const WindowHandle untitled = platform::mdiChildren(shell.mdiClient)[0];
    EXPECT_EQ(platform::windowText(untitled), "New file");
    const std::string path = file("x.bin");
    const WindowHandle first = openByName(path);
    EXPECT_EQ(platform::windowText(first), "x.bin(RO)");
    EXPECT_EQ(openByName(path), 0u);  // already open: activated, no second window
    EXPECT_EQ(platform::mdiActiveChild(shell.mdiClient), first);
    // The second New does not add a window; the count of 2 is the untitled window plus x.bin, and
    // the existing untitled window becomes active again.
    command(CMD_FILE_NEW);
    EXPECT_EQ(platform::mdiChildren(shell.mdiClient).size(), 2u);
    EXPECT_EQ(platform::mdiActiveChild(shell.mdiClient), untitled);
}

// A "+0x100" suffix on the start-up name places the caret at 0x100 (256) in the 300-byte file. The
// open happens only once pending messages run.
TEST_F(Shell, CommandLineNameOpensAtStart) {
    const std::string path = file("start.bin", 300);
    start(path + "+0x100");
    platform::runPendingMessages();
    ASSERT_EQ(platform::mdiChildren(shell.mdiClient).size(), 1u);
    const WindowHandle document = platform::mdiChildren(shell.mdiClient)[0];
    EXPECT_EQ(platform::windowText(document), "start.bin(RO)");
    EXPECT_EQ(record(document).caret, 0x100u);
}

// The frame writes its five-byte reply at the start of shell.handoffBuffer. The first query
// reserves the buffer and gets "!QEL"; a second query while it is reserved gets "NG  ".
TEST_F(Shell, HandoffAnswersAndOpensTheHandedName) {
    start();
    const std::string path = file("handed.bin");
    platform::sendMessage(frame, MSG_HANDOFF_QUERY);
    EXPECT_EQ(std::string(shell.handoffBuffer, 5), std::string("!QEL\0", 5));
    platform::sendMessage(frame, MSG_HANDOFF_QUERY);
    EXPECT_EQ(std::string(shell.handoffBuffer, 5), std::string("NG  \0", 5));
    // The name is written at kHandoffNameOffset, and MSG_HANDOFF_OPEN makes it pending. Until the
    // posted open runs, queries are still refused; after it, the document carries that name and
    // the next query is accepted.
    std::strcpy(shell.handoffBuffer + kHandoffNameOffset, path.c_str());
    platform::sendMessage(frame, MSG_HANDOFF_OPEN);
    platform::sendMessage(frame, MSG_HANDOFF_QUERY);  // pending: still busy
    EXPECT_EQ(std::string(shell.handoffBuffer, 5), std::string("NG  \0", 5));
    platform::runPendingMessages();
    ASSERT_EQ(platform::mdiChildren(shell.mdiClient).size(), 1u);
    EXPECT_EQ(record(platform::mdiChildren(shell.mdiClient)[0]).name(), path);
    platform::sendMessage(frame, MSG_HANDOFF_QUERY);
    EXPECT_EQ(std::string(shell.handoffBuffer, 5), std::string("!QEL\0", 5));
}

TEST_F(Shell, DropsOpenAtMostTwentyAndRefuseWhatCannotBeOpened) {
    start();
    std::vector<std::string> addresses;
    for (int i = 0; i < 25; ++i) addresses.push_back("file://" + file("d" + std::to_string(i)));
    {
        test::DialogScript script;
        platform::simulateDrop(frame, addresses);
        platform::runPendingMessages();
        EXPECT_TRUE(platform::shownBoxes().empty());
    }
    EXPECT_EQ(platform::mdiChildren(shell.mdiClient).size(), kMaxDroppedFiles);
    for (WindowHandle child : platform::mdiChildren(shell.mdiClient))
        platform::destroyWindow(child);

    // The https address and the 1100-character name each produce a box that quotes the rejected
    // name, in drop order, while ok.bin still opens.
    const std::string remote = "https://example.com/data.bin";
    const std::string longName = "/" + std::string(1100, 'n');
    {
        test::DialogScript script;
        platform::simulateDrop(frame, {remote, "file://" + longName, "file://" + file("ok.bin")});
        platform::runPendingMessages();
        ASSERT_EQ(platform::shownBoxes().size(), 2u);
        EXPECT_NE(platform::shownBoxes()[0].text.find(remote), std::string::npos);
        EXPECT_NE(platform::shownBoxes()[1].text.find(longName), std::string::npos);
    }
    EXPECT_EQ(platform::mdiChildren(shell.mdiClient).size(), 1u);
}

// Timer 1 swaps the frame icon on each tick, between FRAME2ICON and FRAMEICON. It also posts
// MSG_CARET_BLINK to the active document, so two ticks give two blinks once pending messages run.
TEST_F(Shell, TimerAlternatesTheIconAndBlinksTheActiveDocument) {
    start();
    probe();
    platform::sendMessage(frame, platform::kMsgTimer, 1);
    EXPECT_EQ(platform::windowIconName(frame), "FRAME2ICON");
    platform::sendMessage(frame, platform::kMsgTimer, 1);
    EXPECT_EQ(platform::windowIconName(frame), "FRAMEICON");
    platform::runPendingMessages();
    EXPECT_EQ(seenMessages(), (std::vector<std::uint32_t>{MSG_CARET_BLINK, MSG_CARET_BLINK}));
}

// The answerer records the popup's item ids and chooses CMD_EDIT_MARK. The choice comes back
// through the frame as forwarded command DOC_COMMAND_BASE + 214.
TEST_F(Shell, PopupMenuCommandsGoThroughTheFrameToTheDocument) {
    appSettings.language = 0;
    start();
    const WindowHandle document = probe();
    std::vector<std::uint32_t> items;
    platform::setPopupAnswerer([&](platform::MenuHandle popup, platform::Point) {
        items = platform::menuItemIds(popup);
        return static_cast<std::uint32_t>(CMD_EDIT_MARK);
    });
    platform::simulateMouse(document, platform::kMsgRButtonDown, 10, 10, platform::kMouseRight);
    platform::runPendingMessages();
    EXPECT_EQ(items, (std::vector<std::uint32_t>{201, 203, 204, 206, 214, 305}));
    EXPECT_EQ(seenMessages(), std::vector<std::uint32_t>{DOC_COMMAND_BASE + 214});
}

// With no document, the chosen font is discarded and "Terminal" stays. Once a probe is active, the
// face name and height are stored in appSettings.
TEST_F(Shell, FontIsKeptOnlyWithAnActiveDocument) {
    start();
    platform::setFontAnswerer([](platform::FontChoice& font) {
        font.faceName = "Mono Test";
        font.height = 20;
        return true;
    });
    command(CMD_OPTION_FONT);
    EXPECT_STREQ(appSettings.displayFont.faceName, "Terminal");
    probe();
    command(CMD_OPTION_FONT);
    EXPECT_STREQ(appSettings.displayFont.faceName, "Mono Test");
    EXPECT_EQ(appSettings.displayFont.height, 20);
}

class Toolbar : public Shell {
  protected:
    // Returns 0 when no toolbar child has the control id.
    WindowHandle button(std::uint32_t id) {
        for (WindowHandle b : platform::childrenOf(shell.toolbarWindow))
            if (platform::controlIdOf(b) == static_cast<int>(id)) return b;
        return 0;
    }
    // Two pixels distinguish the looks: a raised button has a white highlight at (1,1) and a grey
    // shade at (20,10); a pressed one has grey and light grey there.
    bool raised(WindowHandle b) {
        return platform::windowPixel(b, 1, 1) == platform::kWhite &&
               platform::windowPixel(b, 20, 10) == platform::kGrey;
    }
    bool pressed(WindowHandle b) {
        return platform::windowPixel(b, 1, 1) == platform::kGrey &&
               platform::windowPixel(b, 20, 10) == platform::kLightGrey;
    }
};

// The black pixels at (0,0) and (21,20) are the border corners of the 22 by 21 button.
TEST_F(Toolbar, LooksFollowPressDragAndRelease) {
    start();
    probe();
    const WindowHandle b = button(CMD_EDIT_FIND_BACKWARD);
    ASSERT_NE(b, 0u);
    platform::invalidate(b);
    platform::updateWindow(b);
    EXPECT_TRUE(raised(b));
    EXPECT_EQ(platform::windowPixel(b, 0, 0), platform::kBlack);
    EXPECT_EQ(platform::windowPixel(b, 21, 20), platform::kBlack);

    struct Step {
        std::uint32_t message;
        int x, y;
        bool pressedAfter;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool commandSent;
    };
    // Each step gives the expected look after it. Dragging outside, including y -3, draws the
    // button raised; the command is sent only when the button is released inside it.
    const std::vector<Case> cases = {
        {"click",
         {{platform::kMsgLButtonDown, 5, 5, true}, {platform::kMsgLButtonUp, 5, 5, false}},
         true},
        {"drag out",
         {{platform::kMsgLButtonDown, 5, 5, true},
          {platform::kMsgMouseMove, 40, 5, false},
          {platform::kMsgLButtonUp, 40, 5, false}},
         false},
        {"drag out and back",
         {{platform::kMsgLButtonDown, 5, 5, true},
          {platform::kMsgMouseMove, 5, -3, false},
          {platform::kMsgMouseMove, 5, 5, false},
          {platform::kMsgLButtonUp, 5, 5, false}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        for (const Step& step : c.steps) {
            platform::simulateMouse(
                b, step.message, step.x, step.y,
                step.message == platform::kMsgLButtonUp ? 0 : platform::kMouseLeft);
            EXPECT_EQ(pressed(b), step.pressedAfter);
            EXPECT_EQ(raised(b), !step.pressedAfter);
            if (step.message == platform::kMsgLButtonDown) {
                EXPECT_EQ(platform::captureWindow(), b);
            }
        }
        // Capture is taken on button down and released by every case's button up.
        EXPECT_EQ(platform::captureWindow(), 0u);
        platform::runPendingMessages();
        EXPECT_EQ(seenMessages().size(), c.commandSent ? 1u : 0u);
        if (c.commandSent) {
            EXPECT_EQ(seen[0].message, DOC_COMMAND_BASE + 216);
        }
    }
    // A repaint of a held button draws it raised.
    platform::simulateMouse(b, platform::kMsgLButtonDown, 5, 5, platform::kMouseLeft);
    platform::invalidate(b);
    platform::updateWindow(b);
    EXPECT_TRUE(raised(b));
    platform::simulateMouse(b, platform::kMsgLButtonUp, 50, 50);
}

}  // namespace
}  // namespace karven
