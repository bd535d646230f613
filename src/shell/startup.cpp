#include "shell/startup.h"

namespace karven {

int runEditor(int, char**) { return 0; }

}  // namespace karven
