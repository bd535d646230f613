// The dialogs that take the input of Find, Jump, Data colour and Display
// bytes, run by the frame before it posts the document message.
#pragma once

#include <string>

#include "commands/input_dialogs.h"

namespace karven {

// Program-wide input of find and jump, shared by all documents, kept for the
// run and never stored.
extern FindInput findInput;
extern std::string jumpText;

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
