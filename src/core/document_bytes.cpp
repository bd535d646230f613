#include "core/document_bytes.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace karven {
namespace {

constexpr std::size_t kMinimumCapacity = 256;
constexpr std::uint64_t kMaxLength = std::numeric_limits<std::uint32_t>::max();

// Makes room for `length` bytes, keeping those there are. Grows to at least
// twice the old capacity so that a run of small inserts copies the document
// a logarithmic number of times only.
BytesError reserve(DocumentRecord& record, std::uint64_t length) {
    if (length > kMaxLength) return BytesError::TooLarge;
    const std::size_t capacity = blockSize(record.hData);
    if (record.hData != 0 && length <= capacity) return BytesError::None;
    const std::size_t grown =
        std::max<std::size_t>({static_cast<std::size_t>(length), capacity * 2, kMinimumCapacity});
    if (record.hData == 0) {
        const BlockHandle block = allocateBlock(grown);
        if (block == 0) return BytesError::NoMemory;
        record.hData = block;
        return BytesError::None;
    }
    return resizeBlock(record.hData, grown) ? BytesError::None : BytesError::NoMemory;
}

// Replaces [offset, offset + removed) with `inserted` bytes left unwritten;
// returns where they start through `at`.
BytesError splice(DocumentRecord& record, std::uint32_t offset, std::uint32_t removed,
                  std::size_t inserted, std::uint8_t*& at) {
    const std::uint64_t size = record.fileSize;
    if (offset > size || removed > size - offset) return BytesError::OutOfRange;
    if (removed == 0 && inserted == 0) return BytesError::None;  // nothing changes
    const std::uint64_t length = size - removed + inserted;
    if (inserted > removed) {
        if (BytesError error = reserve(record, length); error != BytesError::None) return error;
    }
    std::uint8_t* bytes = lockBlock(record.hData);
    const std::size_t tail = static_cast<std::size_t>(size - offset - removed);
    if (bytes && tail > 0 && inserted != removed)
        std::memmove(bytes + offset + inserted, bytes + offset + removed, tail);
    at = bytes ? bytes + offset : nullptr;
    record.fileSize = static_cast<std::uint32_t>(length);
    record.modified = 1;
    ++record.generation;
    return BytesError::None;
}

}  // namespace

std::span<const std::uint8_t> documentBytes(const DocumentRecord& record) {
    const std::uint8_t* bytes = lockBlock(record.hData);
    // A record whose block is shorter than its length shows no bytes at all
    // rather than bytes it does not own.
    if (!bytes || blockSize(record.hData) < record.fileSize) return {};
    return {bytes, record.fileSize};
}

BytesError replaceBytes(DocumentRecord& record, std::uint32_t offset, std::uint32_t count,
                        std::span<const std::uint8_t> bytes) {
    std::uint8_t* at = nullptr;
    const BytesError error = splice(record, offset, count, bytes.size(), at);
    if (error == BytesError::None && !bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    return error;
}

BytesError insertGap(DocumentRecord& record, std::uint32_t offset, std::uint32_t count) {
    std::uint8_t* at = nullptr;
    const BytesError error = splice(record, offset, 0, count, at);
    if (error == BytesError::None && count > 0) std::memset(at, 0, count);
    return error;
}

BytesError eraseBytes(DocumentRecord& record, std::uint32_t offset, std::uint32_t count) {
    std::uint8_t* at = nullptr;
    return splice(record, offset, count, 0, at);
}

void adoptBytes(DocumentRecord& record, BlockHandle block, std::uint32_t length) {
    if (record.hData != block) freeBlock(record.hData);
    record.hData = block;
    record.fileSize = length;
    ++record.generation;
}

void releaseBytes(DocumentRecord& record) {
    adoptBytes(record, 0, 0);
}

}  // namespace karven
