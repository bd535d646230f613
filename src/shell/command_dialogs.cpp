#include "shell/command_dialogs.h"

#include "shell/shell_state.h"

// The dialogs themselves come with the command dialogs (find, jump, colour,
// display bytes). Until then each one behaves as if the user cancelled it, so
// the frame posts nothing to the document.

namespace karven {

FindOutcome runFindDialog() {
    return FindOutcome::Cancelled;
}

bool runJumpDialog() {
    return false;
}

void runColourDialog() {}

void runDisplayBytesDialog() {
    shell.displayBytesRequest = 0;
}

}  // namespace karven
