#pragma once

#include <string>
#include <string_view>

namespace karven {

struct DocumentRecord;

// The untitled name of `language` (0 = Japanese, 1 = English).
std::string_view untitledName(int language);
// True for a name that begins with the untitled name of either language: an
// untitled document keeps its name across a language switch and must still
// be saved through the Save as dialog. Real names are absolute paths.
bool isUntitledName(std::string_view fileName);

// Window title: the name after its last "/", then "*" when modified and
// "(RO)" when editing is disabled.
std::string documentTitle(const DocumentRecord& record, int language);
// Sets the document window's title and posts MSG_SHOW_STATUS to it.
void RebuildTitle(DocumentRecord& record);

}  // namespace karven
