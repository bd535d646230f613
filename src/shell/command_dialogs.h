// The dialogs that take the input of Find, Jump, Data colour and Display
// bytes, run by the frame before it posts the document message.
#pragma once

namespace karven {

enum class FindOutcome { Cancelled, Forward, Backward };

// Find: how the dialog was closed.
FindOutcome runFindDialog();
// Jump: true when a jump text was entered.
bool runJumpDialog();
// Data colour.
void runColourDialog();
// Display bytes: leaves the entered value in shell.displayBytesRequest (0 = cancelled).
void runDisplayBytesDialog();

}  // namespace karven
