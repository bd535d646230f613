/*
 * Each change goes to the target through the journal and is kept as a step, so undo and redo only
 * swap a step's present bytes with its stored other bytes. applied_ splits the steps in effect
 * from the redoable ones, saved_ remembers which count matches the disk, and trim runs after each
 * change, undo and redo to hold both limits.
 */
#include "commands/undo_journal.h"

#include <new>

namespace karven {

JournalResult UndoJournal::change(ByteChangeTarget& target, std::size_t offset, std::size_t removed,
                                  std::span<const std::uint8_t> inserted, CaretPlace before,
                                  CaretPlace after, bool continuing) {
    const std::size_t size = target.size();
    if (offset > size || removed > size - offset) return JournalResult::Failed;

    // A merge rewrites the newest step, so it is skipped when that step is undone or when the
    // current bytes are the saved ones, which the merged step could no longer return to.
    if (continuing && canUndo() && !canRedo() && !atSavedState()) {
        Step& last = steps_.back();
        // Example: the high digit put 1 byte at 10 (present 1); the low digit replaces offset 10,
        // removed 1, inserted 1, so present stays 1 - 1 + 1 = 1.
        if (offset >= last.offset && offset + removed <= last.offset + last.present) {
            if (!target.replace(offset, removed, inserted)) return JournalResult::Failed;
            last.present = last.present - removed + inserted.size();
            last.after = after;
            return JournalResult::Done;
        }
    }

    // A change too large to keep cannot be undone, and neither can anything
    // before it: the older steps' offsets would no longer fit the bytes.
    std::vector<std::uint8_t> old;
    bool keep = removed <= limits_.maxStoredBytes;
    if (keep) {
        try {
            const auto bytes = target.bytes(offset, removed);
            old.assign(bytes.begin(), bytes.end());
        } catch (const std::bad_alloc&) {
            keep = false;
        }
    }
    // Redo steps are dropped only after the replace succeeds, so a failed replace leaves the
    // journal as it was.
    if (!target.replace(offset, removed, inserted)) return JournalResult::Failed;
    dropRedoSteps();
    if (!keep) {
        reset();
        // reset counts the current bytes as saved; -1 says instead that the disk state can no
        // longer be reached.
        saved_ = -1;
        return JournalResult::Done;
    }
    stored_ += old.size();
    steps_.push_back({offset, inserted.size(), std::move(old), before, after});
    ++applied_;
    trim();
    return JournalResult::Done;
}

JournalResult UndoJournal::turn(ByteChangeTarget& target, Step& step) {
    std::vector<std::uint8_t> now;
    try {
        const auto bytes = target.bytes(step.offset, step.present);
        now.assign(bytes.begin(), bytes.end());
    } catch (const std::bad_alloc&) {
        return JournalResult::Failed;
    }
    if (!target.replace(step.offset, step.present, step.other)) return JournalResult::Failed;
    // The step now keeps the bytes just taken out instead of those it put back, so stored_ follows
    // the swap.
    stored_ = stored_ - step.other.size() + now.size();
    step.present = step.other.size();
    step.other = std::move(now);
    return JournalResult::Done;
}

JournalResult UndoJournal::undo(ByteChangeTarget& target, CaretPlace& caret) {
    if (!canUndo()) return JournalResult::Nothing;
    Step& step = steps_[applied_ - 1];
    const JournalResult result = turn(target, step);
    if (result != JournalResult::Done) return result;
    caret = step.before;
    --applied_;
    trim();
    return result;
}

JournalResult UndoJournal::redo(ByteChangeTarget& target, CaretPlace& caret) {
    if (!canRedo()) return JournalResult::Nothing;
    Step& step = steps_[applied_];
    const JournalResult result = turn(target, step);
    if (result != JournalResult::Done) return result;
    caret = step.after;
    ++applied_;
    trim();
    return result;
}

void UndoJournal::reset() {
    steps_.clear();
    applied_ = 0;
    stored_ = 0;
    saved_ = 0;
}

void UndoJournal::dropRedoSteps() {
    while (canRedo()) {
        stored_ -= steps_.back().other.size();
        steps_.pop_back();
    }
    // A save made among the dropped steps can no longer be reached.
    if (saved_ > static_cast<std::ptrdiff_t>(applied_)) saved_ = -1;
}

// The oldest applied steps go first; when none is applied, the newest undone
// ones (an undone step can only be redone after the ones before it).
void UndoJournal::trim() {
    while (!steps_.empty() &&
           (stored_ > limits_.maxStoredBytes || steps_.size() > limits_.maxSteps)) {
        if (applied_ > 0) {
            stored_ -= steps_.front().other.size();
            steps_.pop_front();
            --applied_;
            // Dropping the front step shifts every index down by one; a save at index 0 was the
            // state before that step, which is now gone.
            saved_ = saved_ > 0 ? saved_ - 1 : -1;
        } else {
            stored_ -= steps_.back().other.size();
            steps_.pop_back();
            if (saved_ > static_cast<std::ptrdiff_t>(steps_.size())) saved_ = -1;
        }
    }
}

}  // namespace karven
