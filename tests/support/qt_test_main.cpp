#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window.h"

int main(int argc, char** argv) {
    // Tests never need a display: use the offscreen platform unless one is chosen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    karven::platform::initialize(argc, argv);
    return RUN_ALL_TESTS();
}
