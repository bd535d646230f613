#include "shell/shell_state.h"

namespace karven {

ShellState shell;
std::int32_t printAborted = 0;

}  // namespace karven
