// What the benchmarks share: stopping on a wrong answer, and the fastest
// repetition as a statistic beside Google Benchmark's mean and median.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

[[noreturn]] inline void Abort(const char* what) {
    std::fprintf(stderr, "benchmark aborted: %s\n", what);
    std::abort();
}

// The fastest of a benchmark's repetitions, reported beside the median: on a
// shared machine a repetition can only be slowed down, never sped up, so the
// fastest ones of two benchmarks compare their code more steadily.
inline double FastestRun(const std::vector<double>& Runs) {
    return Runs.empty() ? 0.0 : *std::min_element(Runs.begin(), Runs.end());
}

} // namespace bench
