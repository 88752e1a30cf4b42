// main() of the benchmark programs without widgets. Every benchmark runs under the
// program's own allocator policy, so its figures show what the program does.
#pragma once

#include "platform/Arbeitsspeicher.h"

#include <benchmark/benchmark.h>

#define PQ_BENCHMARK_MAIN()                                                                                            \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        pq::Arbeitsspeicher::richteEin();                                                                              \
        benchmark::Initialize(&argc, argv);                                                                            \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
