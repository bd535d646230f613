/*
 * Tests of the edits that change a document's bytes in place: replacing a range, opening a
 * zero-filled gap and erasing a range. A fixture hands the record a block holding exactly the
 * loaded bytes, as a loaded file would arrive. Each test then checks the resulting bytes, the
 * record's size, its modified mark and generation, and the block's capacity. Tear-down releases
 * the record and checks that no block outlived the test.
 */
#include "core/document_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace karven {
namespace {

using Bytes = std::vector<std::uint8_t>;

class DocumentBytes : public ::testing::Test {
  protected:
    // Allocation failure is switched off first, so that releasing the record and the leak count
    // are not affected by a test that left it on.
    void TearDown() override {
        failAllocationsForTest(false);
        releaseBytes(record);
        EXPECT_EQ(liveBlockCount(), blocksBefore);
    }
    // As the file engine hands over a loaded file: a block of exactly its size.
    void load(const Bytes& bytes) {
        // An empty document keeps no block, so loading nothing only releases whatever the record
        // held.
        if (bytes.empty()) return releaseBytes(record);
        const BlockHandle block = allocateBlock(bytes.size());
        std::copy(bytes.begin(), bytes.end(), lockBlock(block));
        adoptBytes(record, block, static_cast<std::uint32_t>(bytes.size()));
    }
    Bytes contents() const {
        const auto bytes = documentBytes(record);
        return {bytes.begin(), bytes.end()};
    }

    // Counted when the fixture is built, before any test allocates, so tear-down can compare
    // against it.
    std::size_t blocksBefore = liveBlockCount();
    DocumentRecord record;
};

enum class Op { Replace, Gap, Erase };

BytesError apply(DocumentRecord& record, Op op, std::uint32_t offset, std::uint32_t count,
                 const Bytes& bytes) {
    switch (op) {
        case Op::Replace:
            return replaceBytes(record, offset, count, bytes);
        case Op::Gap:
            return insertGap(record, offset, count);
        case Op::Erase:
            return eraseBytes(record, offset, count);
    }
    // Reached only for a value outside the three enumerators.
    return BytesError::None;
}

TEST_F(DocumentBytes, ChangesTable) {
    struct Case {
        const char* name;
        Bytes before;
        Op op;
        std::uint32_t offset, count;
        Bytes bytes;
        BytesError error;
        Bytes after;
    };
    // The 4 GiB case: one byte plus a gap of 0xFFFFFFFF makes 2^32, one past what a 32-bit size
    // holds, so the edit is refused and the byte stays as it was.
    const Case cases[] = {
        {"overwrite in place", {1, 2, 3}, Op::Replace, 1, 1, {9}, BytesError::None, {1, 9, 3}},
        {"replace shorter", {1, 2, 3, 4}, Op::Replace, 1, 2, {9}, BytesError::None, {1, 9, 4}},
        {"replace longer", {1, 2}, Op::Replace, 1, 1, {7, 8, 9}, BytesError::None, {1, 7, 8, 9}},
        {"append at the end", {1}, Op::Replace, 1, 0, {5, 6}, BytesError::None, {1, 5, 6}},
        {"first byte of an empty document", {}, Op::Replace, 0, 0, {4}, BytesError::None, {4}},
        {"gap in the middle", {1, 2}, Op::Gap, 1, 2, {}, BytesError::None, {1, 0, 0, 2}},
        {"gap at the end", {1}, Op::Gap, 1, 1, {}, BytesError::None, {1, 0}},
        {"gap in an empty document", {}, Op::Gap, 0, 3, {}, BytesError::None, {0, 0, 0}},
        {"erase the middle", {1, 2, 3, 4}, Op::Erase, 1, 2, {}, BytesError::None, {1, 4}},
        {"erase everything", {1, 2}, Op::Erase, 0, 2, {}, BytesError::None, {}},
        {"offset past the end", {1, 2}, Op::Replace, 3, 0, {9}, BytesError::OutOfRange, {1, 2}},
        {"count past the end", {1, 2}, Op::Erase, 1, 2, {}, BytesError::OutOfRange, {1, 2}},
        {"gap past the end", {1}, Op::Gap, 2, 1, {}, BytesError::OutOfRange, {1}},
        {"beyond 4 GiB - 1", {1}, Op::Gap, 1, 0xFFFFFFFFu, {}, BytesError::TooLarge, {1}},
    };
    for (const Case& c : cases) {
        load(c.before);
        // Cleared so that the check below sees only what this one change sets.
        record.modified = 0;
        const std::uint32_t generation = record.generation;
        EXPECT_EQ(apply(record, c.op, c.offset, c.count, c.bytes), c.error) << c.name;
        EXPECT_EQ(contents(), c.after) << c.name;
        EXPECT_EQ(record.fileSize, c.after.size()) << c.name;
        const bool changed = c.error == BytesError::None;
        EXPECT_EQ(record.modified, changed ? 1 : 0) << c.name;
        // The generation moves on every successful change and stays put on a refused one.
        EXPECT_EQ(record.generation != generation, changed) << c.name;
    }
}

// A change of zero bytes succeeds, yet it leaves the modified mark unset.
TEST_F(DocumentBytes, AnEmptyChangeChangesNothing) {
    load({1, 2});
    EXPECT_EQ(replaceBytes(record, 1, 0, {}), BytesError::None);
    EXPECT_EQ(insertGap(record, 2, 0), BytesError::None);
    EXPECT_EQ(record.modified, 0);
    EXPECT_EQ(contents(), (Bytes{1, 2}));
}

TEST_F(DocumentBytes, TheBlockGrowsGeometricallyAndKeepsItsSizeOnErase) {
    // A new document has no block until its first insert.
    EXPECT_EQ(record.hData, 0u);
    std::vector<std::size_t> capacities;
    const std::uint8_t byte = 7;
    for (int i = 0; i < 100000; ++i) {
        // Each pass appends one byte at the current end; a capacity is recorded only when it
        // differs from the last one seen.
        ASSERT_EQ(replaceBytes(record, record.fileSize, 0, {&byte, 1}), BytesError::None);
        if (capacities.empty() || capacities.back() != blockSize(record.hData))
            capacities.push_back(blockSize(record.hData));
    }
    EXPECT_EQ(record.fileSize, 100000u);
    EXPECT_LE(capacities.size(), 12u);  // doubling: about log2(100000 / 256) + 1 growths
    const BlockHandle block = record.hData;
    const std::size_t capacity = blockSize(block);
    // Erasing 99990 of the 100000 sevens leaves ten, in the same block with its capacity
    // unchanged.
    ASSERT_EQ(eraseBytes(record, 0, 99990), BytesError::None);
    EXPECT_EQ(record.hData, block);
    EXPECT_EQ(blockSize(block), capacity);
    EXPECT_EQ(contents(), Bytes(10, 7));
}

// With allocation failing, only a change that must grow the block is refused.
TEST_F(DocumentBytes, ShortMemoryLeavesTheDocumentAsItWas) {
    load({1, 2, 3});
    record.modified = 0;
    failAllocationsForTest(true);
    EXPECT_EQ(insertGap(record, 1, 1000), BytesError::NoMemory);
    EXPECT_EQ(contents(), (Bytes{1, 2, 3}));
    EXPECT_EQ(record.modified, 0);
    // Changes that need no more room still work.
    EXPECT_EQ(replaceBytes(record, 0, 1, Bytes{9}), BytesError::None);
    EXPECT_EQ(eraseBytes(record, 2, 1), BytesError::None);
    EXPECT_EQ(contents(), (Bytes{9, 2}));

    // A record with no block cannot get its first one either, and it stays empty with no block.
    DocumentRecord fresh;
    EXPECT_EQ(insertGap(fresh, 0, 1), BytesError::NoMemory);
    EXPECT_EQ(fresh.hData, 0u);
    EXPECT_EQ(fresh.fileSize, 0u);
}

}  // namespace
}  // namespace karven
