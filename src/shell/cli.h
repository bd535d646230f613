// Command-line tool modes of the program (--dump, --help, --version).
#pragma once

#include <optional>

namespace karven {

// Runs the tool the command line asks for and returns its exit code, or
// nothing when the command line starts the editor.
std::optional<int> runCommandLineTool(int argc, char** argv);

}  // namespace karven
