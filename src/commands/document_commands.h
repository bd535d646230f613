// The document commands of find, jump, marks and comparison: handlers for
// the document view procedure, given the record of the window the command
// came to and the program-wide input they use. Each returns -1 (handled).
#pragma once

#include <cstdint>
#include <string_view>

#include "commands/find.h"
#include "core/document.h"

namespace karven {

// Find next (forwards) and Find back with the program's find text and case
// flag: the caret moves to the next match, or a box says why not.
std::int32_t SearchDocument(DocumentRecord& record, SearchDirection direction,
                            std::string_view findText, bool matchCase);
// Jump to the address in the jump text.
std::int32_t JumpToAddress(DocumentRecord& record, std::string_view jumpText);
// Sets or removes the mark at the caret.
std::int32_t ToggleMark(DocumentRecord& record);
// Moves the caret to the next mark.
std::int32_t NextMark(DocumentRecord& record);
// Compares every open document from offset 0 (Find difference) or from the
// caret + 1 (Next difference) and moves every caret to the first difference.
std::int32_t FindDifference(DocumentRecord& record, bool fromStart);

}  // namespace karven
