// The document record and the fixed table of open documents.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/memory_block.h"
#include "platform/window.h"

namespace karven {

using platform::WindowHandle;

inline constexpr int kMaxDocuments = 20;
inline constexpr int kMaxMarks = 10;
inline constexpr std::size_t kFileNameCapacity = 1024;  // bytes, terminator included
inline constexpr std::size_t kEditorCommandCapacity = 132;

struct DocumentRecord {
    WindowHandle hwndDocument = 0;  // while an open request runs: the MDI client window
    WindowHandle hwndVScroll = 0;
    WindowHandle hwndHScroll = 0;
    WindowHandle hwndAddressPane = 0;
    WindowHandle hwndDataPane = 0;
    std::int32_t hScrollMax = 0;
    std::int32_t vScrollMax = 0;
    std::int32_t firstColumn = 0;
    std::int32_t topLine = 0;
    std::int32_t shownFirstColumn = 0;
    std::int32_t shownTopLine = 0;
    std::int32_t inUse = 0;
    std::int32_t modified = 0;
    std::int32_t caretPane = 0;  // 0 = high nibble, 1 = low nibble, 2 = character column
    BlockHandle hData = 0;       // 0 = no block (a new, empty document)
    char fileName[kFileNameCapacity] = {};
    std::uint16_t fileDate = 0;  // DOS date, local time
    std::uint16_t fileTime = 0;  // DOS time, local time
    std::uint32_t fileAttributes = 0;
    std::uint32_t fileSize = 0;
    std::uint32_t caret = 0;  // 0 .. fileSize; fileSize is the append position
    std::uint32_t anchor = 0;
    std::int32_t marks[kMaxMarks] = {};  // ascending (unsigned); -1 = empty, after the set ones
    std::int32_t hasSelection = 0;
    std::int32_t readOnly = 0;
    std::int32_t viewMode = 0;  // 1 = dump view, 0 = header-information view
    std::int32_t slotIndex = 0;
    std::int32_t bytesPerLine = 16;
    WindowHandle hwndEditorButton = 0;
    WindowHandle hwndReturnButton = 0;
    WindowHandle hwndSavePartButton = 0;
    std::int32_t partEditType = 0;
    char editorCommand[kEditorCommandCapacity] = {};
    std::int32_t partEditState = 0;
    std::uint32_t generation = 0;  // bumped by every change of the bytes (core/document_bytes.h)

    std::string_view name() const { return fileName; }
};

extern DocumentRecord documentTable[kMaxDocuments];

// Run once before the first document message; later calls do nothing.
void initializeDocumentTable();
// Puts the table back to its state at start (tests only).
void resetDocumentTableForTest();

// Slot of the first record in use bound to `window`, or kMaxDocuments.
int findDocumentSlot(WindowHandle window);
// Lowest free slot, or kMaxDocuments when all are taken.
int findFreeSlot();

// Stores `name` in the record's fileName; false (and nothing stored) when it
// does not fit with its terminator.
bool setFileName(DocumentRecord& record, std::string_view name);

}  // namespace karven
