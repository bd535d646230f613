/*
 * Checks UndoJournal against VectorTarget, a byte vector whose failGrowth flag makes growing it
 * fail. Each change() call replaces removed bytes at an offset with inserted ones, records the
 * carets before and after, and may ask to be joined into the previous step. undo() and redo() walk
 * the steps and put the caret back. The tests follow the saved-state mark through undos, redos and
 * new changes, check that refused changes leave no trace, and check that the step and stored-byte
 * limits drop the oldest steps first.
 */
#include "commands/undo_journal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "vector_target.h"

namespace karven {
namespace {

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
std::string textOf(const Bytes& data) {
    return std::string(data.begin(), data.end());
}

struct Change {
    std::size_t offset, removed;
    std::string inserted;
    bool continuing = false;
};

struct ChangeCase {
    const char* name;
    std::vector<Change> changes;
    std::string afterChanges;
    std::size_t steps;  // how many undos lead back to "0123456789"
};

// Each case starts from "0123456789": one change of each kind, and the
// joining of a continuing change into the step before it.
TEST(UndoJournal, EveryKindOfChangeUndoesAndRedoes) {
    // In "two digits of one byte" and "gap then digits" the second change covers the byte the
    // first one wrote and joins it into one step. At offset 5 the continuing change is not joined
    // and makes a second step.
    const ChangeCase cases[] = {
        {"overwrite", {{2, 1, "x"}}, "01x3456789", 1},
        {"insert", {{0, 0, "ab"}}, "ab0123456789", 1},
        {"append", {{10, 0, "z"}}, "0123456789z", 1},
        {"delete", {{3, 3, ""}}, "0126789", 1},
        {"delete everything", {{0, 10, ""}}, "", 1},
        {"paste over the end", {{8, 2, "pq"}}, "01234567pq", 1},
        {"two digits of one byte", {{4, 1, "\x30"}, {4, 1, "\x3C", true}}, "0123<56789", 1},
        {"gap then digits", {{4, 0, std::string(1, '\0')}, {4, 1, "A", true}}, "0123A456789", 1},
        {"continuing outside the step", {{4, 1, "a"}, {5, 1, "b", true}}, "0123ab6789", 2},
        {"not continuing", {{4, 1, "a"}, {4, 1, "b"}}, "0123b56789", 2},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        VectorTarget target(bytesOf("0123456789"));
        UndoJournal journal;
        for (const Change& ch : c.changes) {
            const Bytes inserted = bytesOf(ch.inserted);
            // The caret before each change is at its offset in pane 0, and the caret after is in
            // pane 2. Undo must restore the first change's before-caret, and redo must leave pane
            // 2.
            EXPECT_EQ(journal.change(target, ch.offset, ch.removed, inserted, {ch.offset, 0},
                                     {ch.offset + inserted.size(), 2}, ch.continuing),
                      JournalResult::Done);
        }
        EXPECT_EQ(textOf(target.data), c.afterChanges);
        EXPECT_EQ(journal.stepCount(), c.steps);
        CaretPlace caret;
        for (std::size_t i = 0; i < c.steps; ++i)
            EXPECT_EQ(journal.undo(target, caret), JournalResult::Done);
        EXPECT_EQ(journal.undo(target, caret), JournalResult::Nothing);
        EXPECT_EQ(textOf(target.data), "0123456789");
        EXPECT_EQ(caret, (CaretPlace{c.changes.front().offset, 0}));
        EXPECT_TRUE(journal.atSavedState());
        for (std::size_t i = 0; i < c.steps; ++i)
            EXPECT_EQ(journal.redo(target, caret), JournalResult::Done);
        EXPECT_EQ(journal.redo(target, caret), JournalResult::Nothing);
        EXPECT_EQ(textOf(target.data), c.afterChanges);
        EXPECT_EQ(caret.pane, 2);
        EXPECT_FALSE(journal.atSavedState());
    }
}

TEST(UndoJournal, SavedStateFollowsUndoRedoAndNewChanges) {
    VectorTarget target(bytesOf("abc"));
    UndoJournal journal;
    CaretPlace caret;
    const Bytes x = bytesOf("x");
    journal.change(target, 0, 1, x, {}, {});
    journal.markSaved();
    journal.change(target, 1, 1, x, {}, {});
    EXPECT_FALSE(journal.atSavedState());
    journal.undo(target, caret);
    EXPECT_TRUE(journal.atSavedState());
    journal.undo(target, caret);
    EXPECT_FALSE(journal.atSavedState());
    journal.redo(target, caret);
    EXPECT_TRUE(journal.atSavedState());

    // A continuing change does not join a step the save lies behind.
    journal.change(target, 0, 1, bytesOf("y"), {}, {}, true);
    EXPECT_EQ(journal.stepCount(), 2u);
    journal.undo(target, caret);
    EXPECT_TRUE(journal.atSavedState());

    // Undo to before the save, then change: the saved state is gone for good.
    journal.undo(target, caret);
    // Undoing below the save and then changing discards the redo branch that held the saved state;
    // the next undo restores "abc", but the journal no longer reports it saved.
    journal.change(target, 2, 1, x, {}, {});
    EXPECT_FALSE(journal.canRedo());
    journal.undo(target, caret);
    EXPECT_FALSE(journal.atSavedState());
    EXPECT_EQ(textOf(target.data), "abc");
}

TEST(UndoJournal, RefusedChangesLeaveEverythingAsItWas) {
    VectorTarget target(bytesOf("abc"));
    UndoJournal journal;
    CaretPlace caret{7, 1};
    const Bytes two = bytesOf("zz");
    // Offset 4 lies past the three bytes, and removing 2 from offset 2 runs past the end; with
    // failGrowth set, an insert cannot grow the target. None of the three adds a step or moves the
    // caret.
    EXPECT_EQ(journal.change(target, 4, 0, two, {}, {}), JournalResult::Failed);
    EXPECT_EQ(journal.change(target, 2, 2, two, {}, {}), JournalResult::Failed);
    target.failGrowth = true;
    EXPECT_EQ(journal.change(target, 0, 0, two, {}, {}), JournalResult::Failed);
    EXPECT_EQ(journal.stepCount(), 0u);
    EXPECT_EQ(journal.undo(target, caret), JournalResult::Nothing);
    EXPECT_EQ(caret, (CaretPlace{7, 1}));

    // Undoing a delete needs room again: it fails and can be tried later.
    target.failGrowth = false;
    // Deleting two bytes leaves "c". Its undo must grow the target again, and a failed undo keeps
    // the step for another try.
    journal.change(target, 0, 2, {}, {}, {});
    target.failGrowth = true;
    EXPECT_EQ(journal.undo(target, caret), JournalResult::Failed);
    EXPECT_EQ(textOf(target.data), "c");
    target.failGrowth = false;
    EXPECT_EQ(journal.undo(target, caret), JournalResult::Done);
    EXPECT_EQ(textOf(target.data), "abc");
}

TEST(UndoJournal, OldestStepsGoFirstWithinTheLimits) {
    VectorTarget target(Bytes(100, 0));
    UndoJournal journal({.maxStoredBytes = 10, .maxSteps = 3});
    CaretPlace caret;
    const Bytes one{1};
    // Five one-byte overwrites with a three-step limit keep only the last three, so undoing them
    // all ends at the third change's caret offset 2 and leaves byte 1 overwritten.
    for (std::size_t i = 0; i < 5; ++i) journal.change(target, i, 1, one, {i, 0}, {});
    EXPECT_EQ(journal.stepCount(), 3u);
    EXPECT_FALSE(journal.atSavedState());
    while (journal.undo(target, caret) == JournalResult::Done) {
    }
    EXPECT_EQ(caret.offset, 2u);  // the steps at 0 and 1 were dropped
    EXPECT_EQ(target.data[1], 1);
    EXPECT_EQ(target.data[2], 0);

    // Stored bytes count too: 4 + 4 fit, a third 4 pushes the first out.
    journal.reset();
    // Each delete stores its 4 removed bytes; with a limit of 10, the third brings the total to 12
    // and drops the first step.
    for (std::size_t i = 0; i < 3; ++i) journal.change(target, 10 * i, 4, {}, {}, {});
    EXPECT_EQ(journal.stepCount(), 2u);
    EXPECT_EQ(journal.storedBytes(), 8u);

    // A change larger than the limit cannot be undone, nor anything before it.
    journal.change(target, 0, 11, {}, {}, {});
    EXPECT_FALSE(journal.canUndo());
    EXPECT_FALSE(journal.atSavedState());

    // Undoing a large insert would store more than the limit: redo is lost,
    // the undo itself is done.
    journal.reset();
    const std::size_t size = target.data.size();
    // The insert stores no removed bytes, but undoing it would have to keep the 11 bytes for redo;
    // the undo runs, the redo is dropped, and the journal is back at its saved state.
    journal.change(target, 0, 0, Bytes(11, 7), {}, {});
    EXPECT_EQ(journal.undo(target, caret), JournalResult::Done);
    EXPECT_EQ(target.data.size(), size);
    EXPECT_FALSE(journal.canRedo());
    EXPECT_TRUE(journal.atSavedState());
}

// Random changes, undos, redos and saves against snapshots of every state.
TEST(UndoJournal, RandomEditsMatchTheirSnapshots) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        auto pick = [&rng](std::size_t bound) { return std::size_t(rng() % (bound + 1)); };
        VectorTarget target(Bytes(pick(40)));
        for (auto& b : target.data) b = static_cast<std::uint8_t>(rng());
        UndoJournal journal;
        // states[i] is the data after i applied steps, at is the current index, and saved is the
        // index of the last save.
        std::vector<Bytes> states{target.data};  // states[i]: after i applied steps
        std::size_t at = 0;
        std::ptrdiff_t saved = 0;  // -1: the saved state can no longer be reached
        for (int op = 0; op < 400; ++op) {
            CaretPlace caret;
            const unsigned kind = rng() % 10;
            if (kind < 2) {
                const JournalResult r = journal.undo(target, caret);
                EXPECT_EQ(r == JournalResult::Done, at > 0);
                if (r == JournalResult::Done) --at;
            } else if (kind < 4) {
                const JournalResult r = journal.redo(target, caret);
                EXPECT_EQ(r == JournalResult::Done, at + 1 < states.size());
                if (r == JournalResult::Done) ++at;
            } else if (kind == 4) {
                journal.markSaved();
                saved = static_cast<std::ptrdiff_t>(at);
            } else {
                const std::size_t offset = pick(target.data.size());
                // Bounding removed by the bytes after offset keeps every random change within the
                // data.
                const std::size_t removed = pick(std::min<std::size_t>(8, target.size() - offset));
                Bytes inserted(pick(8));
                for (auto& b : inserted) b = static_cast<std::uint8_t>(rng());
                journal.change(target, offset, removed, inserted, {}, {});
                // A save beyond the current index lay on the redo branch this change discards, so
                // it can no longer be reached.
                if (saved > static_cast<std::ptrdiff_t>(at)) saved = -1;
                states.resize(++at);
                states.push_back(target.data);
            }
            ASSERT_EQ(target.data, states[at]);
            EXPECT_EQ(journal.atSavedState(), saved == static_cast<std::ptrdiff_t>(at));
        }
    }
}

}  // namespace
}  // namespace karven
