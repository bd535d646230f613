// The undo/redo journal of one document. Every change of the bytes is one
// step that keeps only what is needed to turn it round: where it happened,
// how many bytes stand there now, the bytes that stood there before (or,
// once undone, the bytes redo puts back), and the caret on either side.
// The journal makes the changes itself through ByteChangeTarget, so a step
// can never disagree with the bytes it describes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace karven {

// What the journal needs of a document's bytes.
class ByteChangeTarget {
  public:
    virtual ~ByteChangeTarget() = default;
    virtual std::size_t size() const = 0;
    // The bytes [offset, offset + count); the range lies within size().
    virtual std::span<const std::uint8_t> bytes(std::size_t offset, std::size_t count) const = 0;
    // Puts `inserted` in place of the `removed` bytes at `offset`. False, with
    // the bytes unchanged, when the room for a longer document cannot be had.
    virtual bool replace(std::size_t offset, std::size_t removed,
                         std::span<const std::uint8_t> inserted) = 0;
};

// Where the caret stands: a byte offset and its pane (high digit, low digit,
// character column).
struct CaretPlace {
    std::size_t offset = 0;
    int pane = 0;
    bool operator==(const CaretPlace&) const = default;
};

struct JournalLimits {
    std::size_t maxStoredBytes = std::size_t(64) << 20;
    std::size_t maxSteps = 100000;
};

enum class JournalResult {
    Done,
    Nothing,  // nothing to undo or redo
    Failed,   // the target could not make room; nothing changed
};

class UndoJournal {
  public:
    explicit UndoJournal(JournalLimits limits = {}) : limits_(limits) {}

    // Replaces `removed` bytes at `offset` by `inserted` in the target and
    // records the step; the redo steps are dropped. With `continuing`, a
    // change that lies within what the newest step put in place joins that
    // step (the second digit of a typed byte joins the first), unless the
    // document was saved in between. Out-of-range requests change nothing
    // and fail.
    JournalResult change(ByteChangeTarget& target, std::size_t offset, std::size_t removed,
                         std::span<const std::uint8_t> inserted, CaretPlace before,
                         CaretPlace after, bool continuing = false);

    // Turn the newest applied step back (undo) or apply the next undone one
    // again (redo); `caret` receives the caret to show.
    JournalResult undo(ByteChangeTarget& target, CaretPlace& caret);
    JournalResult redo(ByteChangeTarget& target, CaretPlace& caret);

    bool canUndo() const { return applied_ > 0; }
    bool canRedo() const { return applied_ < steps_.size(); }

    // The bytes as they are now are those on disk.
    void markSaved() { saved_ = static_cast<std::ptrdiff_t>(applied_); }
    // Whether the bytes equal those last saved (or loaded).
    bool atSavedState() const { return saved_ == static_cast<std::ptrdiff_t>(applied_); }

    // Forgets every step; the bytes as they are now count as saved (a
    // document just loaded).
    void reset();
    std::size_t stepCount() const { return steps_.size(); }
    std::size_t storedBytes() const { return stored_; }

  private:
    struct Step {
        std::size_t offset = 0;
        std::size_t present = 0;          // bytes of this step in the document now
        std::vector<std::uint8_t> other;  // the bytes the turn puts back
        CaretPlace before, after;
    };

    JournalResult turn(ByteChangeTarget& target, Step& step);
    void dropRedoSteps();
    void trim();

    JournalLimits limits_;
    std::deque<Step> steps_;
    std::size_t applied_ = 0;  // steps_[0, applied_) are in effect
    std::size_t stored_ = 0;   // sum of every step's other.size()
    // applied_ at the last save; -1 when that state can no longer be reached.
    std::ptrdiff_t saved_ = 0;
};

}  // namespace karven
