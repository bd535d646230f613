// The main of a benchmark that drives windows: offscreen unless a platform
// is chosen, the window layer set up before the benchmarks run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/window.h"

#define KARVEN_QT_BENCHMARK_MAIN()                 \
    int main(int argc, char** argv) {              \
        setenv("QT_QPA_PLATFORM", "offscreen", 0); \
        benchmark::Initialize(&argc, argv);        \
        karven::platform::initialize(argc, argv);  \
        benchmark::RunSpecifiedBenchmarks();       \
        benchmark::Shutdown();                     \
        return 0;                                  \
    }
