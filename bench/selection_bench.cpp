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
// Keep hands the figure on by a copy, so that the tally's own address never
// escapes: otherwise a compiler that cannot tell where a range's row lives
// keeps the tally in memory on that side only, and adds a load and a store
// to each step that the other side does not pay.
struct TTally {
    std::int64_t Count = 0;
    std::int64_t Check = 0;
    void Visit(std::span<const std::int64_t> s) {
        ++Count;
        Check += s.front() * s.back();
    }
    void Keep() const {
        std::int64_t check = Check;
        benchmark::DoNotOptimize(check);
    }
};

// The selections of a kind through the range, Repeats times; Expected is the
// number of one walk. The kind is a constant at the call, as a program names
// the kind it walks.
template <int Kind> void ThroughSelections(benchmark::State& State, std::int64_t Expected) {
    const TSizes z = SizesOf(State);
    for (auto _ : State) {
        TTally t;
        for (std::size_t rep = 0; rep < z.Repeats; ++rep)
            for (std::span<const std::int64_t> s : quenvara::Selections(
                     static_cast<std::uint16_t>(z.R), static_cast<std::uint16_t>(z.N), Kind))
                t.Visit(s);
        if (t.Count != Expected * static_cast<std::int64_t>(z.Repeats))
            Abort("a wrong number of selections");
        t.Keep();
    }
}

// The loop everyone writes for the subsets of c.size() values out of 1..n:
// raise the last position that can still rise, and pack the positions after
// it.
template <typename Visit>
void EachSubsetByHand(std::vector<std::int64_t>& c, std::int64_t n, Visit Use) {
    const auto r = static_cast<std::int64_t>(c.size());
    std::iota(c.begin(), c.end(), 1);
    for (;;) {
        Use(c);
        std::int64_t i = r - 1;
        while (i >= 0 && c[static_cast<std::size_t>(i)] == n - r + i + 1)
            --i;
        if (i < 0) return;
        ++c[static_cast<std::size_t>(i)];
        for (auto j = static_cast<std::size_t>(i) + 1; j < c.size(); ++j)
            c[j] = c[j - 1] + 1;
    }
}

// ---- Every 6-subset of 12, 20,000 times -------------------------------------

constexpr std::int64_t SubsetsOf6In12 = 924;

void SubsetsThroughSelections(benchmark::State& State) {
    ThroughSelections<quenvara::skLexCombinations>(State, SubsetsOf6In12);
}

void SubsetsByHand(benchmark::State& State) {
    const TSizes z = SizesOf(State);
    std::vector<std::int64_t> c(z.R);
    for (auto _ : State) {
        TTally t;
        for (std::size_t rep = 0; rep < z.Repeats; ++rep)
            EachSubsetByHand(c, static_cast<std::int64_t>(z.N),
                             [&](std::span<const std::int64_t> s) { t.Visit(s); });
        if (t.Count != SubsetsOf6In12 * static_cast<std::int64_t>(z.Repeats))
            Abort("a wrong number of subsets");
        t.Keep();
    }
}

// ---- Every ordering of 10 -----------------------------------------------------

constexpr std::int64_t TenFactorial = 3628800;

void OrderingsThroughSelections(benchmark::State& State) {
    ThroughSelections<quenvara::skLexPermutations>(State, TenFactorial);
}

// Every distinct ordering of the values, which start sorted, by
// std::next_permutation, Repeats times.
void ByNextPermutation(benchmark::State& State, std::vector<std::int64_t> Values,
                       std::int64_t Expected) {
    const TSizes z = SizesOf(State);
    for (auto _ : State) {
        TTally t;
        for (std::size_t rep = 0; rep < z.Repeats; ++rep) {
            do
                t.Visit(Values);
            while (std::next_permutation(Values.begin(), Values.end()));
        }
        if (t.Count != Expected * static_cast<std::int64_t>(z.Repeats))
            Abort("a wrong number of orderings");
        t.Keep();
    }
}

void OrderingsByNextPermutation(benchmark::State& State) {
    std::vector<std::int64_t> values(SizesOf(State).N);
    std::iota(values.begin(), values.end(), 1);
    ByNextPermutation(State, values, TenFactorial);
}

// ---- Every arrangement of 5 out of 10, 10 times --------------------------------

constexpr std::int64_t ArrangementsOf5In10 = 30240;

void ArrangementsThroughSelections(benchmark::State& State) {
    ThroughSelections<quenvara::skLexPermutations>(State, ArrangementsOf5In10);
}

// What a programmer writes without a library: each subset by the hand loop,
// then its orderings by std::next_permutation (the same arrangements, though
// not in lexicographic order).
void ArrangementsBySubsetsAndNextPermutation(benchmark::State& State) {
    const TSizes z = SizesOf(State);
    std::vector<std::int64_t> c(z.R);
    std::vector<std::int64_t> p(z.R);
    for (auto _ : State) {
        TTally t;
        for (std::size_t rep = 0; rep < z.Repeats; ++rep)
            EachSubsetByHand(c, static_cast<std::int64_t>(z.N),
                             [&](std::span<const std::int64_t> s) {
                                 std::copy(s.begin(), s.end(), p.begin());
                                 do
                                     t.Visit(p);
                                 while (std::next_permutation(p.begin(), p.end()));
                             });
        if (t.Count != ArrangementsOf5In10 * static_cast<std::int64_t>(z.Repeats))
            Abort("a wrong number of arrangements");
        t.Keep();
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

// 10! / 2^5 orderings of 1 1 2 2 3 3 4 4 5 5.
constexpr std::int64_t OrderingsOfFivePairs = 113400;

void MultisetThroughSelections(benchmark::State& State) {
    const TSizes z = SizesOf(State);
    const std::vector<std::int64_t> values = Multiset(z);
    for (auto _ : State) {
        TTally t;
        for (std::size_t rep = 0; rep < z.Repeats; ++rep)
            for (std::span<const std::int64_t> s : quenvara::MultisetPermutations(values))
                t.Visit(s);
        if (t.Count != OrderingsOfFivePairs * static_cast<std::int64_t>(z.Repeats))
            Abort("a wrong number of orderings");
        t.Keep();
    }
}

void MultisetByNextPermutation(benchmark::State& State) {
    ByNextPermutation(State, Multiset(SizesOf(State)), OrderingsOfFivePairs);
}

// ---- Every kind through the range ---------------------------------------------

// One walk of a kind for a mid-size N and R, some 10^5 to 10^6 selections,
// reported per selection, with the kind read at run time: every kind, so that
// a change for the timed ones shows what it costs the others, and what a
// kind unknown at the call costs.
struct TKindSize {
    std::int64_t Kind, N, R;
};
constexpr std::array<TKindSize, 10> EveryKind{{{quenvara::skLexCombinations, 24, 8},
                                               {quenvara::skLexPermutations, 12, 6},
                                               {quenvara::skRevLexCombinations, 24, 8},
                                               {quenvara::skRevLexPermutations, 12, 6},
                                               {quenvara::skColexCombinations, 24, 8},
                                               {quenvara::skRevColexCombinations, 24, 8},
                                               {quenvara::skLexTuples, 7, 7},
                                               {quenvara::skRevLexTuples, 7, 7},
                                               {quenvara::skLexMultisets, 14, 8},
                                               {quenvara::skRevLexMultisets, 14, 8}}};

void EachKind(benchmark::State& State) {
    const auto kind = static_cast<int>(State.range(0));
    const auto n = static_cast<std::uint16_t>(State.range(1));
    const auto r = static_cast<std::uint16_t>(State.range(2));
    const auto expected = static_cast<std::int64_t>(quenvara::SelectionCount(r, n, kind));
    for (auto _ : State) {
        TTally t;
        for (std::span<const std::int64_t> s : quenvara::Selections(r, n, kind))
            t.Visit(s);
        if (t.Count != expected) Abort("a wrong number of selections");
        t.Keep();
    }
    State.SetItemsProcessed(State.iterations() * expected);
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
    auto* kinds = benchmark::RegisterBenchmark("Kind", EachKind)->ArgNames({"kind", "N", "R"});
    for (const auto& [kind, n, r] : EveryKind)
        kinds->Args({kind, n, r});
    kinds->ComputeStatistics("min", FastestRun)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
