// Starting the editor: settings, windows and the message loop.
#pragma once

#include <string>

#include "platform/window.h"
#include "settings/settings.h"

namespace karven {

using platform::WindowHandle;

int runEditor(int argc, char** argv);

// What start-up needs besides the information file.
struct EditorStart {
    std::string infoFilePath;
    std::string fileName;  // element 1 of the argument list, absolute; empty = none
};

// Start-up without the single-instance check and the message loop: reads the
// information file, registers the classes, builds and shows the frame with
// its menu, MDI client, marks, buttons and accelerators, and on the first
// start posts the About command and writes the information file. Returns the
// frame, or 0 when a window could not be made.
WindowHandle startEditor(const EditorStart& start);

// The program's title by language.
std::string_view programTitle(int language);

}  // namespace karven
