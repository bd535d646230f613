/*
 * Defines the program-wide values with their start values, plus marking a name for the next open
 * and resetting everything for tests.
 */
#include "core/program_state.h"

#include <cstring>

namespace karven {

std::int32_t insertMode = 0;
std::uint8_t heldHighDigit = 0;
std::uint8_t pendingLeadByte = 0;
std::int32_t remapFlag = 0;
std::int32_t printAborted = 0;
std::int32_t endingProgram = 0;
std::int32_t headerPainted = 1;
std::string findText;
std::int32_t matchCase = 0;
std::string jumpText;
std::int32_t openPending = 0;
char pendingFileName[kFileNameCapacity] = {};

bool requestOpenByName(std::string_view name) {
    // The name must leave room for its terminating zero: a name of kFileNameCapacity - 1 bytes
    // fits, one of kFileNameCapacity bytes is refused with nothing changed.
    if (name.size() >= kFileNameCapacity) return false;
    std::memcpy(pendingFileName, name.data(), name.size());
    pendingFileName[name.size()] = '\0';
    openPending = 1;
    return true;
}

void resetProgramStateForTest() {
    insertMode = remapFlag = printAborted = endingProgram = matchCase = openPending = 0;
    heldHighDigit = pendingLeadByte = 0;
    headerPainted = 1;
    findText.clear();
    jumpText.clear();
    pendingFileName[0] = '\0';
}

}  // namespace karven
