#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window.h"

// The system's font configuration library keeps caches for the life of the
// process; they are not ours to free. Everything else must be.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
    // Tests never need a display: use the offscreen platform unless one is chosen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    karven::platform::initialize(argc, argv);
    return RUN_ALL_TESTS();
}
