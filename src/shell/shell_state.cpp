#include "shell/shell_state.h"

namespace karven {

ShellState shell;

}  // namespace karven
