// The print command of a document window: the set-up dialog (through the
// printer's test seam, which writes a PDF file), the abort box, and the
// document held while its pages go out.
#include "print/print_job.h"

#include <gtest/gtest.h>

#include "core/messages.h"
#include "document/document_proc.h"
#include "platform/dialog_box.h"
#include "platform/dialogs.h"
#include "platform/printer.h"
#include "resources/dialogs.h"
#include "support/editor_fixture.h"
#include "support/pdf_text.h"

namespace karven {
namespace {

// The print command arrives as a window message: the document command base plus the print command
// id.
constexpr std::uint32_t kMsgPrint = DOC_COMMAND_BASE + CMD_FILE_PRINT;

class PrintCommand : public test::EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // Every message box is answered No; the printer answerer counts set-up dialogs and sends
        // each job to the PDF file.
        platform::setBoxAnswerer(
            [](const platform::BoxRequest&) { return platform::BoxAnswer::No; });
        platform::setPrinterAnswerer([this] {
            ++dialogs;
            return std::optional<std::string>(pdf);
        });
    }
    void TearDown() override {
        // The hooks capture this fixture, so they are removed before the base fixture's teardown
        // runs.
        setPrintTurnWatcher(nullptr);
        platform::setPrinterAnswerer(nullptr);
        platform::setBoxAnswerer(nullptr);
        platform::clearDialogLog();
        EditorFixture::TearDown();
    }
    // Posted, then the queue is run, so the command is delivered as a message and not called
    // directly.
    void print() {
        platform::postMessage(doc, kMsgPrint);
        platform::runPendingMessages();
    }
    std::vector<std::vector<std::string>> pages() { return test::pdfPages(dir, pdf); }

    // `dir` belongs to the base fixture, which is constructed before this member, so the path can
    // be built from it.
    std::string pdf = dir / "job.pdf";
    int dialogs = 0;
};

TEST_F(PrintCommand, TheSelectionOrTheWholeFileAndNoJobForAnEmptyOne) {
    openBytes(test::pattern(0x40), 600, 300);
    // Caret 0x25 and anchor 0x13 select 0x13 to 0x25, which at 16 bytes a line touches the lines
    // at 0x10 and 0x20.
    record().caret = 0x25;
    record().anchor = 0x13;
    record().hasSelection = 1;
    print();
    ASSERT_EQ(dialogs, 1);
    auto printed = pages();
    ASSERT_EQ(printed.size(), 1u);
    ASSERT_EQ(printed[0].size(), 4u);  // the name, the column header, two lines
    EXPECT_NE(printed[0][0].find("data1.bin"), std::string::npos);
    EXPECT_EQ(printed[0][2].rfind("00000010", 0), 0u);
    EXPECT_EQ(printed[0][3].rfind("00000020", 0), 0u);
    EXPECT_TRUE(platform::shownBoxes().empty());

    openBytes({}, 600, 300);
    print();
    // The file is empty, so the dialog count stays at 1.
    EXPECT_EQ(dialogs, 1);  // nothing to print: no dialog, no job
}

TEST_F(PrintCommand, AnAbortOnPageTwoKeepsPageOneAndSaysSo) {
    openBytes(test::pattern(16 * 300), 600, 300);
    WindowHandle abortBox = 0;
    setPrintTurnWatcher([&](WindowHandle box, int pagesEnded) {
        abortBox = box;
        // The watcher is called each turn with the abort box and the number of pages ended;
        // pressing the button once page 1 has ended aborts the run.
        if (pagesEnded == 1) platform::pressDialogButton(box, kIdDialogButton);
    });
    print();
    EXPECT_NE(abortBox, 0u);
    EXPECT_FALSE(platform::isWindow(abortBox));  // the box goes with the run
    EXPECT_EQ(pages().size(), 1u);
    ASSERT_EQ(platform::shownBoxes().size(), 1u);
    EXPECT_EQ(platform::shownBoxes()[0].text, "Abort printing");
    EXPECT_EQ(platform::shownBoxes()[0].icon, platform::BoxIcon::Exclamation);
    EXPECT_EQ(platform::beeps().back(), platform::BeepKind::Error);

    // The next run starts afresh.
    setPrintTurnWatcher(nullptr);
    platform::clearDialogLog();
    print();
    EXPECT_GT(pages().size(), 1u);
    EXPECT_TRUE(platform::shownBoxes().empty());
}

TEST_F(PrintCommand, WhileItPrintsTheDocumentIsNeitherChangedNorClosed) {
    openBytes(test::pattern(16 * 300), 600, 300);
    const int slot = record().slotIndex;
    // A modified document asks before it closes, which is why a box can come later.
    record().modified = 1;  // closing asks
    bool tried = false;
    std::size_t beepsWhilePrinting = 0;
    setPrintTurnWatcher([&](WindowHandle, int) {
        // Runs only on the first turn, after emptying the dialog log so only the refusals below
        // are counted.
        if (tried) return;
        tried = true;
        platform::clearDialogLog();
        const std::uint32_t edits[] = {platform::kMsgChar, DOC_COMMAND_BASE + CMD_EDIT_PASTE,
                                       DOC_COMMAND_BASE + CMD_EDIT_DELETE,
                                       DOC_COMMAND_BASE + CMD_EDIT_HEADER_INFO, kMsgPrint};
        for (std::uint32_t edit : edits) platform::sendMessage(doc, edit, '4');
        beepsWhilePrinting = platform::beeps().size();
        platform::simulateClose(doc);
        EXPECT_TRUE(platform::shownBoxes().empty());  // the close question waits
        EXPECT_TRUE(platform::isWindow(doc));
    });
    print();
    EXPECT_TRUE(tried);
    // Each of the five commands sent while printing is refused with a beep.
    EXPECT_EQ(beepsWhilePrinting, 5u);
    EXPECT_EQ(documentTable[slot].viewMode, 1);
    EXPECT_GT(pages().size(), 1u);
    // Printing over, the question comes; No closes the window.
    ASSERT_EQ(platform::shownBoxes().size(), 1u);
    // The delayed close question is answered No by SetUp's answerer, which closes the window and
    // frees its slot.
    EXPECT_EQ(platform::shownBoxes()[0].text, "Overwrite ?");
    EXPECT_FALSE(platform::isWindow(doc));
    EXPECT_EQ(documentTable[slot].inUse, 0);
}

TEST_F(PrintCommand, CancelledSetUpPrintsNothing) {
    openBytes(test::pattern(64), 600, 300);
    // A cancelled set-up dialog: no file is written and no box is shown.
    platform::setPrinterAnswerer([] { return std::nullopt; });
    print();
    EXPECT_FALSE(test::exists(pdf));
    EXPECT_TRUE(platform::shownBoxes().empty());
}

}  // namespace
}  // namespace karven
