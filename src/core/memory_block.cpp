#include "core/memory_block.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace karven {
namespace {

struct Block {
    std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    bool live = false;
};

// Slot 0 stays unused so that handle 0 means "no block".
std::vector<Block>& blocks() {
    static std::vector<Block> table(1);
    return table;
}

Block* find(BlockHandle handle) {
    auto& table = blocks();
    if (handle == 0 || handle >= table.size() || !table[handle].live) return nullptr;
    return &table[handle];
}

bool failAllocations = false;

}  // namespace

BlockHandle allocateBlock(std::size_t size, bool zeroFill) {
    // malloc rather than new[]: a failed allocation must be an answer, not an
    // exception, and large blocks are left untouched (not zero-filled) so that
    // pages are only made resident when the file's bytes arrive.
    if (failAllocations) return 0;
    std::uint8_t* bytes = nullptr;
    if (size > 0) {
        bytes = static_cast<std::uint8_t*>(zeroFill ? std::calloc(size, 1) : std::malloc(size));
        if (!bytes) return 0;
    }
    auto& table = blocks();
    for (std::size_t i = 1; i < table.size(); ++i) {
        if (!table[i].live) {
            table[i] = Block{bytes, size, true};
            return static_cast<BlockHandle>(i);
        }
    }
    table.push_back(Block{bytes, size, true});
    return static_cast<BlockHandle>(table.size() - 1);
}

void freeBlock(BlockHandle handle) {
    if (Block* block = find(handle)) {
        std::free(block->bytes);
        *block = Block{};
    }
}

bool resizeBlock(BlockHandle handle, std::size_t size) {
    Block* block = find(handle);
    if (!block || failAllocations) return false;
    if (size == 0) {
        std::free(block->bytes);
        block->bytes = nullptr;
    } else {
        auto* bytes = static_cast<std::uint8_t*>(std::realloc(block->bytes, size));
        if (!bytes) return false;
        block->bytes = bytes;
    }
    block->size = size;
    return true;
}

std::uint8_t* lockBlock(BlockHandle handle) {
    Block* block = find(handle);
    return block ? block->bytes : nullptr;
}

std::size_t blockSize(BlockHandle handle) {
    Block* block = find(handle);
    return block ? block->size : 0;
}

std::size_t liveBlockCount() {
    std::size_t count = 0;
    for (const Block& block : blocks())
        if (block.live) ++count;
    return count;
}

void failAllocationsForTest(bool fail) {
    failAllocations = fail;
}

}  // namespace karven
