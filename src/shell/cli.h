// Command-line tool modes of the program (--dump, --help, --version).
#pragma once

#include <optional>
#include <string_view>

namespace karven {

// Runs the tool the command line asks for and returns its exit code, or
// nothing when the command line starts the editor.
// The tool runs only when the first argument is one of its options.
std::optional<int> runCommandLineTool(int argc, char** argv);

// The editor's file: the first argument, or the one after a leading "--"
// (for a file whose name starts with "-"). Only this one file is opened.
std::optional<std::string_view> editorFileArgument(int argc, char** argv);

}  // namespace karven
