// Execute: hands the document's file, as saved, to the program the desktop
// associates with it.
#pragma once

#include "core/document.h"

namespace karven {

// An unsaved document is never started: the file would not hold the edits.
// Every refusal is a hand beep and a plain box. Returns -1 (handled).
std::int32_t ExecuteDocument(const DocumentRecord& record);

}  // namespace karven
