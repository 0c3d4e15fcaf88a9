// The main of a benchmark program whose figures go through a reporter of its own (one that adds
// ratios measured in the same run after the console's table).
#pragma once

#include <benchmark/benchmark.h>

namespace Tazmerin::Bench {

// Parses the benchmark flags, runs the benchmarks selected through `reporter`; the exit code.
inline int RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace Tazmerin::Bench
