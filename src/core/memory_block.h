// Memory blocks that hold document bytes. A block is named by a handle; the
// bytes are reached through lockBlock for the length of one operation only,
// so that no pointer into a block outlives the message that took it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace karven {

using BlockHandle = std::uint32_t;  // 0 = no block

// Allocates a block of exactly `size` bytes (zero-filled only when asked).
// A size of 0 is a valid, empty block. Returns 0 when memory is short.
BlockHandle allocateBlock(std::size_t size, bool zeroFill = false);
void freeBlock(BlockHandle block);
// Changes the block's size, keeping the bytes that still fit; false (and the
// block unchanged) when memory is short or the block is unknown.
bool resizeBlock(BlockHandle block, std::size_t size);
std::uint8_t* lockBlock(BlockHandle block);  // nullptr for an empty or unknown block
std::size_t blockSize(BlockHandle block);
std::size_t liveBlockCount();
// While set, every allocation and growth fails as when memory is short (tests).
void failAllocationsForTest(bool fail);

}  // namespace karven
