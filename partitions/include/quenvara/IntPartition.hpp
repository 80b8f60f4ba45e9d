// TIntPartition: generates the partitions of a positive integer, all of them
// or those with exactly k parts, reporting each to a callback as it is formed,
// and counts p(n) and p(n, k) without enumerating.
//
// Example, the reports of Generate(6, 0, ...) in order:
//   6; 5 1; 4 2; 4 1 1; 3 3; 3 2 1; 3 1 1 1; 2 2 2; 2 2 1 1; 2 1 1 1 1; 1 1 1 1 1 1
// Or, in C++20, walk a range with an engine of its own:
//   for (std::span<const std::int32_t> p : quenvara::Partitions(6, 2))
//       ... p is 5 1, then 4 2, then 3 3
#pragma once

#include <cstdint>
#include <functional>
#include <vector>
#if __cplusplus >= 202002L
#include <cstddef>
#include <iterator>
#include <memory>
#include <ranges>
#include <span>
#endif

namespace quenvara {

// Called once per reported partition; true continues, false stops. The
// callback reads Parts, PartCount and PartitionCount of the engine. An empty
// function is "unassigned".
using TPartitionEvent = std::function<bool()>;

// Work table of CountExactly: rows of 64-bit counts.
using NTableArray = std::vector<std::vector<std::int64_t>>;

// Count returned when p(n) or p(n, k) does not fit in a signed 64-bit integer.
inline constexpr std::int64_t PartitionCountTooLarge = INT64_MAX;

class TIntPartition {
  public:
    std::vector<std::int32_t> Work;  // working partition, non-increasing, Work[0..LastIndex]
    std::int32_t Target = 0;         // n
    bool AllSizes = false;           // true when every partition is reported (k = 0)
    std::int32_t LastIndex = 0;      // index of the last part of Work
    std::int32_t LastBig = 0;        // index of the last part of Work greater than 1
    TPartitionEvent OnPartition;     // may be unassigned
    std::vector<std::int32_t> Parts; // the partition being reported, Parts[0..PartCount-1]
    std::int32_t PartCount = 0;      // on entry k; while reporting, the parts of Parts
    std::int64_t PartitionCount = 0; // reports so far (or the last count computed)

    // Reports the partitions of n (k = 0: all; k >= 1: those with exactly k
    // parts) in reverse lexicographic order of their non-increasing parts,
    // each the moment it is formed. A false answer stops the enumeration,
    // except at the first report ([n] itself), whose answer is ignored.
    // n <= 0 or k < 0: nothing is reported, PartitionCount and PartCount are
    // 0 and Parts is empty. k > n: nothing is reported, PartitionCount is 0,
    // Parts is empty and PartCount keeps k; returns at once.
    // After a run with reports, Parts and PartCount describe the last one.
    // Every partition of n is formed even when only size k is reported.
    // Re-entry: a call made from inside the callback of a running
    // enumeration on the same instance is refused; it returns at once,
    // reports nothing and changes no field, and the outer run goes on
    // unharmed. The counts (CountPartitions, CountAll, CountExactly) may be
    // called from the callback; PartitionCount is the number of reports
    // again at the next report and after the run. The callback must not
    // assign the fields itself.
    // Cost: O(1) amortised per partition formed, plus a copy per report;
    // memory 2n 32-bit slots (Work and Parts).
    void Generate(std::int32_t n, std::int32_t k, TPartitionEvent Callback);

    // p(n) when k = 0, else p(n, k) (0 for negative k); also stored in
    // PartitionCount.
    std::int64_t CountPartitions(std::int32_t n, std::int32_t k);
    // p(n), by Euler's pentagonal recurrence. p(0) = 1; n < 0 gives 0;
    // PartitionCountTooLarge beyond 64 bits (n above 405, answered without
    // any work). Cost: O(n^1.5), at most about 15,000 steps.
    std::int64_t CountAll(std::int32_t n);
    // p(n, k), the partitions of n into exactly k parts. p(0, 0) = 1; negative
    // arguments and k > n give 0; PartitionCountTooLarge beyond 64 bits.
    // Closed forms for k <= 3, p(n - k) for n < 2k, and otherwise the
    // recurrence p(n, k) = p(n - 1, k - 1) + p(n - k, k) over rows 0..n in a
    // ring of k + 1 rows (NTableArray), stopping once the count leaves 64
    // bits. Cost: O(n k) steps; for any arguments, memory stays below about
    // 1.3 MB and time below about 5e7 steps (the worst is k = 4 with n beyond
    // 10^7, where the count leaves 64 bits).
    std::int64_t CountExactly(std::int32_t n, std::int32_t k);

  private:
    // Generate's steps: the working array for n and k (false when there is
    // nothing to enumerate), and the run of reports.
    bool PrepareWork(std::int32_t n, std::int32_t k);
    void Enumerate(std::int32_t Wanted);
    bool Running = false; // inside Generate, so a call from the callback is refused

    // The same enumeration one report at a time, for the Partitions range:
    // BeginSteps(n, k) prepares the working state as Generate does (without
    // a callback), and each NextStep forms the next partition that Generate
    // would report, in Work[0..LastIndex], counting it in PartitionCount;
    // false once there is none. Parts is not filled: the range views Work.
    friend class TPartitions;
    void BeginSteps(std::int32_t n, std::int32_t k);
    bool NextStep();
    std::int32_t StepsWanted = 0; // k of BeginSteps
    bool StepsFirst = false;      // [n] not yet considered
    bool StepsLeft = false;       // more partitions may follow
};

// The program's one generator, made by StartPartitions() (all fields zero; a
// second call keeps the existing one) and released by StopPartitions(), which
// leaves nullptr behind.
extern TIntPartition* Partitioner;

void StartPartitions();
void StopPartitions();

#if __cplusplus >= 202002L

// The partitions of N as a C++20 range: Partitions(N, K) walks exactly what
// Generate(N, K, ...) would report, in the same order (reverse lexicographic,
// parts non-increasing): all partitions for K = 0, those with exactly K parts
// otherwise. Each element is a span over the parts. N <= 0, K < 0 and K > N
// give an empty range.
//
// The range owns a TIntPartition of its own (allocated by the range's
// constructor), so two ranges can be walked side by side and neither touches
// Partitioner. begin() prepares that engine (N slots of 32 bits) and steps to
// the first partition: calling it again starts the walk afresh, and the
// iterators of a range share its one engine (an input range, walked once per
// begin()). A view: range-for and std::ranges::distance work on it, and so
// do the standard views where the compiler handles them (as for Selections).
//
// Lifetime: the span an iterator gives views the engine's working array; it
// is valid until that iterator (or another of the same range) moves, and
// never past the range itself. Copy the parts to keep them.
// Cost: O(1) amortised per partition formed and no allocation after begin();
// for K >= 1 every partition of N is still formed, including those skipped.
// std::ranges::distance walks the whole range; the count without walking is
// CountPartitions(N, K).
class TPartitions : public std::ranges::view_base {
  public:
    class iterator {
      public:
        using value_type = std::span<const std::int32_t>;
        using difference_type = std::ptrdiff_t;
        using iterator_concept = std::input_iterator_tag;

        iterator() = default;
        value_type operator*() const {
            return {Engine->Work.data(), static_cast<std::size_t>(Engine->LastIndex) + 1};
        }
        iterator& operator++() {
            if (!Engine->NextStep()) Engine = nullptr;
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& It, std::default_sentinel_t) {
            return It.Engine == nullptr;
        }

      private:
        friend class TPartitions;
        explicit iterator(TIntPartition* Walked) : Engine(Walked) {}
        TIntPartition* Engine = nullptr; // nullptr once the walk is over
    };

    explicit TPartitions(std::int32_t N, std::int32_t K = 0)
        : Engine(std::make_unique<TIntPartition>()), AskedN(N), AskedK(K) {}

    iterator begin() {
        Engine->BeginSteps(AskedN, AskedK);
        iterator First(Engine.get());
        ++First;
        return First;
    }
    std::default_sentinel_t end() const { return {}; }

  private:
    std::unique_ptr<TIntPartition> Engine;
    std::int32_t AskedN;
    std::int32_t AskedK;
};

// The partitions of N (K = 0) or those with exactly K parts, in the engine's
// order. See TPartitions.
inline TPartitions Partitions(std::int32_t N, std::int32_t K = 0) {
    return TPartitions(N, K);
}

#endif

} // namespace quenvara
