// Figures the server benchmarks share: a percentile of samples and the process's own CPU time.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <vector>

namespace Tazmerin::Bench {

// The value below which `fraction` of the samples lie (the largest for 1.0); 0 without samples.
inline double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())))];
}

// User and system seconds this process has used.
inline double OwnCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace Tazmerin::Bench
