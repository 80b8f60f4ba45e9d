// Benchmarks of the selection ranges beside what a C++ programmer would write
// instead: a hand-written loop for the subsets, std::next_permutation for the
// orderings. Run by tools/bench.sh; names ending in "/Reference" are the
// references, and each pair does the same work on the same runtime sizes.
#include <quenvara/ComboSet.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <span>
#include <vector>

namespace {

[[noreturn]] void Abort(const char* what) {
    std::fprintf(stderr, "benchmark aborted: %s\n", what);
    std::abort();
}

// The fastest of a benchmark's repetitions, reported beside the median.
double FastestRun(const std::vector<double>& Runs) {
    return Runs.empty() ? 0.0 : *std::min_element(Runs.begin(), Runs.end());
}

// Sizes come from the benchmark's arguments, read at run time, so that
// neither side is compiled for constants.
struct TSizes {
    std::size_t N, R, Repeats;
};

TSizes SizesOf(const benchmark::State& State) {
    return {static_cast<std::size_t>(State.range(0)), static_cast<std::size_t>(State.range(1)),
            static_cast<std::size_t>(State.range(2))};
}

template <typename Function>
void Register(const char* Name, Function Body, std::int64_t N, std::int64_t R,
              std::int64_t Repeats) {
    benchmark::RegisterBenchmark(Name, Body)
        ->Args({N, R, Repeats})
        ->ComputeStatistics("min", FastestRun)
        ->Unit(benchmark::kMillisecond);
}

// What each benchmark does with a selection: reads its first and last values.
struct TTally {
    std::int64_t Count = 0;
    std::int64_t Check = 0;
    void Visit(std::span<const std::int64_t> s) {
        ++Count;
        Check += s.front() * s.back();
    }
};

// ---- Every 6-subset of 12, 20,000 times -------------------------------------

std::int64_t Binomial(std::size_t n, std::size_t k) {
    std::int64_t c = 1;
    for (std::size_t i = 1; i <= k; ++i)
        c = c * static_cast<std::int64_t>(n - k + i) / static_cast<std::int64_t>(i);
    return c;
}

void SubsetsThroughSelections(benchmark::State& State) {
    const TSizes z = SizesOf(State);
    for (auto _ : State) {
        TTally t;
        for (std::size_t rep = 0; rep < z.Repeats; ++rep)
            for (std::span<const std::int64_t> s :
                 quenvara::Selections(static_cast<std::uint16_t>(z.R),
                                      static_cast<std::uint16_t>(z.N), quenvara::skLexCombinations))
                t.Visit(s);
        if (t.Count != Binomial(z.N, z.R) * static_cast<std::int64_t>(z.Repeats))
            Abort("wrong number of subsets");
        benchmark::DoNotOptimize(t.Check);
    }
}

// The loop everyone writes: raise the last position that can still rise, and
// pack the positions after it.
void SubsetsByHand(benchmark::State& State) {
    const TSizes z = SizesOf(State);
    const auto n = static_cast<std::int64_t>(z.N);
    const auto r = static_cast<std::int64_t>(z.R);
    std::vector<std::int64_t> c(z.R);
    for (auto _ : State) {
        TTally t;
        for (std::size_t rep = 0; rep < z.Repeats; ++rep) {
            std::iota(c.begin(), c.end(), 1);
            for (;;) {
                t.Visit(c);
                std::int64_t i = r - 1;
                while (i >= 0 && c[static_cast<std::size_t>(i)] == n - r + i + 1)
                    --i;
                if (i < 0) break;
                ++c[static_cast<std::size_t>(i)];
                for (auto j = static_cast<std::size_t>(i) + 1; j < z.R; ++j)
                    c[j] = c[j - 1] + 1;
            }
        }
        if (t.Count != Binomial(z.N, z.R) * static_cast<std::int64_t>(z.Repeats))
            Abort("wrong number of subsets");
        benchmark::DoNotOptimize(t.Check);
    }
}

// ---- Every ordering of 10 -----------------------------------------------------

constexpr std::int64_t TenFactorial = 3628800;

void OrderingsThroughSelections(benchmark::State& State) {
    const TSizes z = SizesOf(State);
    for (auto _ : State) {
        TTally t;
        for (std::span<const std::int64_t> s :
             quenvara::Selections(static_cast<std::uint16_t>(z.R), static_cast<std::uint16_t>(z.N),
                                  quenvara::skLexPermutations))
            t.Visit(s);
        if (t.Count != TenFactorial) Abort("not 10! orderings");
        benchmark::DoNotOptimize(t.Check);
    }
}

void OrderingsByNextPermutation(benchmark::State& State) {
    const TSizes z = SizesOf(State);
    std::vector<std::int64_t> v(z.N);
    for (auto _ : State) {
        TTally t;
        std::iota(v.begin(), v.end(), 1);
        do
            t.Visit(v);
        while (std::next_permutation(v.begin(), v.end()));
        if (t.Count != TenFactorial) Abort("not 10! orderings");
        benchmark::DoNotOptimize(t.Check);
    }
}

// ---- Every arrangement of 5 out of 10, 10 times --------------------------------

constexpr std::int64_t ArrangementsOf5In10 = 30240;

void ArrangementsThroughSelections(benchmark::State& State) {
    const TSizes z = SizesOf(State);
    for (auto _ : State) {
        TTally t;
        for (std::size_t rep = 0; rep < z.Repeats; ++rep)
            for (std::span<const std::int64_t> s :
                 quenvara::Selections(static_cast<std::uint16_t>(z.R),
                                      static_cast<std::uint16_t>(z.N), quenvara::skLexPermutations))
                t.Visit(s);
        if (t.Count != ArrangementsOf5In10 * static_cast<std::int64_t>(z.Repeats))
            Abort("wrong number of arrangements");
        benchmark::DoNotOptimize(t.Check);
    }
}

// What a programmer writes without a library: each subset by the hand loop,
// then its orderings by std::next_permutation (the same arrangements, though
// not in lexicographic order).
void ArrangementsBySubsetsAndNextPermutation(benchmark::State& State) {
    const TSizes z = SizesOf(State);
    const auto n = static_cast<std::int64_t>(z.N);
    const auto r = static_cast<std::int64_t>(z.R);
    std::vector<std::int64_t> c(z.R);
    std::vector<std::int64_t> p(z.R);
    for (auto _ : State) {
        TTally t;
        for (std::size_t rep = 0; rep < z.Repeats; ++rep) {
            std::iota(c.begin(), c.end(), 1);
            for (;;) {
                std::copy(c.begin(), c.end(), p.begin());
                do
                    t.Visit(p);
                while (std::next_permutation(p.begin(), p.end()));
                std::int64_t i = r - 1;
                while (i >= 0 && c[static_cast<std::size_t>(i)] == n - r + i + 1)
                    --i;
                if (i < 0) break;
                ++c[static_cast<std::size_t>(i)];
                for (auto j = static_cast<std::size_t>(i) + 1; j < z.R; ++j)
                    c[j] = c[j - 1] + 1;
            }
        }
        if (t.Count != ArrangementsOf5In10 * static_cast<std::int64_t>(z.Repeats))
            Abort("wrong number of arrangements");
        benchmark::DoNotOptimize(t.Check);
    }
}

// ---- The distinct orderings of a multiset -------------------------------------

// N distinct values, each R times: (N R)! / (R!)^N orderings, walked Repeats times.
std::vector<std::int64_t> Multiset(const TSizes& z) {
    std::vector<std::int64_t> values;
    for (std::size_t v = 1; v <= z.N; ++v)
        values.insert(values.end(), z.R, static_cast<std::int64_t>(v));
    return values;
}

void MultisetThroughSelections(benchmark::State& State) {
    const TSizes z = SizesOf(State);
    const std::vector<std::int64_t> values = Multiset(z);
    std::int64_t expected = 0;
    for (auto _ : State) {
        TTally t;
        for (std::size_t rep = 0; rep < z.Repeats; ++rep)
            for (std::span<const std::int64_t> s : quenvara::MultisetPermutations(values))
                t.Visit(s);
        if (expected == 0) expected = t.Count;
        if (t.Count != expected) Abort("a different number of orderings");
        benchmark::DoNotOptimize(t.Check);
    }
}

void MultisetByNextPermutation(benchmark::State& State) {
    const TSizes z = SizesOf(State);
    std::vector<std::int64_t> values = Multiset(z);
    for (auto _ : State) {
        TTally t;
        for (std::size_t rep = 0; rep < z.Repeats; ++rep) {
            do
                t.Visit(values);
            while (std::next_permutation(values.begin(), values.end()));
        }
        benchmark::DoNotOptimize(t.Check);
    }
}

} // namespace

int main(int argc, char** argv) {
    Register("Subsets", SubsetsThroughSelections, 12, 6, 20000);
    Register("Subsets/Reference", SubsetsByHand, 12, 6, 20000);
    Register("Orderings", OrderingsThroughSelections, 10, 10, 1);
    Register("Orderings/Reference", OrderingsByNextPermutation, 10, 10, 1);
    Register("Arrangements", ArrangementsThroughSelections, 10, 5, 10);
    Register("Arrangements/Reference", ArrangementsBySubsetsAndNextPermutation, 10, 5, 10);
    Register("Multiset", MultisetThroughSelections, 5, 2, 10);
    Register("Multiset/Reference", MultisetByNextPermutation, 5, 2, 10);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
