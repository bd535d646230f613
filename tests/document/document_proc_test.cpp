/*
 * Drives DocumentViewProc through the test windowing layer to check how documents are opened,
 * saved, closed and titled. An open first sends MSG_OPEN_DOCUMENT to the client to reserve a
 * record. When that answers kHandled, it creates a TestDocument window, whose creation handler
 * binds the reserved record before the view builds its children. The fixture queues scripted
 * answers for message boxes and file dialogs and logs every dialog request, so a test fills
 * boxAnswers or fileAnswers before the step that asks. Shared globals are reset in SetUp, and
 * TearDown destroys the document windows still bound to records before the client.
 */
#include "document/document_proc.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/posix_io.h"
#include "core/document_bytes.h"
#include "core/document_file.h"
#include "core/messages.h"
#include "document/lifecycle.h"
#include "platform/dialogs.h"
#include "resources/menus.h"
#include "settings/settings.h"
#include "support/temp_dir.h"
#include "view/title.h"

namespace karven {
namespace {

using platform::BoxAnswer;
using platform::FileDialogResult;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Kept in arrival order; tests clear it just before the step whose posts they count.
std::vector<std::uint32_t> statusPosts;  // MSG_SHOW_STATUS seen by document windows
// Global rather than a fixture member because testDocumentProc is a plain function pointer and
// still has to send MSG_BIND_WINDOW to the client.
WindowHandle client = 0;

// Window procedure for TestDocument windows: it records status posts and forwards every message to
// DocumentViewProc, inserting the bind step only on creation.
platform::MessageResult testDocumentProc(WindowHandle window, std::uint32_t message,
                                         std::uint32_t wParam, std::uint32_t lParam) {
    if (message == MSG_SHOW_STATUS) statusPosts.push_back(window);
    // Any message other than creation, including MSG_SHOW_STATUS after it is logged, goes to the
    // view procedure unchanged.
    if (message != platform::kMsgCreate) return DocumentViewProc(window, message, wParam, lParam);
    // Like the document window: bind the reserved record, then let it create
    // the children. A creation answer of -1 would refuse the window.
    DocumentViewProc(client, MSG_BIND_WINDOW, window, 0);
    DocumentViewProc(window, message, wParam, lParam);
    return 0;
}

// Procedure for the client and for child windows: it answers 0 to every message, so whatever the
// view sends them has no effect.
platform::MessageResult plainProc(WindowHandle, std::uint32_t, std::uint32_t, std::uint32_t) {
    return 0;
}

class DocumentProc : public ::testing::Test {
  protected:
    // Both classes are registered before the client window is created. The globals are reset after
    // that, so no test sees records, settings, dialog logs or status posts from another.
    void SetUp() override {
        platform::registerWindowClass("TestDocument", testDocumentProc);
        platform::registerWindowClass("TestClient", plainProc);
        client = platform::createWindow({.className = "TestClient", .title = "client"});
        resetDocumentTableForTest();
        resetAppSettings();
        resetProgramStateForTest();
        statusPosts.clear();
        platform::clearDialogLog();
        // An empty queue answers Cancel, so a question a test did not script is refused rather
        // than answered Yes.
        platform::setBoxAnswerer([this](const platform::BoxRequest&) {
            if (boxAnswers.empty()) return BoxAnswer::Cancel;
            BoxAnswer answer = boxAnswers.front();
            boxAnswers.pop_front();
            return answer;
        });
        // Each request and its save flag are logged before answering. An empty queue yields an
        // empty optional, which the cancelled-open case shows is taken as the user cancelling.
        platform::setFileDialogAnswerer(
            [this](const platform::FileDialogRequest& request, bool save) {
                dialogRequests.push_back(request);
                dialogWasSave.push_back(save);
                if (fileAnswers.empty()) return std::optional<FileDialogResult>();
                auto answer = fileAnswers.front();
                fileAnswers.pop_front();
                return answer;
            });
    }
    void TearDown() override {
        // Only windows still bound to a record are destroyed, skipping the client, which is
        // destroyed last. Pending messages are then run so the destruction traffic is handled
        // before the table is reset.
        for (DocumentRecord& record : documentTable)
            if (record.inUse && platform::isWindow(record.hwndDocument) &&
                record.hwndDocument != client)
                platform::destroyWindow(record.hwndDocument);
        platform::destroyWindow(client);
        platform::runPendingMessages();
        platform::setBoxAnswerer(nullptr);
        platform::setFileDialogAnswerer(nullptr);
        resetDocumentTableForTest();
    }

    // The shell's open operation: reserve a record, then create its window.
    platform::MessageResult open(std::uint32_t command, std::uint32_t caret = 0) {
        platform::MessageResult result =
            DocumentViewProc(client, MSG_OPEN_DOCUMENT, command, caret);
        // Only kHandled means a record was reserved. A refusal, or the handle of an already open
        // window, creates nothing and leaves lastWindow unchanged.
        if (result == kHandled) lastWindow = platform::createWindow({.className = "TestDocument"});
        return result;
    }
    // The stored name makes the following CMD_FILE_OPEN succeed with no file dialog answer queued,
    // as every by-name open in these tests shows.
    platform::MessageResult openByName(const std::string& name) {
        EXPECT_TRUE(requestOpenByName(name));
        return open(CMD_FILE_OPEN);
    }
    // When no slot holds the window, the test fails, and a static empty record is returned so
    // callers can still read fields without indexing past the table.
    DocumentRecord& recordOf(WindowHandle window) {
        static DocumentRecord missing;
        int slot = findDocumentSlot(window);
        EXPECT_LT(slot, kMaxDocuments);
        return slot < kMaxDocuments ? documentTable[slot] : missing;
    }
    // Returns an empty string when no box has been shown yet, so comparisons fail cleanly instead
    // of reading past an empty log.
    std::string lastBoxText() const {
        const auto& boxes = platform::shownBoxes();
        return boxes.empty() ? std::string() : boxes.back().text;
    }

    // Fresh directory per test; dir / name gives a path string used both to write files and to
    // compare record names and box texts.
    TempDir dir;
    WindowHandle lastWindow = 0;
    // Answers for message boxes, consumed front first, one per box shown.
    std::deque<BoxAnswer> boxAnswers;
    // Answers for file dialogs, consumed front first; an empty optional or an empty queue both act
    // as a cancel.
    std::deque<std::optional<FileDialogResult>> fileAnswers;
    std::vector<platform::FileDialogRequest> dialogRequests;
    // Parallel to dialogRequests: true where the request came from a save dialog.
    std::vector<bool> dialogWasSave;
};

// The suffix is stripped from the record name and becomes the caret: hex after 0x, octal after a
// leading 0, decimal after [. A caret of 99999 in the 300-byte file is clamped to 300, and -4
// becomes 0. Every file opened by name starts with editing disabled, which the title shows as
// (RO).
TEST_F(DocumentProc, OpensByNameWithCaretSuffixAndEditingDisabled) {
    writeBytes(dir / "FILE.BIN", test::pattern(300));
    struct Case {
        std::string suffix;
        std::uint32_t caret;
    };
    const Case cases[] = {{"+0x100", 256}, {"[20", 20},     {"", 0},
                          {"+010", 8},     {"+99999", 300}, {"[-4", 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(openByName(dir / ("FILE.BIN" + c.suffix)), kHandled) << c.suffix;
        DocumentRecord& record = recordOf(lastWindow);
        EXPECT_EQ(record.name(), dir / "FILE.BIN");
        EXPECT_EQ(record.caret, c.caret) << c.suffix;
        EXPECT_EQ(record.readOnly, 1);
        EXPECT_EQ(record.fileSize, 300u);
        EXPECT_EQ(platform::windowText(lastWindow), "FILE.BIN(RO)");
        // No open is left pending once the new window has bound its record.
        EXPECT_EQ(openPending, 0);
        platform::destroyWindow(lastWindow);
    }
    // Each window is destroyed before the next open, so every case reuses slot 0.
    EXPECT_EQ(findFreeSlot(), 0);  // every window's destruction released its record
}

// A suffix counts only when it follows the last path separator, leaves a non-empty name, and is a
// whole number in its base. For example, '+0x' has no digits, '+08' has a digit that is not octal,
// and '+ 5' starts with a blank, so each leaves the text as the name. The parser keeps a negative
// caret such as -4; only the open makes it 0.
TEST(PendingName, TheSuffixIsAWholeNumberAtTheEndOfTheLastComponent) {
    struct Case {
        std::string_view text, name;
        std::optional<long> caret;
    };
    const Case cases[] = {
        {"/d/a.bin+0x10", "/d/a.bin", 16},
        {"/d/a.bin[20", "/d/a.bin", 20},
        {"/d/a.bin+010", "/d/a.bin", 8},
        {"/d/a.bin[-4", "/d/a.bin", -4},
        {"/d/a+b.bin+7", "/d/a+b.bin", 7},           // only the last mark counts
        {"/d/c++/data.bin", "/d/c++/data.bin", {}},  // marks in folders are names
        {"/d/x[1]/data.bin", "/d/x[1]/data.bin", {}},
        {"/d/report+final.bin", "/d/report+final.bin", {}},  // not a number
        {"/d/a.bin+0x", "/d/a.bin+0x", {}},
        {"/d/a.bin+08", "/d/a.bin+08", {}},  // no octal digit
        {"/d/a.bin+ 5", "/d/a.bin+ 5", {}},
        {"/d/a.bin+", "/d/a.bin+", {}},
        {"/d/+5", "/d/+5", {}},  // nothing would be left of the name
        {"c++", "c++", {}},
        {"a+5", "a", 5},
        // The second byte of a double-byte character is no mark: 0x81 0x5B.
        {"/d/\x81[12", "/d/\x81[12", {}},
        {"/d/\x81[+12", "/d/\x81[", 12},
    };
    // Turning hasCaret false into nullopt keeps a missing suffix apart from an explicit caret of
    // 0.
    for (const Case& c : cases) {
        const PendingName parsed = parsePendingName(c.text);
        EXPECT_EQ(parsed.fileName, c.name) << c.text;
        EXPECT_EQ(parsed.hasCaret ? std::optional(parsed.caret) : std::nullopt, c.caret) << c.text;
    }
}

// The file named with the whole text is preferred, even though '+2' parses as a caret and 'take'
// exists too, so the caret stays 0.
TEST_F(DocumentProc, AFileWhoseWholeNameLooksSuffixedOpensAsItIs) {
    writeBytes(dir / "take+2", test::pattern(10));
    writeBytes(dir / "take", test::pattern(20));
    ASSERT_EQ(openByName(dir / "take+2"), kHandled);
    EXPECT_EQ(recordOf(lastWindow).name(), dir / "take+2");
    EXPECT_EQ(recordOf(lastWindow).caret, 0u);
    platform::destroyWindow(lastWindow);
}

// Filling every slot assigns them in order, 0 up to kMaxDocuments - 1. One more open is refused
// with a box and an error beep and leaves nothing pending. Once slots 3 and 7 are freed, the next
// open takes 3, the lowest.
TEST_F(DocumentProc, TwentyFirstDocumentIsRefusedAndFreedSlotsAreReusedLowestFirst) {
    std::vector<WindowHandle> windows;
    for (int i = 0; i < kMaxDocuments; ++i) {
        // One byte is enough for the file to load; its content plays no part.
        writeBytes(dir / ("f" + std::to_string(i)), {1});
        ASSERT_EQ(openByName(dir / ("f" + std::to_string(i))), kHandled);
        windows.push_back(lastWindow);
        EXPECT_EQ(recordOf(lastWindow).slotIndex, i);
    }
    writeBytes(dir / "extra", {1});
    EXPECT_EQ(openByName(dir / "extra"), kRefused);
    EXPECT_EQ(lastBoxText(), "Too many files.");
    EXPECT_EQ(platform::beeps().back(), platform::BeepKind::Error);
    EXPECT_EQ(openPending, 0);

    // Freed out of order on purpose, so taking slot 3 shows the lowest free slot wins, not the
    // most recently freed.
    platform::destroyWindow(windows[3]);
    platform::destroyWindow(windows[7]);
    ASSERT_EQ(openByName(dir / "extra"), kHandled);
    EXPECT_EQ(recordOf(lastWindow).slotIndex, 3);
}

// A second open of the same name, even with a caret suffix, answers with the first window's handle
// and a simple beep instead of reserving a record. No new block is kept, and only slot 0 stays
// taken, so the next free slot is 1.
TEST_F(DocumentProc, AlreadyOpenNameActivatesTheFirstWindowAndLeaksNothing) {
    writeBytes(dir / "same.bin", {1, 2, 3});
    ASSERT_EQ(openByName(dir / "same.bin"), kHandled);
    const WindowHandle first = lastWindow;
    const std::size_t blocks = liveBlockCount();
    // Found before the file is read again: gone from the disk, it still
    // activates the open window without a message.
    std::filesystem::remove(dir / "same.bin");
    const std::size_t boxes = platform::shownBoxes().size();
    EXPECT_EQ(openByName(dir / "same.bin+2"), static_cast<platform::MessageResult>(first));
    EXPECT_EQ(platform::shownBoxes().size(), boxes);
    EXPECT_EQ(platform::beeps().back(), platform::BeepKind::Simple);
    EXPECT_EQ(liveBlockCount(), blocks);
    EXPECT_EQ(findFreeSlot(), 1);

    // Only one untitled document at a time, too.
    ASSERT_EQ(open(CMD_FILE_NEW), kHandled);
    const WindowHandle untitled = lastWindow;
    // An untitled document gets the untitled name of the current language and no data block, hData
    // 0, until bytes are written.
    EXPECT_EQ(recordOf(untitled).name(), "New file");
    EXPECT_EQ(recordOf(untitled).hData, 0u);
    EXPECT_EQ(open(CMD_FILE_NEW), static_cast<platform::MessageResult>(untitled));
}

// The dialog's read-only box sets readOnly directly. A caret passed with the command is kept when
// it lies inside the document, 5 of 10 bytes. Unlike a name suffix, which is clamped to the file
// size, a dialog caret that is outside falls back to 0.
TEST_F(DocumentProc, OpenDialogDecidesReadOnlyAndCaret) {
    writeBytes(dir / "d.bin", test::pattern(10));
    fileAnswers = {FileDialogResult{dir / "d.bin", true}};
    ASSERT_EQ(open(CMD_FILE_OPEN, 5), kHandled);
    EXPECT_EQ(dialogRequests.back().title, "Select files");
    EXPECT_TRUE(dialogRequests.back().showReadOnlyBox);
    EXPECT_EQ(recordOf(lastWindow).readOnly, 1);
    EXPECT_EQ(recordOf(lastWindow).caret, 5u);
    platform::destroyWindow(lastWindow);

    fileAnswers = {FileDialogResult{dir / "d.bin", false}};
    ASSERT_EQ(open(CMD_FILE_OPEN, 10), kHandled);  // not inside the document: caret 0
    EXPECT_EQ(recordOf(lastWindow).readOnly, 0);
    EXPECT_EQ(recordOf(lastWindow).caret, 0u);
    EXPECT_EQ(platform::windowText(lastWindow), "d.bin");

    // fileAnswers is empty here, so the dialog returns nothing. The second window still holds slot
    // 0, which makes 1 the free slot.
    EXPECT_EQ(open(CMD_FILE_OPEN), kRefused);  // cancelled
    EXPECT_EQ(findFreeSlot(), 1);
}

// Each failed open releases its reservation. The box for a missing file contains its path, a
// directory is refused as not a regular file, and a name of kFileNameCapacity + 1 bytes gets a box
// starting with 'File name too long'.
TEST_F(DocumentProc, UnreadableOrTooLongNamesAreRefusedWithAMessageNamingThem) {
    EXPECT_EQ(openByName(dir / "missing.bin"), kRefused);
    EXPECT_NE(lastBoxText().find(dir / "missing.bin"), std::string::npos);
    EXPECT_EQ(openByName(dir.path()), kRefused);  // a directory
    EXPECT_NE(lastBoxText().find("Not a regular file"), std::string::npos);

    // The leading slash plus kFileNameCapacity letters makes the name one byte over the capacity.
    fileAnswers = {FileDialogResult{"/" + std::string(kFileNameCapacity, 'x'), false}};
    EXPECT_EQ(open(CMD_FILE_OPEN), kRefused);
    EXPECT_EQ(lastBoxText().rfind("File name too long", 0), 0u);
    EXPECT_EQ(findFreeSlot(), 0);
    EXPECT_EQ(openPending, 0);
}

// A handle with no record: the save is refused, while the close query and the release both answer
// kHandled, and none of them shows a box.
TEST_F(DocumentProc, MessagesForUnknownWindowsAreRefusedOrIgnored) {
    EXPECT_EQ(DocumentViewProc(client + 1000, MSG_SAVE, 0, 0), kRefused);
    EXPECT_EQ(DocumentViewProc(client + 1000, MSG_QUERY_CLOSE, 0, 0), kHandled);
    EXPECT_EQ(DocumentViewProc(client + 1000, MSG_RELEASE_DOCUMENT, 0, 0), kHandled);
    EXPECT_TRUE(platform::shownBoxes().empty());
}

// With nothing modified, the save writes nothing, so no .BAK appears. After a change, the file
// gets the new bytes and the old ones go to a backup whose extension is replaced by .BAK. The save
// also clears modified, rebuilds the title and posts exactly one status update to the document
// window.
TEST_F(DocumentProc, SaveWritesOnlyModifiedDocumentsAndRebuildsTheTitle) {
    writeBytes(dir / "s.bin", {1, 2});
    ASSERT_EQ(openByName(dir / "s.bin"), kHandled);
    DocumentRecord& record = recordOf(lastWindow);
    platform::sendMessage(lastWindow, MSG_SAVE);
    EXPECT_FALSE(test::exists(dir / "s.BAK"));  // nothing changed, nothing written

    ASSERT_EQ(replaceBytes(record, 0, 1, std::vector<std::uint8_t>{9}), BytesError::None);
    record.readOnly = 1;  // disabled editing does not stop a save of earlier changes
    // Handling the edit's own queued messages and clearing the log first leaves only the save's
    // status post to be counted.
    platform::runPendingMessages();
    statusPosts.clear();
    EXPECT_EQ(platform::sendMessage(lastWindow, MSG_SAVE), kHandled);
    EXPECT_EQ(readBytes(dir / "s.bin"), (std::vector<std::uint8_t>{9, 2}));
    EXPECT_EQ(readBytes(dir / "s.BAK"), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(record.modified, 0);
    EXPECT_EQ(platform::windowText(lastWindow), "s.bin(RO)");
    platform::runPendingMessages();
    EXPECT_EQ(statusPosts, std::vector<std::uint32_t>{lastWindow});
}

// The backup path is already a directory, so the backup step fails. The file keeps its old byte,
// modified stays 1, and the box text follows appSettings.language: language 0 gives the other
// translation of the same message.
TEST_F(DocumentProc, FailedSaveKeepsTheDocumentModifiedAndSaysSo) {
    writeBytes(dir / "f.bin", {1});
    ASSERT_EQ(openByName(dir / "f.bin"), kHandled);
    DocumentRecord& record = recordOf(lastWindow);
    record.modified = 1;
    ::mkdir((dir / "f.BAK").c_str(), 0755);  // the backup cannot be made
    platform::sendMessage(lastWindow, MSG_SAVE);
    EXPECT_EQ(lastBoxText(), "Can't write in file.");
    EXPECT_EQ(record.modified, 1);
    EXPECT_EQ(readBytes(dir / "f.bin"), (std::vector<std::uint8_t>{1}));

    // The same failed save is repeated only to show that the box text follows the language
    // setting.
    appSettings.language = 0;
    platform::sendMessage(lastWindow, MSG_SAVE);
    EXPECT_EQ(lastBoxText(), "ファイルに書き込めません");
}

// What the program shows goes to this trace file (read once, at the first
// line written, so it is chosen before main).
const std::string traceFile = [] {
    // The process id in the name keeps concurrent test processes from sharing one trace file; the
    // registered environment unlinks it once all tests have run.
    const std::string name = "/tmp/karven-proc-trace-" + std::to_string(::getpid());
    ::setenv("KARVEN_TRACE", name.c_str(), 1);
    struct Remove : ::testing::Environment {
        explicit Remove(std::string file) : file(std::move(file)) {}
        void TearDown() override { ::unlink(file.c_str()); }
        std::string file;
    };
    ::testing::AddGlobalTestEnvironment(new Remove(name));
    return name;
}();

// The trace lines about the cursor and message boxes since the last call.
std::vector<std::string> cursorAndBoxes() {
    // Only cursor and box lines are kept; other trace lines are skipped.
    std::vector<std::string> lines;
    std::ifstream in(traceFile);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("cursor ") || line.starts_with("box ")) lines.push_back(line);
    ::truncate(traceFile.c_str(), 0);
    return lines;
}

// Loading and saving run under the wait cursor, which is back before any
// message; a save whose file is in place leaves the document saved, even when
// the folder could not be flushed.
TEST_F(DocumentProc, SaveOutcomesUnderTheWaitCursor) {
    using Lines = std::vector<std::string>;
    // prepare runs after the document is loaded and marked modified, just before the save; box
    // holds the expected box text.
    struct Case {
        const char* what;
        std::string component;
        void (*prepare)(const std::string& dir);
        std::string box;  // "" = none
        std::int32_t modified;
        bool written;
    };
    // The component is 252 + 3 = 255 bytes, while its backup component, 252 plus '.BAK', is 256
    // bytes, which the save refuses with the backup path in the box.
    const std::string longName = std::string(252, 'n') + ".da";
    const Case cases[] = {
        {"saved", "ok.bin", [](const std::string&) {}, "", 0, true},
        {"the backup cannot be made", "f.bin",
         [](const std::string& d) { ::mkdir((d + "/f.BAK").c_str(), 0755); },
         "Can't write in file.", 1, false},
        {"the backup name is too long", longName, [](const std::string&) {},
         "Can't save: the backup file name is too long: " + dir / (std::string(252, 'n') + ".BAK"),
         1, false},
        {"the folder cannot be flushed", "flush.bin",
         [](const std::string&) { posix::setDirectorySyncForTest(test::failingSync); },
         "Saved, but the change may not be on disk yet.", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = dir / c.component;
        writeBytes(name, {1});
        // Discards trace lines from earlier cases and from writing the file, so the next check
        // sees only this case's load.
        cursorAndBoxes();
        ASSERT_EQ(openByName(name), kHandled);
        EXPECT_EQ(cursorAndBoxes(), (Lines{"cursor wait", "cursor normal"}));
        DocumentRecord& record = recordOf(lastWindow);
        // Writes the first byte straight into the data block and sets modified, giving the save
        // something to write without going through the editor.
        lockBlock(record.hData)[0] = 2;
        record.modified = 1;
        c.prepare(dir.path());
        platform::sendMessage(lastWindow, MSG_SAVE);
        // The failing directory sync is removed right after the save so later cases flush
        // normally.
        posix::setDirectorySyncForTest(nullptr);
        Lines expected{"cursor wait", "cursor normal"};
        if (!c.box.empty()) expected.push_back("box " + c.box);
        EXPECT_EQ(cursorAndBoxes(), expected);
        EXPECT_EQ(record.modified, c.modified);
        EXPECT_EQ(readBytes(name),
                  (std::vector<std::uint8_t>{c.written ? std::uint8_t{2} : std::uint8_t{1}}));
    }
    // A failed load shows its message after the cursor is back.
    openByName(dir / "missing.bin");
    const Lines lines = cursorAndBoxes();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "cursor normal");
    EXPECT_TRUE(lines[2].starts_with("box Can't read file")) << lines[2];
}

// An untitled document's save opens a Save as dialog seeded with the untitled name; the empty
// answer queue cancels it and leaves the name unchanged.
TEST_F(DocumentProc, UntitledDocumentIsSavedThroughSaveAs) {
    ASSERT_EQ(open(CMD_FILE_NEW), kHandled);
    DocumentRecord& record = recordOf(lastWindow);
    platform::sendMessage(lastWindow, MSG_SAVE);  // cancelled: nothing changes
    ASSERT_EQ(dialogRequests.size(), 1u);
    EXPECT_TRUE(dialogWasSave[0]);
    EXPECT_EQ(dialogRequests[0].title, "Save as");
    EXPECT_EQ(dialogRequests[0].initialName, "New file");
    EXPECT_EQ(record.name(), "New file");

    // An untitled name is asked again; a real one is written even though
    // nothing was changed.
    fileAnswers = {FileDialogResult{"New file"}, FileDialogResult{dir / "named.bin"}};
    platform::sendMessage(lastWindow, MSG_SAVE);
    // Three requests in all: the cancelled one, the one answered with the untitled name, which is
    // asked again, and the one answered with the real name.
    EXPECT_EQ(dialogRequests.size(), 3u);
    EXPECT_EQ(record.name(), dir / "named.bin");
    EXPECT_TRUE(test::exists(dir / "named.bin"));
    EXPECT_EQ(record.modified, 0);
    EXPECT_EQ(platform::windowText(lastWindow), "named.bin");

    // After a language switch the old untitled name still counts as untitled.
    ASSERT_EQ(open(CMD_FILE_NEW), kHandled);
    // The second untitled document was named before the switch, and the dialog title is now taken
    // from language 0.
    appSettings.language = 0;
    platform::sendMessage(lastWindow, MSG_SAVE);
    EXPECT_EQ(dialogRequests.back().title, "名前を変更して保存");
}

// An unmodified document closes without a question. For a modified one: Cancel refuses and keeps
// the changes; No allows the close without saving, so modified stays 1; Yes saves and allows it,
// unless the save fails because the backup path is a directory, in which case the close is refused
// and the changes are kept.
TEST_F(DocumentProc, CloseQuestionFollowsTheAnswerAndNeverLosesChanges) {
    writeBytes(dir / "c.bin", {1});
    ASSERT_EQ(openByName(dir / "c.bin"), kHandled);
    DocumentRecord& record = recordOf(lastWindow);
    EXPECT_EQ(platform::sendMessage(lastWindow, MSG_QUERY_CLOSE), kHandled);  // unmodified
    EXPECT_TRUE(platform::shownBoxes().empty());

    record.modified = 1;
    struct Case {
        BoxAnswer answer;
        bool saveFails;
        platform::MessageResult result;
        int modifiedAfter;
    };
    const Case cases[] = {
        {BoxAnswer::Cancel, false, kRefused, 1},
        {BoxAnswer::No, false, kHandled, 1},
        {BoxAnswer::Yes, true, kRefused, 1},  // the save failed: keep the window
        {BoxAnswer::Yes, false, kHandled, 0},
    };
    for (const Case& c : cases) {
        // The directory exists only during the failing case; the rmdir after each case does
        // nothing when there is none.
        if (c.saveFails) ::mkdir((dir / "c.BAK").c_str(), 0755);
        boxAnswers = {c.answer};
        EXPECT_EQ(platform::sendMessage(lastWindow, MSG_QUERY_CLOSE), c.result);
        EXPECT_EQ(record.modified, c.modifiedAfter);
        ::rmdir((dir / "c.BAK").c_str());
    }
    // Checks the first box shown: the question, with the document's full path as caption, offers
    // Yes/No/Cancel and belongs to the document window.
    const auto& boxes = platform::shownBoxes();
    EXPECT_EQ(boxes.front().text, "Overwrite ?");
    EXPECT_EQ(boxes.front().caption, dir / "c.bin");
    EXPECT_EQ(boxes.front().buttons, platform::BoxButtons::YesNoCancel);
    EXPECT_EQ(boxes.front().owner, lastWindow);
}

// Focus given to a child of a document window ends up on the document window itself.
TEST_F(DocumentProc, ChildWindowsNeverKeepTheFocus) {
    ASSERT_EQ(open(CMD_FILE_NEW), kHandled);
    const WindowHandle child =
        platform::createWindow({.className = "TestClient", .parent = lastWindow});
    ASSERT_NE(child, 0u);
    platform::setFocus(child);
    EXPECT_EQ(platform::focusedWindow(), lastWindow);
}

// The title is the last path component, followed by '*' when modified and then '(RO)' when editing
// is disabled. Untitled names are shown whole, in either language.
TEST(DocumentTitle, ShowsTheLastComponentAndTheStateMarks) {
    struct Case {
        const char* name;
        int modified, readOnly, language;
        const char* title;
    };
    const Case cases[] = {
        {"/w/GAME.DAT", 0, 0, 1, "GAME.DAT"},      {"/w/GAME.DAT", 1, 1, 1, "GAME.DAT*(RO)"},
        {"/w/GAME.DAT", 0, 1, 0, "GAME.DAT(RO)"},  {"New file", 1, 0, 1, "New file*"},
        {"新規ファイル", 0, 0, 0, "新規ファイル"},
    };
    for (const Case& c : cases) {
        DocumentRecord record;
        setFileName(record, c.name);
        record.modified = c.modified;
        record.readOnly = c.readOnly;
        EXPECT_EQ(documentTitle(record, c.language), c.title);
    }
}

}  // namespace
}  // namespace karven
