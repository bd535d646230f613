#include "platform/association.h"

#include <sys/stat.h>

namespace karven::platform {

// The window layer consults no desktop association database: a file that
// can be examined has no associated program, and its caller says so.
Association defaultApplicationFor(std::string_view path) {
    struct stat info {};
    if (path.empty() || ::stat(std::string(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {AssociationLookup::Failed, {}};
    return {AssociationLookup::NoAssociation, {}};
}

}  // namespace karven::platform
