// The dialogs that take the input of Find, Jump, Data colour and Display
// bytes, run by the frame before it posts the document message.
#pragma once

namespace karven {

enum class FindOutcome { Cancelled, Forward, Backward };

// Find: which search the frame starts afterwards.
FindOutcome runFindDialog();
// Jump: true when a jump text was entered.
bool runJumpDialog();
// Data colour: the blue and red bytes of the settings.
void runColourDialog();
// Display bytes: leaves the entered value in shell.displayBytesRequest (0 = cancelled).
void runDisplayBytesDialog();

}  // namespace karven
