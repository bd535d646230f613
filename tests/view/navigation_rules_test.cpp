/*
 * Tests the pure rules behind keyboard and scroll-bar navigation and the status bar, each as a
 * table of inputs with hand-worked expectations, mostly at 16 bytes per line. moveByKey maps a key
 * and the Ctrl state to a new caret plus scroll steps, and ctrlLetterKey maps Ctrl letters to
 * movement keys. verticalScroll and horizontalScroll turn scroll-bar requests into new positions,
 * and uncoveredRows finds the rows a one-line scroll exposes. statusTexts and its date and
 * attribute formatters build the status texts.
 */
#include "view/navigation_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui.h"
#include "platform/templates.h"
#include "view/geometry.h"

namespace karven {
namespace {

using platform::kKeyDown;
using platform::kKeyEnd;
using platform::kKeyHome;
using platform::kKeyLeft;
using platform::kKeyPageDown;
using platform::kKeyPageUp;
using platform::kKeyRight;
using platform::kKeyUp;

// One key press: the caret and file size before it, the caret expected after, and the two scroll
// steps moveByKey must report.
struct MoveCase {
    const char* what;
    std::uint16_t key;
    bool control;
    std::uint32_t caret, fileSize;
    std::uint32_t expected;
    ScrollStep scroll;
    ScrollStep follow;
};

TEST(NavigationRules, MovementTable) {
    using S = ScrollStep;
    // 16 bytes per line; a 100-byte file ends with the partial line 96..99.
    const MoveCase cases[] = {
        {"Right on the last byte reaches the end position", kKeyRight, false, 99, 100, 100, S::None,
         S::LineDown},
        {"Right at the end position stays", kKeyRight, false, 100, 100, 100, S::None, S::LineDown},
        {"Left at 0 stays", kKeyLeft, false, 0, 100, 0, S::None, S::LineUp},
        {"Left", kKeyLeft, false, 5, 100, 4, S::None, S::LineUp},
        {"Down onto the end position exactly N further", kKeyDown, false, 84, 100, 100, S::None,
         S::LineDown},
        {"Down with less than N left stays", kKeyDown, false, 85, 100, 85, S::None, S::LineDown},
        {"Down in a file of N bytes stays", kKeyDown, false, 0, 16, 0, S::None, S::LineDown},
        {"Up", kKeyUp, false, 20, 100, 4, S::None, S::LineUp},
        {"Up on the first line stays", kKeyUp, false, 15, 100, 15, S::None, S::LineUp},
        {"End on the partial last line goes to the end position", kKeyEnd, false, 97, 100, 100,
         S::None, S::None},
        {"End on a full line", kKeyEnd, false, 5, 100, 15, S::None, S::None},
        {"End on a full last line of a multiple of N", kKeyEnd, false, 90, 96, 95, S::None,
         S::None},
        {"Home", kKeyHome, false, 37, 100, 32, S::None, S::None},
        {"Ctrl+Home", kKeyHome, true, 37, 100, 0, S::None, S::None},
        {"Ctrl+End", kKeyEnd, true, 37, 100, 100, S::None, S::None},
        {"Page Down", kKeyPageDown, false, 10, 1000, 266, S::PageDown, S::None},
        {"Page Down in the last 16 lines", kKeyPageDown, false, 800, 1000, 1000, S::PageDown,
         S::None},
        {"Page Down in a file shorter than a page", kKeyPageDown, false, 3, 200, 200, S::PageDown,
         S::None},
        {"Page Up", kKeyPageUp, false, 300, 1000, 44, S::PageUp, S::None},
        {"Page Up in the first 16 lines", kKeyPageUp, false, 255, 1000, 0, S::PageUp, S::None},
        {"Page Up from exactly a page", kKeyPageUp, false, 256, 1000, 0, S::PageUp, S::None},
        {"Ctrl+Page Up acts as Page Up", kKeyPageUp, true, 300, 1000, 44, S::PageUp, S::None},
        {"Ctrl+Left scrolls, the caret stays", kKeyLeft, true, 5, 100, 5, S::ColumnLeft, S::None},
        {"Ctrl+Right scrolls, the caret stays", kKeyRight, true, 5, 100, 5, S::ColumnRight,
         S::None},
        {"Ctrl+Up scrolls and moves", kKeyUp, true, 20, 100, 4, S::LineUp, S::LineUp},
        {"Ctrl+Down scrolls and moves", kKeyDown, true, 20, 100, 36, S::LineDown, S::LineDown},
        {"End near 4 GiB does not wrap", kKeyEnd, false, 0xFFFFFFF5u, 0xFFFFFFFEu, 0xFFFFFFFEu,
         S::None, S::None},
    };
    // In the End case near 4 GiB the caret's line runs from 0xFFFFFFF0, its last byte lies past
    // the file of 0xFFFFFFFE bytes and its end 2^32 does not fit in 32 bits; the expected answer
    // is the end position 0xFFFFFFFE.
    for (const MoveCase& c : cases) {
        const KeyMove move = moveByKey(c.key, c.control, c.caret, c.fileSize, 16);
        EXPECT_TRUE(move.isMovementKey) << c.what;
        EXPECT_EQ(move.caret, c.expected) << c.what;
        EXPECT_EQ(move.scroll, c.scroll) << c.what;
        EXPECT_EQ(move.follow, c.follow) << c.what;
        // caretCheck is expected only for Home and End, with Ctrl or without.
        EXPECT_EQ(move.caretCheck, c.key == kKeyHome || c.key == kKeyEnd) << c.what;
    }
}

// An empty document still reports all eight keys as movement keys, but the caret stays at 0 with
// no scroll and no caret check.
TEST(NavigationRules, EmptyDocumentAndOtherKeysDoNotMove) {
    for (std::uint16_t key :
         {kKeyPageUp, kKeyPageDown, kKeyEnd, kKeyHome, kKeyLeft, kKeyUp, kKeyRight, kKeyDown}) {
        const KeyMove move = moveByKey(key, false, 0, 0, 16);
        EXPECT_TRUE(move.isMovementKey) << key;
        EXPECT_EQ(move.caret, 0u) << key;
        EXPECT_EQ(move.scroll, ScrollStep::None) << key;
        EXPECT_FALSE(move.caretCheck) << key;
    }
    // Tab, a letter and 0 are not movement keys, and the caret comes back unchanged.
    for (std::uint16_t key : {platform::kKeyTab, std::uint16_t{'A'}, std::uint16_t{0}}) {
        const KeyMove move = moveByKey(key, false, 7, 100, 16);
        EXPECT_FALSE(move.isMovementKey) << key;
        EXPECT_EQ(move.caret, 7u) << key;
    }
}

// Ctrl letters that stand for movement keys; letters outside the table, such as A, F and Q, map to
// 0.
TEST(NavigationRules, CtrlLetterTable) {
    const struct {
        char letter;
        std::uint16_t key;
    } cases[] = {{'C', kKeyPageDown},
                 {'D', kKeyRight},
                 {'E', kKeyUp},
                 {'G', platform::kKeyDelete},
                 {'N', platform::kKeyInsert},
                 {'R', kKeyPageUp},
                 {'S', kKeyLeft},
                 {'W', kKeyPageUp},
                 {'X', kKeyDown},
                 {'Z', kKeyPageDown},
                 {'A', 0},
                 {'F', 0},
                 {'Q', 0}};
    for (const auto& c : cases) EXPECT_EQ(ctrlLetterKey(c.letter), c.key) << c.letter;
    // A key code that is not a letter also maps to 0.
    EXPECT_EQ(ctrlLetterKey(kKeyLeft), 0);
}

TEST(NavigationRules, VerticalScrollRequests) {
    using platform::kScrollLineDown;
    using platform::kScrollLineUp;
    using platform::kScrollPageDown;
    using platform::kScrollPageUp;
    using platform::kScrollThumbPosition;
    using platform::kScrollThumbTrack;
    // At 16 bytes per line the last line of a 2^30-byte file is 67108864, the vScrollMax given for
    // it.
    const std::uint32_t gib = 1u << 30;
    const struct {
        const char* what;
        std::uint32_t request;
        int thumb;
        std::int32_t topLine, vScrollMax;
        std::uint32_t fileSize;
        std::int32_t expected;
        ScrollKind kind;
    } cases[] = {
        {"line down reaches the last line", kScrollLineDown, 0, 9, 10, 170, 10, ScrollKind::Line},
        {"line down at the last line", kScrollLineDown, 0, 10, 10, 170, 10, ScrollKind::None},
        {"line up at the top", kScrollLineUp, 0, 0, 10, 170, 0, ScrollKind::None},
        {"line up", kScrollLineUp, 0, 4, 10, 170, 3, ScrollKind::Line},
        {"page down", kScrollPageDown, 0, 0, 100, 1700, 16, ScrollKind::Full},
        {"page down stops one before the last line", kScrollPageDown, 0, 90, 100, 1700, 99,
         ScrollKind::Full},
        {"page down in a one-line file", kScrollPageDown, 0, 0, 0, 5, 0, ScrollKind::Full},
        {"page up from 16", kScrollPageUp, 0, 16, 100, 1700, 0, ScrollKind::Full},
        {"page up from 17", kScrollPageUp, 0, 17, 100, 1700, 1, ScrollKind::Full},
        {"thumb on the plain scale", kScrollThumbPosition, 321, 0, 32766, 524271, 321,
         ScrollKind::Full},
        {"thumb at the end of a 1 GiB file", kScrollThumbPosition, 32767, 0, 67108864, gib,
         67108864, ScrollKind::Full},
        {"thumb halfway through a 1 GiB file", kScrollThumbPosition, 16384, 0, 67108864, gib,
         33555456, ScrollKind::Full},
        {"thumb tracking does nothing", kScrollThumbTrack, 50, 3, 100, 1700, 3, ScrollKind::None},
        {"an empty file ignores everything", kScrollLineDown, 0, 0, 0, 0, 0, ScrollKind::None},
    };
    // Kind Line marks a one-line step that moves, Full a page or thumb request, even a page down
    // in a one-line file that stays at 0, and None a request that changes nothing. A page is 16
    // lines: 0 goes to 16, 17 back to 1, and from 90 Page Down stops at 99, one short of
    // vScrollMax. At 1 GiB thumb 16384 maps to 16384 * 2^30 / 524272 rounded down, 33555456.
    for (const auto& c : cases) {
        const ScrollMove move =
            verticalScroll(c.request, c.thumb, c.topLine, c.vScrollMax, c.fileSize);
        EXPECT_EQ(move.position, c.expected) << c.what;
        EXPECT_EQ(move.kind, c.kind) << c.what;
    }
}

// horizontalScroll holds firstColumn within 0..hScrollMax: page down from 2 stops at 3, line down
// at 3 stays, and a maximum of 0 pins it at 0; the thumb position 5 is taken as given.
TEST(NavigationRules, HorizontalScrollRequests) {
    const struct {
        std::uint32_t request;
        int thumb;
        std::int32_t firstColumn, hScrollMax, expected;
    } cases[] = {
        {platform::kScrollLineDown, 0, 0, 0, 0},  // the line fits: nothing to scroll
        {platform::kScrollPageDown, 0, 2, 3, 3},      {platform::kScrollLineDown, 0, 3, 3, 3},
        {platform::kScrollLineUp, 0, 3, 3, 2},        {platform::kScrollPageUp, 0, 0, 3, 0},
        {platform::kScrollThumbPosition, 5, 0, 9, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(horizontalScroll(c.request, c.thumb, c.firstColumn, c.hScrollMax).position,
                  c.expected)
            << c.request << " from " << c.firstColumn;
    // kScrollEnd is not acted on: its kind is None.
    EXPECT_EQ(horizontalScroll(platform::kScrollEnd, 0, 2, 3).kind, ScrollKind::None);
}

// 524271 / 16 = 32766 lines stay on the plain scale; at 524272 bytes the cap 32767 applies. At 1
// GiB the last line maps to the end of the scale and half of it to 16383.
TEST(NavigationRules, ScaleSwitchesAt524272Bytes) {
    EXPECT_EQ(verticalScrollMax(524271 / 16, 524271), 32766);
    EXPECT_EQ(verticalScrollMax(524272 / 16, 524272), 32767);
    EXPECT_EQ(verticalThumb(32766, 524271), 32766);
    // 1 GiB at 16 bytes per line: the last line is the end of the scale.
    EXPECT_EQ(verticalThumb(67108864, 1u << 30), 32767);
    EXPECT_EQ(verticalThumb(67108864 / 2, 1u << 30), 16383);
}

// uncoveredRows(top, bottom, h) names the rows, counted from the first under the header, that a
// pixel band touches. With h 16, 168..184 gives rows (168 - 16) / 16 = 9 and (183 - 16) / 16 = 10,
// so a half-shown last row is repainted too; an empty band gives last below first.
TEST(NavigationRules, RowsUncoveredByALineScroll) {
    const int h = 16;
    const struct {
        int top, bottom;
        int first, last;
    } cases[] = {
        {16, 32, 0, 0},     // line up: the row under the header
        {160, 176, 9, 9},   // line down, pane of whole rows
        {168, 184, 9, 10},  // line down, the last row half shown: both rows
        {16, 16, 0, -1},    // nothing uncovered
    };
    for (const auto& c : cases) {
        const RowSpan span = uncoveredRows(c.top, c.bottom, h);
        if (c.last < c.first) {
            EXPECT_LT(span.last, span.first) << c.top;
            continue;
        }
        EXPECT_EQ(span.first, c.first) << c.top;
        EXPECT_EQ(span.last, c.last) << c.top;
    }
}

// Identity encoder, so the cell texts equal the source strings.
std::string same(std::string_view text) {
    return std::string(text);
}

// Keeps only each entry's cell text, dropping the box it goes in.
std::vector<std::string> cellsOf(const std::vector<StatusText>& texts) {
    std::vector<std::string> out;
    for (const StatusText& t : texts) out.push_back(t.cells);
    return out;
}

// Language 1 gives the English texts and 0 the other set; the third argument asks for the detail
// row. With default facts only the length and the overwrite mode appear, and modified and
// read-only each add a box when set.
TEST(StatusTexts, FirstRowByStateAndLanguage) {
    using V = std::vector<std::string>;
    StatusFacts facts;
    EXPECT_EQ(cellsOf(statusTexts(facts, 1, false, same)), (V{"Length:0 bytes", "OVR"}));
    facts.fileSize = 3221225472u;  // beyond 2 GiB: still the length, not a negative number
    facts.modified = facts.readOnly = facts.insert = true;
    const auto english = statusTexts(facts, 1, false, same);
    EXPECT_EQ(cellsOf(english), (V{"Length:3221225472 bytes", "modify", "Disable", "INS"}));
    const StatusBox boxes[] = {StatusBox::Length, StatusBox::Modified, StatusBox::Disabled,
                               StatusBox::Mode};
    // The boxes come in a fixed order: length, modified, disabled, mode.
    for (std::size_t i = 0; i < english.size(); ++i) EXPECT_EQ(english[i].box, boxes[i]);
    facts.fileSize = 1234;
    EXPECT_EQ(cellsOf(statusTexts(facts, 0, false, same)),
              (V{"ファイル長: 1234 バイト", "変更済", "変更禁止", "挿入"}));
    facts.insert = false;
    // Turning insert off changes only the mode text, the last entry.
    EXPECT_EQ(statusTexts(facts, 0, false, same).back().cells, "上書");
}

// The detail row adds path, date and attribute boxes as entries 2, 3 and 4, and the 63-byte path
// is cut to 60 bytes. Date and time are packed as in DOS: years since 1980 from bit 9, month from
// bit 5 and day in the low five bits; hours from bit 11, minutes from bit 5 and seconds halved, so
// 17 shows as 34.
TEST(StatusTexts, DetailRow) {
    StatusFacts facts;
    const std::string longPath = "/" + std::string(59, 'p') + "XYZ";  // 63 bytes
    facts.fileName = longPath;
    facts.fileDate = (17 << 9) | (2 << 5) | 24;   // 1997-02-24
    facts.fileTime = (8 << 11) | (16 << 5) | 17;  // 08:16:34
    facts.fileAttributes = 0x21;                  // archive, read-only
    const auto texts = statusTexts(facts, 1, true, same);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[2].box, StatusBox::Path);
    EXPECT_EQ(texts[2].cells, longPath.substr(0, 60));
    EXPECT_EQ(texts[3].cells, "97/02/24 08:16:34");
    EXPECT_EQ(texts[4].cells, "A R ");
    // The cut applies to the encoded cells, not to the name as given.
    auto doubled = [](std::string_view t) { return std::string(t) + std::string(t); };
    // Doubling "/short" gives 12 bytes, under the cut, shown whole; the doubled long path is cut
    // to 60 after doubling.
    facts.fileName = "/short";
    EXPECT_EQ(statusTexts(facts, 1, true, doubled)[2].cells, "/short/short");
    facts.fileName = longPath;
    EXPECT_EQ(statusTexts(facts, 1, true, doubled)[2].cells.size(), 60u);
}

// Years count from 1980 and print as two digits, so 44 becomes 24, and the five-bit seconds field
// is doubled, 29 becoming 58. All-zero fields print as 80/00/00 00:00:00.
TEST(StatusTexts, DatesAndAttributes) {
    const struct {
        std::uint16_t date, time;
        const char* expected;
    } dates[] = {
        {(44 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29, "24/12/31 23:59:58"},
        {(25 << 9) | (3 << 5) | 1, 0, " 5/03/01 00:00:00"},  // 2005: %2d keeps 17 characters
        {(0 << 9) | (1 << 5) | 1, 0, "80/01/01 00:00:00"},   // what files older than 1980 get
        {0, 0, "80/00/00 00:00:00"},                         // a new document
    };
    for (const auto& d : dates) EXPECT_EQ(formatFileDateTime(d.date, d.time), d.expected);
    // Attribute letters appear in the fixed order A, H, R, S: 0x27 = 0x20 + 0x04 + 0x02 + 0x01
    // sets all four, and 0x10, the directory bit, shows none.
    const struct {
        std::uint32_t attributes;
        const char* expected;
    } attributes[] = {{0, "    "},
                      {0x27, "AHRS"},
                      {0x02, " H  "},
                      {0x04, "   S"},
                      {0x10, "    "}};  // a directory bit is not shown
    for (const auto& a : attributes) EXPECT_EQ(formatAttributes(a.attributes), a.expected);
}

}  // namespace
}  // namespace karven
