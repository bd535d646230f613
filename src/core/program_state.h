// Program-wide values that belong to no document and are not settings: one
// home, so that one reset puts them all back (resetProgramStateForTest).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/document.h"

namespace karven {

// 1 = insert, otherwise overwrite; 0 at start.
extern std::int32_t insertMode;
// Typing shared by all documents: 16 times the first hexadecimal digit of
// the byte being typed, and the lead byte of a double-byte character waiting
// for its second byte (0 = none).
extern std::uint8_t heldHighDigit;
extern std::uint8_t pendingLeadByte;
// 1 while a key produced by the Ctrl-letter table is handled, so that it acts
// as the plain key although Ctrl is still held.
extern std::int32_t remapFlag;
// Set by the print-abort box while a print job runs.
extern std::int32_t printAborted;
// 1 while the frame asks its documents to close because the program ends:
// a document that makes the request wait (it is printing) repeats the whole
// ending afterwards, not only its own close.
extern std::int32_t endingProgram;
// 1 (as at start) once a header-information view has painted or passed on a
// system message since the reload question or the last leaving of a view;
// the reload question waits for it, so that it comes when the user is back.
extern std::int32_t headerPainted;
// The last search and jump entries, offered again by their dialogs.
extern std::string findText;
extern std::int32_t matchCase;
extern std::string jumpText;

// Set by start-up, drops and the single-instance hand-off: the next open
// request takes its name from pendingFileName instead of asking the user.
extern std::int32_t openPending;
extern char pendingFileName[kFileNameCapacity];
// Marks `name` for the next open request (pendingFileName, openPending);
// false, and nothing marked, when the name is too long.
bool requestOpenByName(std::string_view name);

// Puts every value above back to its state at start (tests only).
void resetProgramStateForTest();

}  // namespace karven
