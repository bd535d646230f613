/*
 * Holds the fixed table of open documents and the scans over it; slots are searched in order, so
 * the lowest matching or free slot wins.
 */
#include "core/document.h"

#include <cstring>

namespace karven {

DocumentRecord documentTable[kMaxDocuments];

namespace {
bool tableInitialized = false;
}

void initializeDocumentTable() {
    if (tableInitialized) return;
    tableInitialized = true;
    for (int slot = 0; slot < kMaxDocuments; ++slot) {
        documentTable[slot].inUse = 0;
        documentTable[slot].hData = 0;
        documentTable[slot].slotIndex = slot;
    }
}

void resetDocumentTableForTest() {
    for (DocumentRecord& record : documentTable) {
        // Frees each block before wiping its record, and clears the flag so that
        // initializeDocumentTable runs again.
        freeBlock(record.hData);
        record = DocumentRecord{};
    }
    tableInitialized = false;
}

int findDocumentSlot(WindowHandle window) {
    for (int slot = 0; slot < kMaxDocuments; ++slot) {
        const DocumentRecord& record = documentTable[slot];
        if (record.inUse == 1 && record.hwndDocument == window) return slot;
    }
    // kMaxDocuments is one past the last slot, so a caller must check it before indexing the
    // table.
    return kMaxDocuments;
}

int findFreeSlot() {
    for (int slot = 0; slot < kMaxDocuments; ++slot)
        if (documentTable[slot].inUse == 0) return slot;
    return kMaxDocuments;
}

bool setFileName(DocumentRecord& record, std::string_view name) {
    // An embedded NUL is refused because name() reads fileName back as a C string and would stop
    // at it.
    if (name.size() >= kFileNameCapacity || name.find('\0') != std::string_view::npos) return false;
    std::memcpy(record.fileName, name.data(), name.size());
    record.fileName[name.size()] = '\0';
    return true;
}

}  // namespace karven
