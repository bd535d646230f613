#include "shell/cli.h"

namespace karven {

std::optional<int> runCommandLineTool(int, char**) { return std::nullopt; }

}  // namespace karven
