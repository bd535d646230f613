/*
 * Wraps the input boxes for Find, Jump, Data colour and Display bytes, handing each the program
 * state it edits, the settings' language and the frame window as owner.
 */
#include "shell/command_dialogs.h"

#include "commands/input_dialogs.h"
#include "core/program_state.h"
#include "settings/settings.h"
#include "shell/shell_state.h"

namespace karven {

FindOutcome runFindDialog() {
    const FindDialogEnd end =
        runFindBox(findText, matchCase, appSettings.language, shell.frameWindow);
    // findFollowUp reads how the box ended, together with the entered text; None falls through to
    // Cancelled.
    switch (findFollowUp(end, findText)) {
        case FindFollowUp::FindNext:
            return FindOutcome::Forward;
        case FindFollowUp::FindBack:
            return FindOutcome::Backward;
        case FindFollowUp::None:
            break;
    }
    return FindOutcome::Cancelled;
}

bool runJumpDialog() {
    return runJumpBox(jumpText, appSettings.language, shell.frameWindow);
}

void runColourDialog() {
    runColorBox(appSettings.blueByte, appSettings.redByte, appSettings.language, shell.frameWindow);
}

void runDisplayBytesDialog() {
    runDispByteBox(shell.displayBytesRequest, appSettings.language, shell.frameWindow);
}

}  // namespace karven
