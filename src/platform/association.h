// The program the desktop associates with a file's type.
#pragma once

#include <string>
#include <string_view>

namespace karven::platform {

enum class AssociationLookup {
    Found,
    Failed,         // the file could not be examined
    NoAssociation,  // no program is associated with its type
};

struct Association {
    AssociationLookup lookup = AssociationLookup::NoAssociation;
    std::string program;  // Found: the program's path; it takes the file as its one argument
};

// The desktop's default application for the MIME type of the file at `path`.
Association defaultApplicationFor(std::string_view path);

}  // namespace karven::platform
