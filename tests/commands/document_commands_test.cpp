#include "commands/document_commands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "commands/jump.h"
#include "core/messages.h"
#include "support/dialog_script.h"
#include "support/editor_fixture.h"

namespace karven {
namespace {

using platform::BeepKind;

class DocumentCommands : public test::EditorFixture {
  protected:
    // Runs a handler as the document view procedure does, then what it posted.
    template <typename Handler>
    void run(Handler handler) {
        {
            ViewScope drawing(record());
            handler(record());
        }
        platform::runPendingMessages();
    }
    static std::vector<std::string> boxes() {
        std::vector<std::string> texts;
        for (const auto& box : platform::shownBoxes())
            texts.push_back(box.caption.empty() ? box.text : box.caption + ": " + box.text);
        return texts;
    }
};

TEST_F(DocumentCommands, FindMovesTheCaretOrSaysWhy) {
    std::vector<std::uint8_t> bytes(0x2000, 0x11);
    bytes[0x1800] = 0x0D, bytes[0x1801] = 0x0A;
    openBytes(bytes, 400, 200);
    struct Case {
        std::string text;
        std::uint32_t caret;
        std::int32_t pane;
        SearchDirection direction;
        std::uint32_t caretAfter;
        std::vector<std::string> boxes;
        std::vector<BeepKind> beeps;
    };
    using enum SearchDirection;
    const Case cases[] = {
        {"0d0A", 0, 1, Forward, 0x1800, {}, {}},
        {"0d0A", 0x1FFF, 0, Backward, 0x1800, {}, {}},
        {"0d0A", 0x1800, 0, Forward, 0x1800, {"Find result: Can't found"}, {BeepKind::Exclamation}},
        {"", 5, 0, Forward, 5, {"Nothing strings"}, {BeepKind::Error}},
        {"11", 0x1FFF, 0, Forward, 0x1FFF, {"At the last"}, {BeepKind::Exclamation}},
        {"11", 0, 0, Backward, 0, {"At the top"}, {BeepKind::Exclamation}},
    };
    for (const Case& c : cases) {
        test::DialogScript script;
        record().caret = c.caret;
        record().caretPane = c.pane;
        record().hasSelection = 1;
        run([&](DocumentRecord& r) { SearchDocument(r, c.direction, c.text, true); });
        EXPECT_EQ(record().caret, c.caretAfter) << c.text;
        EXPECT_EQ(record().hasSelection, 0);
        EXPECT_EQ(boxes(), c.boxes) << c.text;
        EXPECT_EQ(platform::beeps(), c.beeps) << c.text;
    }
    // The hit far below was brought into view by the caret check.
    EXPECT_GT(record().topLine, 0);
    EXPECT_EQ(record().caretPane, 0);  // the low digit became the high one
}

TEST_F(DocumentCommands, JumpAndMarks) {
    openBytes(std::vector<std::uint8_t>(0x100, 0), 400, 200);
    test::DialogScript script;
    record().caret = 0x20;
    record().caretPane = 1;
    run([](DocumentRecord& r) { JumpToAddress(r, "+10"); });
    EXPECT_EQ(record().caret, 0x30u);
    EXPECT_EQ(record().caretPane, 0);
    run([](DocumentRecord& r) { JumpToAddress(r, "1F0"); });
    EXPECT_EQ(record().caret, 0xFFu);

    for (std::uint32_t at : {0x30u, 0x10u}) {
        record().caret = at;
        run([](DocumentRecord& r) { ToggleMark(r); });
    }
    EXPECT_EQ(record().marks[0], 0x10);
    EXPECT_EQ(record().marks[1], 0x30);
    record().caret = 0x10;
    run([](DocumentRecord& r) { NextMark(r); });
    EXPECT_EQ(record().caret, 0x30u);
    run([](DocumentRecord& r) { NextMark(r); });
    EXPECT_EQ(record().caret, 0x10u);
    EXPECT_TRUE(boxes().empty());

    for (int m = 2; m < kMaxMarks; ++m) record().marks[m] = 0x40 + m;
    record().caret = 0x80;
    run([](DocumentRecord& r) { ToggleMark(r); });
    run([](DocumentRecord& r) {
        std::fill(std::begin(r.marks), std::end(r.marks), kNoMark);
        NextMark(r);
    });
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Too many marks", "Nothing mark"}));
    EXPECT_EQ(platform::beeps(), (std::vector<BeepKind>{BeepKind::Error, BeepKind::Error}));
}

TEST_F(DocumentCommands, ComparisonOfAllOpenDocuments) {
    std::vector<std::uint8_t> a(0x100, 7), b = a, c = a;
    {
        test::DialogScript script;
        openBytes(a, 300, 150);
        run([](DocumentRecord& r) { FindDifference(r, true); });
        EXPECT_EQ(boxes(), std::vector<std::string>{"At least 2 files"});
    }
    b[0x40] = 1;
    b[0x90] = 1;
    openBytes(b, 300, 150);
    c.resize(0x105, 7);
    c[0x90] = 2;
    openBytes(c, 300, 150);  // the active one
    auto carets = [] {
        std::vector<std::uint32_t> all;
        for (const DocumentRecord& r : documentTable)
            if (r.inUse) all.push_back(r.caret);
        return all;
    };
    {
        test::DialogScript script({platform::BoxAnswer::No});
        run([](DocumentRecord& r) { FindDifference(r, true); });
        EXPECT_EQ(boxes(), std::vector<std::string>{"Compare: Mismatch filesize. continue ?"});
        EXPECT_EQ(carets(), (std::vector<std::uint32_t>{0, 0, 0}));
    }
    {
        test::DialogScript script(
            {platform::BoxAnswer::Yes, platform::BoxAnswer::Yes, platform::BoxAnswer::Yes});
        run([](DocumentRecord& r) { FindDifference(r, true); });
        EXPECT_EQ(carets(), (std::vector<std::uint32_t>{0x40, 0x40, 0x40}));
        run([](DocumentRecord& r) { FindDifference(r, false); });
        EXPECT_EQ(carets(), (std::vector<std::uint32_t>{0x90, 0x90, 0x90}));
        run([](DocumentRecord& r) { FindDifference(r, false); });
        EXPECT_EQ(boxes().back(), "Compare: No difference.");
        EXPECT_EQ(platform::shownBoxes().back().icon, platform::BoxIcon::None);
    }
    {
        test::DialogScript script;
        record().caret = 0xFF;  // the last byte of the shortest
        run([](DocumentRecord& r) { FindDifference(r, true); });
        EXPECT_EQ(boxes(), std::vector<std::string>{"Can't compare."});
    }
}

}  // namespace
}  // namespace karven
