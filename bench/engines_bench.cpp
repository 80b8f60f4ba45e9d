// Benchmarks of the engines and of Question 2's road, each beside a plain
// reference written here: the same work done the straightforward way.
// Run by tools/bench.sh; names ending in "/Reference" are the references.
#include "BenchCommon.hpp"
#include "PrimeSets.hpp"
#include "ProgramEngines.hpp"
#include <quenvara/ComboSet.hpp>
#include <quenvara/IntPartition.hpp>
#include <quenvara/Primes.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

using quenvara::CountPrimeSets;
using quenvara::JoinParts;
using quenvara::ListPrimeSetKeys;
using quenvara::MaxListedSets;
using quenvara::Partitioner;
using quenvara::PrimeTable;
using quenvara::RecordPartitionInto;
using quenvara::Selector;
using quenvara::skColexCombinations;
using quenvara::skLexCombinations;
using quenvara::skLexMultisets;
using quenvara::skLexMultisetsAlt;
using quenvara::skLexPermutations;
using quenvara::skLexTuples;
using quenvara::skLexTuplesAlt;
using quenvara::skRevColexCombinations;
using quenvara::skRevLexCombinations;
using quenvara::skRevLexMultisets;
using quenvara::skRevLexPermutations;
using quenvara::skRevLexTuples;
using quenvara::TComboSet;
using quenvara::TIntPartition;
using quenvara::TPartitionEntry;
using quenvara::TPartitionTable;
using quenvara::TPrimes;
using quenvara::TPrimeSetTally;
using quenvara::TPuzzleEngines;
using quenvara::TSetKeys;

// Every allocation of the process is counted, so that a benchmark can prove
// that a loop allocates nothing.
namespace {
std::size_t Allocations = 0;
} // namespace

// The replacements pair malloc with free, which GCC cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++Allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using bench::Abort;
using bench::FastestRun;

// ---------------------------------------------------------------------------
// Question 2's road.

// What a run of Question 2 answers: the totals and, per partition (sizes
// ascending, "1,2,2,2,2"), the number of distinct sets.
struct TRoadAnswer {
    std::int32_t Unique = 0;
    std::int32_t Duplicates = 0;
    std::vector<std::pair<std::string, std::int32_t>> PerPartition;
    bool operator==(const TRoadAnswer&) const = default;
};

// The road through the engines, as the window's Question 2 button runs it.
TRoadAnswer EngineRoad(TPartitionTable& Table, TSetKeys& Keys) {
    Table = RecordPartitionsOfNine(*Partitioner);
    Keys.clear();
    const TPrimeSetTally tally = CountPrimeSets(*Selector, *PrimeTable, Table, Keys);
    TRoadAnswer answer{tally.Unique, tally.Duplicates, {}};
    for (std::size_t j = 1; j < Table.size(); ++j)
        answer.PerPartition.emplace_back(JoinParts(Table[j]), Table[j][0]);
    return answer;
}

namespace plain {

// The branching binary search of PrimeList[1..PrimeCount].
bool InTable(const TPrimes& Primes, std::int64_t n) {
    std::int32_t lo = 1;
    std::int32_t hi = Primes.PrimeCount;
    while (lo <= hi) {
        const std::int32_t mid = (lo + hi) / 2;
        const std::int64_t p = Primes.PrimeList[static_cast<std::size_t>(mid)];
        if (p == n) return true;
        if (p < n)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return false;
}

// Table lookup up to the top, 64-bit trial division by the table's primes
// above it. The road's numbers have at most nine digits, far below the
// square of the top, so the table always suffices.
bool IsPrime(const TPrimes& Primes, std::int64_t n) {
    if (n <= Primes.PrimeList[static_cast<std::size_t>(Primes.PrimeCount)])
        return InTable(Primes, n);
    const auto s = static_cast<std::int64_t>(std::sqrt(static_cast<long double>(n)));
    for (std::int32_t i = 1; i <= Primes.PrimeCount; ++i) {
        const std::int64_t p = Primes.PrimeList[static_cast<std::size_t>(i)];
        if (n % p == 0) return false;
        if (p > s) return true;
    }
    Abort("a number beyond the plain road's reach");
}

// Partitions of Rest into parts of at most Max, largest parts first, in
// reverse lexicographic order; Visit(parts, count) for each.
template <class TVisit>
void Partitions(std::int32_t Rest, std::int32_t Max, std::int32_t* Parts, std::int32_t Count,
                TVisit& Visit) {
    if (Rest == 0) {
        Visit(Parts, Count);
        return;
    }
    for (std::int32_t first = std::min(Rest, Max); first >= 1; --first) {
        Parts[Count] = first;
        Partitions(Rest - first, first, Parts, Count + 1, Visit);
    }
}

// The same road written plainly: its own partitions of 9, the orderings of
// std::next_permutation, the plain primality test, keys of std::to_string in a
// std::set<std::string>.
TRoadAnswer Road(const TPrimes& Primes) {
    std::vector<std::vector<std::int32_t>> shapes;
    std::array<std::int32_t, 9> parts{};
    auto record = [&shapes](const std::int32_t* p, std::int32_t count) {
        shapes.emplace_back(std::make_reverse_iterator(p + count), std::make_reverse_iterator(p));
    };
    Partitions(9, 9, parts.data(), 0, record);

    std::vector<std::int32_t> counts(shapes.size(), 0);
    std::set<std::string> keys;
    TRoadAnswer answer;
    std::array<std::int64_t, 9> digits{1, 2, 3, 4, 5, 6, 7, 8, 9};
    do {
        const std::int64_t last = digits[8];
        if (last != 1 && last != 3 && last != 7 && last != 9) continue;
        for (std::size_t j = 0; j < shapes.size(); ++j) {
            std::array<std::int64_t, 9> numbers{};
            std::size_t found = 0;
            std::size_t pos = 0;
            bool all = true;
            for (std::int32_t size : shapes[j]) {
                std::int64_t value = 0;
                for (std::int32_t d = 0; d < size; ++d)
                    value = value * 10 + digits[pos++];
                if (!IsPrime(Primes, value)) {
                    all = false;
                    break;
                }
                numbers[found++] = value;
            }
            if (!all) continue;
            for (std::size_t a = 0; a + 1 < found; ++a)
                for (std::size_t b = a + 1; b < found; ++b)
                    if (numbers[b] < numbers[a]) std::swap(numbers[a], numbers[b]);
            std::string key;
            for (std::size_t i = 0; i < found; ++i) {
                if (i > 0) key += ',';
                key += std::to_string(numbers[i]);
            }
            if (keys.insert(key).second) {
                ++answer.Unique;
                ++counts[j];
            } else {
                ++answer.Duplicates;
            }
        }
    } while (std::next_permutation(digits.begin(), digits.end()));

    for (std::size_t j = 0; j < shapes.size(); ++j) {
        std::string text;
        for (std::size_t i = 0; i < shapes[j].size(); ++i) {
            if (i > 0) text += ',';
            text += std::to_string(shapes[j][i]);
        }
        answer.PerPartition.emplace_back(text, counts[j]);
    }
    return answer;
}

} // namespace plain

// Each road's answer, computed once, so that each benchmark can hold the
// other's answer against its own.
const TRoadAnswer& EngineAnswer() {
    static const TRoadAnswer answer = [] {
        quenvara::StartEngines();
        TPartitionTable table;
        TSetKeys keys;
        return EngineRoad(table, keys);
    }();
    return answer;
}

const TRoadAnswer& PlainAnswer() {
    static const TRoadAnswer answer = [] {
        quenvara::StartEngines();
        return plain::Road(*PrimeTable);
    }();
    return answer;
}

void SetRoadCounters(benchmark::State& State, const TRoadAnswer& Answer) {
    // A label, not counters: the CSV output needs the same counters in every
    // benchmark. No commas, which would split its columns.
    State.SetLabel(std::to_string(Answer.Unique) + " unique " + std::to_string(Answer.Duplicates) +
                   " duplicates");
}

void BM_Question2Road(benchmark::State& State) {
    const TRoadAnswer& expected = PlainAnswer();
    TPartitionTable table;
    TSetKeys keys;
    TRoadAnswer answer;
    for (auto _ : State) {
        answer = EngineRoad(table, keys);
        if (!(answer == expected)) Abort("the engines' road and the plain road disagree");
    }
    SetRoadCounters(State, answer);
}
BENCHMARK(BM_Question2Road)
    ->Name("Question2Road")
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMillisecond);

void BM_Question2RoadReference(benchmark::State& State) {
    const TRoadAnswer& expected = EngineAnswer();
    TRoadAnswer answer;
    for (auto _ : State) {
        answer = plain::Road(*PrimeTable);
        if (!(answer == expected)) Abort("the plain road and the engines' road disagree");
    }
    SetRoadCounters(State, answer);
}
BENCHMARK(BM_Question2RoadReference)
    ->Name("Question2Road/Reference")
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The detail listing of every partition with fewer than 100 sets: those run
// through all the orderings. Registered in main, once the counts are known.

void BM_Listing(benchmark::State& State, TPartitionEntry Entry, std::int32_t Sets) {
    const TPuzzleEngines engines = quenvara::ProgramEngines();
    for (auto _ : State) {
        const std::vector<std::string> lines = ListPrimeSetKeys(engines, Entry);
        if (static_cast<std::int32_t>(lines.size()) != Sets)
            Abort("a listing that does not hold all its partition's sets");
    }
    State.SetLabel(std::to_string(Sets) + " sets");
}

void RegisterListings() {
    quenvara::StartEngines();
    TPartitionTable table;
    TSetKeys keys;
    EngineRoad(table, keys);
    for (std::size_t j = 1; j < table.size(); ++j) {
        if (table[j][0] >= MaxListedSets) continue;
        // "Listing/1+2+2+2+2": no commas, which would split the CSV output.
        std::string name = "Listing/" + JoinParts(table[j]);
        std::replace(name.begin(), name.end(), ',', '+');
        benchmark::RegisterBenchmark(name.c_str(), BM_Listing, table[j], table[j][0])
            ->Unit(benchmark::kMillisecond);
    }
}

// ---------------------------------------------------------------------------
// The prime table, beside a plain sieve of Eratosthenes over the same range.

void BM_PrimeTable(benchmark::State& State) {
    for (auto _ : State) {
        TPrimes table;
        benchmark::DoNotOptimize(table.PrimeList.data());
    }
}
BENCHMARK(BM_PrimeTable)
    ->Name("PrimeTable")
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMillisecond);

void BM_PrimeTableReference(benchmark::State& State) {
    quenvara::StartEngines();
    constexpr std::int64_t top = 1000003;
    for (auto _ : State) {
        std::vector<bool> composite(top + 1, false);
        std::vector<std::int64_t> list{-1};
        for (std::int64_t i = 2; i <= top; ++i) {
            if (composite[static_cast<std::size_t>(i)]) continue;
            list.push_back(i);
            for (std::int64_t j = i * i; j <= top; j += i)
                composite[static_cast<std::size_t>(j)] = true;
        }
        if (list != PrimeTable->PrimeList) Abort("the sieve and the prime table disagree");
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_PrimeTableReference)
    ->Name("PrimeTable/Reference")
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The selection engine.

constexpr std::int64_t NineFactorial = 362880;

// All 9! orderings of 1..9 through Advance; nothing may be allocated while
// stepping.
void BM_Orderings(benchmark::State& State) {
    TComboSet s;
    for (auto _ : State) {
        s.Configure(9, 9, skLexPermutations);
        const std::size_t before = Allocations;
        std::int64_t count = 0;
        std::int64_t check = 0;
        while (s.Advance()) {
            ++count;
            check += s.Chosen[1] * s.Chosen[9];
        }
        if (Allocations != before) Abort("Advance allocated while stepping");
        if (count != NineFactorial) Abort("not 9! orderings");
        benchmark::DoNotOptimize(check);
    }
    State.SetItemsProcessed(State.iterations() * NineFactorial);
}
BENCHMARK(BM_Orderings)
    ->Name("Orderings")
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMillisecond);

void BM_OrderingsReference(benchmark::State& State) {
    for (auto _ : State) {
        std::array<std::int64_t, 9> digits{1, 2, 3, 4, 5, 6, 7, 8, 9};
        std::int64_t count = 0;
        std::int64_t check = 0;
        do {
            ++count;
            check += digits[0] * digits[8];
        } while (std::next_permutation(digits.begin(), digits.end()));
        if (count != NineFactorial) Abort("not 9! orderings");
        benchmark::DoNotOptimize(check);
    }
    State.SetItemsProcessed(State.iterations() * NineFactorial);
}
BENCHMARK(BM_OrderingsReference)
    ->Name("Orderings/Reference")
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMillisecond);

// Every other kind for a mid-size N and R: some 10^5 to 10^6 selections each.
void BM_SelectionKind(benchmark::State& State) {
    const auto kind = static_cast<std::uint8_t>(State.range(0));
    const auto n = static_cast<std::uint16_t>(State.range(1));
    const auto r = static_cast<std::uint16_t>(State.range(2));
    TComboSet s;
    std::int64_t count = 0;
    for (auto _ : State) {
        s.Configure(r, n, kind);
        const std::size_t before = Allocations;
        count = 0;
        std::int64_t check = 0;
        while (s.Advance()) {
            ++count;
            check += s.Chosen[r];
        }
        if (Allocations != before) Abort("Advance allocated while stepping");
        if (count != s.Total) Abort("not Total selections");
        benchmark::DoNotOptimize(check);
    }
    State.SetItemsProcessed(State.iterations() * count);
}
BENCHMARK(BM_SelectionKind)
    ->Name("SelectionKind")
    ->ArgNames({"kind", "N", "R"})
    ->Args({skLexCombinations, 24, 8})
    ->Args({skLexPermutations, 12, 6})
    ->Args({skRevLexCombinations, 24, 8})
    ->Args({skRevLexPermutations, 12, 6})
    ->Args({skColexCombinations, 24, 8})
    ->Args({skRevColexCombinations, 24, 8})
    ->Args({skLexTuples, 7, 7})
    ->Args({skLexTuplesAlt, 7, 7})
    ->Args({skRevLexTuples, 7, 7})
    ->Args({skLexMultisets, 14, 8})
    ->Args({skLexMultisetsAlt, 14, 8})
    ->Args({skRevLexMultisets, 14, 8})
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The partition generator, beside the plain recursive generator above.

struct TPartitionSums {
    std::int64_t Count = 0;
    std::int64_t Parts = 0;
    bool operator==(const TPartitionSums&) const = default;
};

TPartitionSums RecursiveSums(std::int32_t n) {
    TPartitionSums sums;
    std::vector<std::int32_t> parts(static_cast<std::size_t>(n));
    auto visit = [&sums](const std::int32_t* p, std::int32_t count) {
        ++sums.Count;
        sums.Parts += count + p[0];
    };
    plain::Partitions(n, n, parts.data(), 0, visit);
    return sums;
}

void BM_Partitions(benchmark::State& State) {
    const auto n = static_cast<std::int32_t>(State.range(0));
    const TPartitionSums expected = RecursiveSums(n);
    TIntPartition generator;
    for (auto _ : State) {
        TPartitionSums sums;
        generator.Generate(n, 0, [&] {
            ++sums.Count;
            sums.Parts += generator.PartCount + generator.Parts[0];
            return true;
        });
        if (!(sums == expected)) Abort("the generator and the recursive generator disagree");
    }
    State.SetItemsProcessed(State.iterations() * expected.Count);
}
BENCHMARK(BM_Partitions)
    ->Name("Partitions")
    ->ArgName("n")
    ->DenseRange(40, 80, 10)
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMillisecond);

void BM_PartitionsReference(benchmark::State& State) {
    const auto n = static_cast<std::int32_t>(State.range(0));
    TPartitionSums sums;
    for (auto _ : State) {
        sums = RecursiveSums(n);
        benchmark::DoNotOptimize(sums);
    }
    State.SetItemsProcessed(State.iterations() * sums.Count);
}
BENCHMARK(BM_PartitionsReference)
    ->Name("Partitions/Reference")
    ->ArgName("n")
    ->DenseRange(40, 80, 10)
    ->ComputeStatistics("min", FastestRun)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterListings();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    quenvara::StopEngines();
    return 0;
}
