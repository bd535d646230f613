// The header-information view of a recognised embedded block.
#pragma once

#include <cstdint>
#include <string>

#include "core/document.h"
#include "platform/window.h"

namespace karven {

// 1 once a header-information view has painted or passed on a system message
// since the reload question or the last leaving of a view; the reload
// question is asked only then, so that it waits until the user is back.
extern std::int32_t headerPainted;

// Per document slot: the temporary copy of the block the view shows (empty
// when there is none); deleted when the view is left.
extern std::string partEditTempPath[kMaxDocuments];

// Receives every message of a document window while its record is in the
// header-information view (viewMode 0). Leaving the view answers -2 for the
// header-information command and -3 for the close question (ask again, now
// in the dump view); everything else is handled (-1), and the document's
// commands do nothing here.
platform::MessageResult HeaderViewProc(WindowHandle window, std::uint32_t message,
                                       std::uint32_t wParam, std::uint32_t lParam,
                                       DocumentRecord& record);

}  // namespace karven
