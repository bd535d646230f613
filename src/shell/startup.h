// Starting the editor: settings, windows and the message loop.
#pragma once

namespace karven {

int runEditor(int argc, char** argv);

}  // namespace karven
