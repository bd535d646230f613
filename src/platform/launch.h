// Starting the program the desktop associates with a file.
#pragma once

#include <string>
#include <string_view>

namespace karven::platform {

enum class LaunchResult {
    Started,
    LookupFailed,   // no such file, or it cannot be examined
    NoAssociation,  // no program is associated with its type
    StartFailed,    // the program was found but could not be started
};

// A regular file with execute permission is its own program; any other file
// goes to the desktop's default application for its type (freedesktop
// mimeapps.list and .desktop files, through GIO). The program gets the
// file's path as one argument, never through a shell, and runs detached: it
// does not wait, and outlives the editor.
LaunchResult launchAssociated(std::string_view path);

enum class AssociationLookup {
    Found,
    Failed,         // the file could not be examined
    NoAssociation,  // no program is associated with its type
};
struct Association {
    AssociationLookup lookup = AssociationLookup::NoAssociation;
    std::string program;  // Found: the program's executable
};

// The desktop's default application for the type of the file at `path`,
// as launchAssociated finds it for a file that is not a program itself;
// nothing is started.
Association defaultApplicationFor(std::string_view path);

}  // namespace karven::platform
