#include "commands/jump.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace karven {
namespace {

TEST(Jump, TextsAndTargets) {
    struct Case {
        std::string_view text;
        std::uint32_t caret, fileSize, expected;
    };
    const Case cases[] = {
        {"1F0", 0, 0x1000, 0x1F0},
        {"1F0", 0, 0x100, 0xFF},  // clamped to the last byte
        {"+10", 0x20, 0x100, 0x30},
        {"+10", 0xF8, 0x100, 0xF8},  // beyond the end: stays
        {"+8", 0xF7, 0x100, 0xFF},
        {"+8", 0xF8, 0x100, 0xF8},
        {"-30", 0x20, 0x100, 0x20},  // before the start: stays
        {"-20", 0x20, 0x100, 0},
        {"12G4", 0, 0x10000, 0x1204},
        {"0x10", 0, 0x100, 0x10},
        {"123456789", 0, 0xFFFFFFFF, 0x23456789},  // the ninth digit pushes the first out
        {"", 0x20, 0x100, 0},
        {"+", 0x20, 0x100, 0x20},
        {"+FFFFFFF0", 0x20, 0x100, 0x20},  // must not wrap round to 10H
        {"-", 0x100, 0x100, 0xFF},         // from the append position onto the last byte
        {"50", 0, 0, 0},                   // an empty document keeps the caret at 0
        {"+1", 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jumpTarget(parseJumpText(c.text), c.caret, c.fileSize), c.expected)
            << c.text << " from " << c.caret;
    EXPECT_EQ(parseJumpText("-1f").mode, JumpMode::Backward);
    EXPECT_EQ(parseJumpText("-1f").value, 0x1Fu);
    EXPECT_EQ(parseJumpText("1-1").mode, JumpMode::Absolute);
}

using Marks = std::array<std::int32_t, kMaxMarks>;

Marks emptyMarks() {
    Marks marks;
    marks.fill(kNoMark);
    return marks;
}

Marks listOf(std::initializer_list<std::int32_t> set) {
    Marks marks = emptyMarks();
    std::copy(set.begin(), set.end(), marks.begin());
    return marks;
}

TEST(Marks, SetInAnyOrderAndRemoved) {
    Marks marks = emptyMarks();
    EXPECT_EQ(toggleMark(marks, 0x30), MarkChange::Set);
    EXPECT_EQ(toggleMark(marks, 0x10), MarkChange::Set);
    EXPECT_EQ(toggleMark(marks, 0x20), MarkChange::Set);
    EXPECT_EQ(marks, listOf({0x10, 0x20, 0x30}));
    EXPECT_EQ(toggleMark(marks, 0x20), MarkChange::Removed);
    EXPECT_EQ(marks, listOf({0x10, 0x30}));
    EXPECT_EQ(toggleMark(marks, 0x10), MarkChange::Removed);
    EXPECT_EQ(marks, listOf({0x30}));
    // Offsets compare unsigned: one above 7FFFFFFFH sorts last.
    EXPECT_EQ(toggleMark(marks, 0x80000000u), MarkChange::Set);
    EXPECT_EQ(toggleMark(marks, 0), MarkChange::Set);
    EXPECT_EQ(marks, listOf({0, 0x30, static_cast<std::int32_t>(0x80000000u)}));
}

TEST(Marks, TenAtMost) {
    Marks marks = emptyMarks();
    for (std::uint32_t m : {9u, 3u, 7u, 1u, 8u, 0u, 5u, 2u, 6u, 4u})
        EXPECT_EQ(toggleMark(marks, m * 0x10), MarkChange::Set);
    const Marks full = listOf({0, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90});
    EXPECT_EQ(marks, full);
    EXPECT_EQ(toggleMark(marks, 0xA0), MarkChange::TooMany);
    EXPECT_EQ(marks, full);
    // A marked offset is still removed when ten are set.
    EXPECT_EQ(toggleMark(marks, 0x50), MarkChange::Removed);
    EXPECT_EQ(marks, listOf({0, 0x10, 0x20, 0x30, 0x40, 0x60, 0x70, 0x80, 0x90}));
    EXPECT_EQ(toggleMark(marks, 0xA0), MarkChange::Set);
    EXPECT_EQ(marks[9], 0xA0);
}

TEST(Marks, NextMarkWraps) {
    struct Case {
        Marks marks;
        std::uint32_t caret, fileSize;
        std::optional<std::uint32_t> expected;
    };
    const Case cases[] = {
        {listOf({0x10, 0x30}), 0x00, 0x100, 0x10},
        {listOf({0x10, 0x30}), 0x10, 0x100, 0x30},
        {listOf({0x10, 0x30}), 0x30, 0x100, 0x10},
        {listOf({0x10, 0x30}), 0x50, 0x100, 0x10},
        {emptyMarks(), 0, 0x100, std::nullopt},
        // The next mark lies past the end of a shrunk document: no wrap.
        {listOf({0x10, 0x80}), 0x20, 0x40, std::nullopt},
        {listOf({0x10, 0x80}), 0x90, 0x40, 0x10},
        {listOf({0x40}), 0, 0x40, std::nullopt},               // a mark at the append position
        {listOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 9, 0x40, 0},  // all ten before: wraps
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextMark(c.marks, c.caret, c.fileSize), c.expected)
            << c.caret << " in " << c.fileSize;
}

}  // namespace
}  // namespace karven
