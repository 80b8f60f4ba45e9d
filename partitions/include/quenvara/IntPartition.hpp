// TIntPartition: generates the partitions of a positive integer, all of them
// or those with exactly k parts, reporting each to a callback as it is formed,
// and counts p(n) and p(n, k) without enumerating.
//
// Example, the reports of Generate(6, 0, ...) in order:
//   6; 5 1; 4 2; 4 1 1; 3 3; 3 2 1; 3 1 1 1; 2 2 2; 2 2 1 1; 2 1 1 1 1; 1 1 1 1 1 1
// Or, in C++20, walk a range with an engine of its own:
//   for (std::span<const std::int32_t> p : quenvara::Partitions(6, 2))
//       ... p is 5 1, then 4 2, then 3 3
//   quenvara::PartitionsAtMost(6, 2)   6; 5 1; 4 2; 3 3
//   quenvara::PartitionCount(6)        11, exact in 64 bits or std::overflow_error
#pragma once

#include <quenvara/Version.hpp>

#include <cstdint>
#include <functional>
#include <stdexcept>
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

#if __cplusplus >= 202002L
namespace partitions_detail {
template <class TWalk> class TPartsIterator;
} // namespace partitions_detail
#endif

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
    // StopPartitions() called from this instance's callback, while it is
    // Partitioner: the instance is deleted when Generate returns.
    friend void StopPartitions();
    friend void StartPartitions();
    bool StopWhenDone = false;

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
#if __cplusplus >= 202002L
    // What the range's iterator reads and steps: the partition NextStep formed.
    std::span<const std::int32_t> Current() const {
        return {Work.data(), static_cast<std::size_t>(LastIndex + 1)};
    }
    // clang-format 14 and 19 lay this short member out differently.
    // clang-format off
    bool Advance() { return NextStep(); }
    // clang-format on
    template <class> friend class partitions_detail::TPartsIterator;
#endif
};

// The program's one generator, made by StartPartitions() (all fields zero; a
// second call keeps the existing one) and released by StopPartitions(), which
// leaves nullptr behind.
//
// StopPartitions() called from inside the callback of Partitioner->Generate
// is deferred until that walk ends: Partitioner stays valid (the walk, the
// callback and the fields it reads are untouched) and the rest of the walk
// runs as the callback's answers say; when Generate returns, whether
// normally or by an exception of the callback, the instance is deleted and
// Partitioner is nullptr. A StartPartitions() after such a call, still inside
// the callback, cancels it (the existing instance is kept, as always).
extern TIntPartition* Partitioner;

void StartPartitions();
void StopPartitions();

// The exact number of partitions of N: all of them for K = 0, those with
// exactly K parts for K >= 1. p(0) = 1 (the empty partition), p(0, K) = 0 for
// K >= 1, and a negative N has none (0). Throws std::invalid_argument for
// K < 0, and std::overflow_error where the count does not fit 64 bits (for
// K = 0 from N = 417 on, p(416) = 17,873,792,969,689,876,004 being the last
// that fits). Cost: as TIntPartition's counts (at most about 5e7 steps and
// 3 MB, before a count is known to overflow); no shared state.
std::uint64_t PartitionCount(std::int32_t N, std::int32_t K = 0);

// The exact number of partitions of N into at most K parts (p(N + K, K) for
// K < N, p(N) otherwise); 1 for N = 0, 0 for a negative N. Throws
// std::invalid_argument for K < 0 and std::overflow_error beyond 64 bits.
std::uint64_t PartitionCountAtMost(std::int32_t N, std::int32_t K);

#if __cplusplus >= 202002L

namespace partitions_detail {

// The iterator of the partition ranges: it steps a walk (the range's engine or
// state) whose Current() is the partition formed and whose Advance() forms the
// next one (false after the last). The iterators of one walk share it.
template <class TWalk> class TPartsIterator {
  public:
    using value_type = std::span<const std::int32_t>;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::input_iterator_tag;

    TPartsIterator() = default;
    explicit TPartsIterator(TWalk* Walked) : Walk(Walked) {}
    value_type operator*() const { return Walk->Current(); }
    TPartsIterator& operator++() {
        if (!Walk->Advance()) Walk = nullptr;
        return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const TPartsIterator& It, std::default_sentinel_t) {
        return It.Walk == nullptr;
    }

  private:
    TWalk* Walk = nullptr; // nullptr once the walk is over
};

} // namespace partitions_detail

// The partitions of N as a C++20 range: Partitions(N, K) walks exactly what
// Generate(N, K, ...) would report, in the same order (reverse lexicographic,
// parts non-increasing): all partitions for K = 0, those with exactly K parts
// otherwise. Each element is a span over the parts. Partitions(0) (K = 0)
// gives one element, the empty partition, as PartitionCount(0) = 1 counts it
// (Generate(0, ...) reports nothing); N < 0, K < 0, K > N and N = 0 with
// K >= 1 give an empty range. size() is PartitionCount(N, K) (0 where the
// range is empty), computed without walking; it throws std::overflow_error
// where that count does not fit 64 bits.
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
// std::ranges::distance walks the whole range; std::ranges::size does not.
class TPartitions : public std::ranges::view_base {
  public:
    using iterator = partitions_detail::TPartsIterator<TIntPartition>;

    explicit TPartitions(std::int32_t N, std::int32_t K = 0)
        : Engine(std::make_unique<TIntPartition>()), AskedN(N), AskedK(K) {}

    iterator begin() {
        Engine->BeginSteps(AskedN, AskedK);
        iterator First(Engine.get());
        if (AskedN == 0 && AskedK == 0) {
            // The empty partition: no parts, and no step after it.
            Engine->LastIndex = -1;
            return First;
        }
        ++First;
        return First;
    }
    std::default_sentinel_t end() const { return {}; }
    std::size_t size() const {
        if (AskedN < 0 || AskedK < 0) return 0;
        return static_cast<std::size_t>(PartitionCount(AskedN, AskedK));
    }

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

// The partitions of N into at most K parts as a C++20 range, in the same
// order as Partitions (reverse lexicographic, parts non-increasing): for
// PartitionsAtMost(6, 2), 6; 5 1; 4 2; 3 3. Each element is a span over the
// parts (none for the empty partition of N = 0, which is the one element of
// PartitionsAtMost(0, K) for every K >= 0). A negative N gives an empty
// range, and so does K = 0 for N >= 1; K above N is the same as K = N. The
// constructor throws std::invalid_argument for K < 0. size() is
// PartitionCountAtMost(N, K), without walking (std::overflow_error beyond 64
// bits).
//
// Each successor is formed in place from the last part that can give a unit
// to the parts after it: only partitions with at most K parts are formed, so
// the cost is proportional to the parts written (at most those of the
// partition left and of the one formed), not to the partitions of N. Memory:
// min(N, K) 32-bit slots, allocated by begin(). The range owns its state
// (two ranges may be walked by two threads); its iterators share it, and the
// span an iterator gives is valid until the range's walk moves on.
class TPartitionsAtMost : public std::ranges::view_base {
  public:
    using iterator = partitions_detail::TPartsIterator<TPartitionsAtMost>;

    TPartitionsAtMost(std::int32_t N, std::int32_t K) : AskedN(N), AskedK(K) {
        if (K < 0) throw std::invalid_argument("PartitionsAtMost: the number of parts is negative");
    }

    iterator begin();
    std::default_sentinel_t end() const { return {}; }
    std::size_t size() const {
        return static_cast<std::size_t>(PartitionCountAtMost(AskedN, AskedK));
    }

  private:
    // Forms the next partition in Work[0..Count - 1]; false after the last.
    // Inline for the two commonest steps: the last part gives a unit to a new
    // part 1 (there is a free slot), or, with every slot taken, the last part
    // takes a unit from the one before it. StepFurther does the others.
    bool Step() {
        std::int32_t* const W = Work.data();
        if (Count > 0 && W[Count - 1] > 1 && Count < Slots) {
            --W[Count - 1];
            W[Count++] = 1;
            return true;
        }
        if (Count >= 2 && Count == Slots) {
            const std::int32_t last = W[Count - 1] + 1;
            const std::int32_t before = W[Count - 2] - 1;
            if (last <= before) {
                W[Count - 2] = before;
                W[Count - 1] = last;
                return true;
            }
        }
        return StepFurther();
    }
    bool StepFurther();
    friend iterator;
    std::span<const std::int32_t> Current() const {
        return {Work.data(), static_cast<std::size_t>(Count)};
    }
    bool Advance() { return Step(); }

    std::int32_t AskedN;
    std::int32_t AskedK;
    std::int32_t Slots = 0;         // min(N, K): the most parts a partition may have
    std::int32_t Count = 0;         // parts of the current partition
    std::vector<std::int32_t> Work; // the current partition, non-increasing
};

// The partitions of N into at most K parts. See TPartitionsAtMost.
inline TPartitionsAtMost PartitionsAtMost(std::int32_t N, std::int32_t K) {
    return TPartitionsAtMost(N, K);
}

#endif

} // namespace quenvara
