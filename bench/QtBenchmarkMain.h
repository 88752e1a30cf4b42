// main() of the benchmark programs that need widgets: a QApplication on the offscreen
// platform unless another one is asked for, under the program's own allocator policy.
#pragma once

#include "platform/Arbeitsspeicher.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// Defines main: the allocator policy is set up before anything else, and QT_QPA_PLATFORM is set to
// offscreen only when it is unset or empty, so a platform given in the environment wins; it must
// be in place before QApplication is built, since the platform is chosen then. QApplication takes
// argc by reference and sees the arguments before benchmark::Initialize, which parses what
// remains; the program returns 0 whatever the results.
#define PQ_QT_BENCHMARK_MAIN()                                                                                         \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        pq::Arbeitsspeicher::richteEin();                                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                            \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                                   \
        QApplication app(argc, argv);                                                                                  \
        benchmark::Initialize(&argc, argv);                                                                            \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
