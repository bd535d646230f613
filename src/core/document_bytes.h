// A document's bytes: the only code that changes them, their length
// (fileSize) or their block (hData). The bytes stay one contiguous block
// with spare room at its end; the block grows geometrically and never
// shrinks while the document is open. Every change sets `modified` and
// bumps `generation`, so that what is worked out from the bytes can tell
// when it is stale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/document.h"

namespace karven {

enum class BytesError {
    None,
    OutOfRange,  // offset or count beyond the document
    TooLarge,    // the document would pass 4 GiB - 1 bytes
    NoMemory,    // the block could not grow; the document is unchanged
};

// The document's bytes, for the length of one operation: the span is invalid
// after the next change of the document. Empty for a document without bytes.
std::span<const std::uint8_t> documentBytes(const DocumentRecord& record);

// Replaces the `count` bytes at `offset` with `bytes` (of any length).
// `bytes` must not point into the document: the block may move.
BytesError replaceBytes(DocumentRecord& record, std::uint32_t offset, std::uint32_t count,
                        std::span<const std::uint8_t> bytes);
// Opens a gap of `count` zero bytes at `offset` (offset may be fileSize).
BytesError insertGap(DocumentRecord& record, std::uint32_t offset, std::uint32_t count);
// Removes the `count` bytes at `offset`; the block keeps its size.
BytesError eraseBytes(DocumentRecord& record, std::uint32_t offset, std::uint32_t count);

// The record takes a freshly loaded block holding `length` bytes (0 for
// none), giving up any block it had. Leaves `modified` alone.
void adoptBytes(DocumentRecord& record, BlockHandle block, std::uint32_t length);
// Frees the record's block; the document has no bytes afterwards.
void releaseBytes(DocumentRecord& record);

}  // namespace karven
