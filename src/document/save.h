#pragma once

#include <cstdint>

#include "platform/window.h"

namespace karven {

struct DocumentRecord;

// Saves under the document's name (Save as for an untitled document).
// Returns true when the document's bytes are on disk afterwards: written now,
// or unchanged since the last save.
bool saveDocument(DocumentRecord& record);
// Asks for a name, then saves under it; false when cancelled or failed.
bool saveDocumentAs(DocumentRecord& record);

platform::MessageResult handleSave(DocumentRecord& record, std::uint32_t, std::uint32_t);
platform::MessageResult handleSaveAs(DocumentRecord& record, std::uint32_t, std::uint32_t);

}  // namespace karven
