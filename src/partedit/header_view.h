// The header-information view of a recognised embedded block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/program_state.h"  // headerPainted
#include "partedit/part_files.h"
#include "platform/window.h"

namespace karven {

// What a document's view hands to the editor, per document slot.
struct PartEditSession {
    std::string tempPath;            // the block's temporary copy; empty when none
    std::string program;             // the editor found
    std::vector<std::string> words;  // the editor text's words; the rest are its arguments
    bool associated = false;         // the desktop's default application for the copy's type
};
extern PartEditSession partEditSessions[kMaxDocuments];

// The private directory of the temporary copies, made on first use and gone
// with everything in it when the program ends.
extern PartTempDirectory partEditTempDirectory;

// The header-information command in the dump view: recognises the block at
// the caret, writes its temporary copy, finds its editor and turns the
// window into the header-information view. On failure the user is told
// (the data type not recognised, the block running past the end, the copy
// not written, the editor not found), nothing is left behind and the
// answer is -2.
platform::MessageResult enterHeaderView(DocumentRecord& record, std::uint32_t wParam,
                                        std::uint32_t lParam);

// Reads the edited copy at `path` back over the block at the caret: never
// past the block or the end of the document, whose length stays. The one
// change a reload makes to the document's bytes. A copy that cannot be read
// changes nothing; the result names it.
PartFileResult reloadPartFromFile(DocumentRecord& record, const std::string& path);

// Receives every message of a document window while its record is in the
// header-information view (viewMode 0). Leaving the view answers -2 for the
// header-information command and -3 for the close question (ask again, now
// in the dump view); the window's destruction and release drop the view and
// answer kPassOn, so that the document procedure releases the record as
// usual; everything else is handled (-1), and the document's commands do
// nothing here.
platform::MessageResult HeaderViewProc(WindowHandle window, std::uint32_t message,
                                       std::uint32_t wParam, std::uint32_t lParam,
                                       DocumentRecord& record);

}  // namespace karven
