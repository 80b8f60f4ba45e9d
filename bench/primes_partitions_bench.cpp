// Benchmarks of the prime and partition engines' interfaces beyond the
// classes, each beside the reference a programmer compares it with: a
// recursive generator for the partition ranges, primesieve on one thread for
// CountPrimes (when libprimesieve-dev is installed; otherwise those
// references are skipped with a message), and a plain 12-base Miller-Rabin
// test (the tests' oracle) for IsPrime. The "Before/" benchmarks are the ways
// the same work was done before these interfaces: a loop over Partitions(N,
// k), TPrimes::IsPrime near 2^63, and primes by stepping NextPrime.
// Run by tools/bench.sh; names ending in "/Reference" are the references.
#include "BenchCommon.hpp"
#include "Oracles.hpp"
#include <quenvara/IntPartition.hpp>
#include <quenvara/Primes.hpp>

#include <benchmark/benchmark.h>

#if QUENVARA_HAVE_PRIMESIEVE
#include <primesieve.hpp>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <span>
#include <vector>

namespace {

using bench::Abort;
using bench::FastestRun;

// What each walk computes from the partitions it visits, so that the work
// cannot be optimised away and two walks can be compared.
struct TSums {
    std::int64_t Count = 0;
    std::int64_t Parts = 0;
    bool operator==(const TSums&) const = default;
};

// The reference: partitions of Rest into at most Slots parts of at most
// MaxPart, largest parts first (reverse lexicographic order), pruned so that
// every call leads to a partition: the first part is at least
// ceil(Rest / Slots).
template <class TVisit>
void Recursive(std::int32_t Rest, std::int32_t MaxPart, std::int32_t Slots, std::int32_t* Parts,
               std::int32_t Count, TVisit& Visit) {
    if (Rest == 0) {
        Visit(Parts, Count);
        return;
    }
    const std::int32_t lowest = (Rest + Slots - 1) / Slots;
    for (std::int32_t first = std::min(Rest, MaxPart); first >= lowest; --first) {
        Parts[Count] = first;
        Recursive(Rest - first, first, Slots - 1, Parts, Count + 1, Visit);
    }
}

TSums RecursiveSums(std::int32_t N, std::int32_t K) {
    TSums sums;
    std::vector<std::int32_t> parts(static_cast<std::size_t>(N));
    auto visit = [&sums](const std::int32_t* p, std::int32_t count) {
        ++sums.Count;
        sums.Parts += count + p[0];
    };
    Recursive(N, N, K, parts.data(), 0, visit);
    return sums;
}

template <class TRange> TSums RangeSums(TRange&& Range) {
    TSums sums;
    for (std::span<const std::int32_t> p : Range) {
        ++sums.Count;
        sums.Parts += static_cast<std::int64_t>(p.size()) + p[0];
    }
    return sums;
}

// Arguments: N, K (K = 0: every partition, through Partitions(N)).
void BM_PartitionRange(benchmark::State& State) {
    const auto n = static_cast<std::int32_t>(State.range(0));
    const auto k = static_cast<std::int32_t>(State.range(1));
    const TSums expected = RecursiveSums(n, k == 0 ? n : k);
    for (auto _ : State) {
        const TSums sums = k == 0 ? RangeSums(quenvara::Partitions(n))
                                  : RangeSums(quenvara::PartitionsAtMost(n, k));
        if (!(sums == expected)) Abort("the range and the recursive generator disagree");
    }
    State.SetItemsProcessed(State.iterations() * expected.Count);
}
BENCHMARK(BM_PartitionRange)
    ->Name("PartitionRange")
    ->ArgNames({"n", "k"})
    ->Args({90, 5})
    ->Args({60, 0})
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMillisecond);

void BM_PartitionRangeReference(benchmark::State& State) {
    const auto n = static_cast<std::int32_t>(State.range(0));
    const auto k = static_cast<std::int32_t>(State.range(1));
    TSums sums;
    for (auto _ : State) {
        sums = RecursiveSums(n, k == 0 ? n : k);
        benchmark::DoNotOptimize(sums);
    }
    State.SetItemsProcessed(State.iterations() * sums.Count);
}
BENCHMARK(BM_PartitionRangeReference)
    ->Name("PartitionRange/Reference")
    ->ArgNames({"n", "k"})
    ->Args({90, 5})
    ->Args({60, 0})
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMillisecond);

// Before: the partitions of 90 into at most 5 parts by a loop over
// Partitions(90, k), each of which forms every partition of 90.
void BM_AtMostByExactly(benchmark::State& State) {
    const TSums expected = RecursiveSums(90, 5);
    for (auto _ : State) {
        TSums sums;
        for (std::int32_t k = 1; k <= 5; ++k) {
            const TSums part = RangeSums(quenvara::Partitions(90, k));
            sums.Count += part.Count;
            sums.Parts += part.Parts;
        }
        if (sums.Count != expected.Count) Abort("the loop over Partitions(90, k) miscounted");
    }
}
BENCHMARK(BM_AtMostByExactly)
    ->Name("Before/PartitionsAtMost/n:90/k:5")
    ->Iterations(1)
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMillisecond);

// --- Primes -------------------------------------------------------------------

// Arguments: Low / 10^6 and the length / 10^6 of the counted range.
void BM_CountPrimes(benchmark::State& State) {
    const auto low = static_cast<std::uint64_t>(State.range(0)) * 1000000;
    const auto high = low + static_cast<std::uint64_t>(State.range(1)) * 1000000;
    std::uint64_t count = 0;
    for (auto _ : State) {
        count = quenvara::CountPrimes(low, high);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_CountPrimes)
    ->Name("CountPrimes")
    ->ArgNames({"low_1e6", "length_1e6"})
    ->Args({0, 1000})
    ->Args({1000000, 1000})
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMillisecond);

void BM_CountPrimesReference(benchmark::State& State) {
#if QUENVARA_HAVE_PRIMESIEVE
    const auto low = static_cast<std::uint64_t>(State.range(0)) * 1000000;
    const auto high = low + static_cast<std::uint64_t>(State.range(1)) * 1000000;
    primesieve::set_num_threads(1);
    std::uint64_t count = 0;
    for (auto _ : State) {
        count = primesieve::count_primes(low, high - 1); // primesieve's ends are inclusive
        benchmark::DoNotOptimize(count);
    }
    if (count != quenvara::CountPrimes(low, high)) Abort("CountPrimes and primesieve disagree");
#else
    State.SkipWithError(
        "primesieve is not installed (Debian: libprimesieve-dev); reference skipped");
    for (auto _ : State) {
    }
#endif
}
BENCHMARK(BM_CountPrimesReference)
    ->Name("CountPrimes/Reference")
    ->ArgNames({"low_1e6", "length_1e6"})
    ->Args({0, 1000})
    ->Args({1000000, 1000})
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMillisecond);

// The primes below 10^8 walked through the Primes range.
void BM_PrimesRange(benchmark::State& State) {
    std::uint64_t sum = 0;
    for (auto _ : State) {
        sum = 0;
        for (const std::uint64_t p : quenvara::Primes(0, 100000000))
            sum += p;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PrimesRange)
    ->Name("Primes/below:1e8")
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMillisecond);

// Before: the same primes by stepping TPrimes::NextPrime.
void BM_NextPrimeLoop(benchmark::State& State) {
    const quenvara::TPrimes table;
    std::uint64_t sum = 0;
    for (auto _ : State) {
        sum = 0;
        for (std::int64_t p = 2; p < 100000000; p = table.NextPrime(p))
            sum += static_cast<std::uint64_t>(p);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_NextPrimeLoop)
    ->Name("Before/Primes/below:1e8")
    ->Iterations(1)
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMillisecond);

// 10^5 random odd 64-bit numbers (argument 0), or 10^3 primes just below
// 2^64, the slowest case (argument 1).
std::vector<std::uint64_t> Numbers(std::int64_t Which) {
    std::vector<std::uint64_t> numbers;
    if (Which == 0) {
        std::mt19937_64 random(12345);
        numbers.resize(100000);
        for (std::uint64_t& n : numbers)
            n = random() | 1;
    } else {
        for (std::uint64_t n = 0 - std::uint64_t{1}; numbers.size() < 1000; n -= 2)
            if (oracle::IsPrimeUnsigned(n)) numbers.push_back(n);
    }
    return numbers;
}

void BM_IsPrime(benchmark::State& State) {
    const std::vector<std::uint64_t> numbers = Numbers(State.range(0));
    for (auto _ : State) {
        std::size_t primes = 0;
        for (const std::uint64_t n : numbers)
            primes += quenvara::IsPrime(n) ? 1 : 0;
        benchmark::DoNotOptimize(primes);
    }
    State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(numbers.size()));
}
BENCHMARK(BM_IsPrime)
    ->Name("IsPrime")
    ->ArgName("primes_below_2to64")
    ->Arg(0)
    ->Arg(1)
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMillisecond);

void BM_IsPrimeReference(benchmark::State& State) {
    const std::vector<std::uint64_t> numbers = Numbers(State.range(0));
    for (auto _ : State) {
        std::size_t primes = 0;
        for (const std::uint64_t n : numbers)
            primes += oracle::IsPrimeUnsigned(n) ? 1 : 0;
        benchmark::DoNotOptimize(primes);
    }
    State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(numbers.size()));
}
BENCHMARK(BM_IsPrimeReference)
    ->Name("IsPrime/Reference")
    ->ArgName("primes_below_2to64")
    ->Arg(0)
    ->Arg(1)
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMillisecond);

// Before: TPrimes::IsPrime of the largest prime below 2^63, by trial division.
void BM_TableIsPrimeNear2To63(benchmark::State& State) {
    const quenvara::TPrimes table;
    for (auto _ : State) {
        const bool prime = table.IsPrime(9223372036854775783);
        if (!prime) Abort("9223372036854775783 is prime");
    }
}
BENCHMARK(BM_TableIsPrimeNear2To63)
    ->Name("Before/IsPrime/n:9223372036854775783")
    ->Iterations(1)
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMillisecond);

void BM_IsPrimeNear2To63(benchmark::State& State) {
    for (auto _ : State) {
        const bool prime = quenvara::IsPrime(std::uint64_t{9223372036854775783u});
        if (!prime) Abort("9223372036854775783 is prime");
    }
}
BENCHMARK(BM_IsPrimeNear2To63)
    ->Name("IsPrime/n:9223372036854775783")
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
