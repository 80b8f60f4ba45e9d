// TIntPartition: the in-place partition generator, the counts p(n) and
// p(n, k), and the program's one instance Partitioner.
#include <quenvara/IntPartition.hpp>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

namespace quenvara {

TIntPartition* Partitioner = nullptr;

namespace {

// 128-bit sums for the pentagonal recurrence; __extension__ keeps -Wpedantic
// quiet about the GCC/Clang type.
__extension__ typedef __int128 TWideCount;

// The largest n whose p(n) fits in a signed 64-bit integer: p(405) is about
// 9.15e18 and p(406) about 9.73e18, past INT64_MAX (9.22e18).
constexpr std::int32_t LargestFittingN = 405;
// The same for unsigned 64 bits: p(416) is about 1.79e19, p(417) about 1.90e19,
// past 2^64 - 1 (1.84e19).
constexpr std::int32_t LargestFittingUnsignedN = 416;

__extension__ typedef unsigned __int128 TWideUnsigned;
// One past the largest unsigned 64-bit count: the cap of the unsigned counts.
constexpr TWideUnsigned Past64Bits = TWideUnsigned{1} << 64;

// p(n, k) for 4 <= k and n >= 2k, from
//   p(i, m) = p(i - 1, m - 1) + p(i - m, m)
// (a partition either has a part 1, removed; or none, and then every part
// loses 1), where p(i, m) = p(i - 1, m - 1) for i < 2m, p(i, m) = 0 for m > i
// and p(0, 0) = 1. Row i reaches back at most k rows, so a ring of k + 1 rows
// holds all that is needed; and since p(i, k) only grows with i, the rows
// stop as soon as it reaches Cap. Every term is non-negative, so clamping
// each sum at Cap yields min(true value, Cap) exactly: once an operand has
// been clamped the true sum is at least Cap anyway. In practice the cost is
// bounded by k = 4, which reaches 2^63 near i = 1.1e7.
template <class TValue> TValue ExactlyByRecurrence(std::int64_t n, std::int64_t k, TValue Cap) {
    const auto Cols = static_cast<std::size_t>(k) + 1;
    std::vector<std::vector<TValue>> Ring(Cols, std::vector<TValue>(Cols, 0));
    const auto add = [Cap](TValue a, TValue b) { return a > Cap - b ? Cap : a + b; };
    Ring[0][0] = 1;
    for (std::int64_t i = 1; i <= n; ++i) {
        const auto I = static_cast<std::size_t>(i);
        std::vector<TValue>& Row = Ring[I % Cols];
        const std::vector<TValue>& Previous = Ring[(I - 1) % Cols];
        Row[0] = 0; // the slot may still hold row 0's p(0, 0) = 1
        for (std::size_t M = 1; M < Cols; ++M) {
            if (M > I) {
                Row[M] = 0;
            } else if (I < 2 * M) {
                Row[M] = Previous[M - 1];
            } else {
                Row[M] = add(Ring[(I - M) % Cols][M], Previous[M - 1]);
            }
        }
        if (Row[Cols - 1] == Cap) return Cap;
    }
    return Ring[static_cast<std::size_t>(n) % Cols][Cols - 1];
}

// p(i) for i = 0..n by Euler's pentagonal-number recurrence:
//   p(i) = sum over j >= 1 of (-1)^(j+1) (p(i - j(3j-1)/2) + p(i - j(3j+1)/2)).
// Its first term alone, p(i - 1) + p(i - 2), leaves 64 bits for i near the
// limit, so the sum is taken in 128 bits; only the results, which the caller
// knows to fit TValue (n at most the last n whose p(n) does), are stored.
template <class TValue> TValue PentagonalCount(std::int32_t n) {
    std::vector<TValue> P(static_cast<std::size_t>(n) + 2, 0);
    P[0] = 1;
    P[1] = 1;
    for (std::int32_t i = 2; i <= n; ++i) {
        TWideCount Sum = 0;
        std::int32_t g = 1; // j(3j - 1)/2
        bool Plus = true;
        for (std::int32_t j = 1; g < i + 1; ++j) {
            const std::int32_t gg = g + j; // j(3j + 1)/2
            TWideCount Term = P[static_cast<std::size_t>(i - g)];
            if (gg <= i) Term += P[static_cast<std::size_t>(i - gg)];
            Sum += Plus ? Term : -Term;
            Plus = !Plus;
            g += 3 * j + 1;
        }
        P[static_cast<std::size_t>(i)] = static_cast<TValue>(Sum);
    }
    return P[static_cast<std::size_t>(n)];
}

// The successor rule of Zoghbi and Stojmenovic (ZS1) on W[0..m], with h the
// index of the last part above 1: forms the next partition in reverse
// lexicographic order in place. Only the tail from h on changes, which is
// what makes each step O(1) amortised. Slots past m must hold 1.
void NextPartition(std::int32_t* W, std::int32_t& m, std::int32_t& h) {
    if (W[h] == 2) {
        // 2 becomes 1 + 1: the new 1 is already in the stale slot m + 1.
        ++m;
        W[h] = 1;
        --h;
        return;
    }
    // Decrease W[h] to r and redistribute the t units it and the trailing
    // ones held as copies of r, plus a remainder below r.
    const std::int32_t r = W[h] - 1;
    std::int32_t t = m - h + 1;
    W[h] = r;
    while (t >= r) {
        ++h;
        W[h] = r;
        t -= r;
    }
    m = (t == 0) ? h : h + 1;
    // A remainder of 1 is the stale 1 at m; a larger one is written.
    if (t > 1) {
        ++h;
        W[h] = t;
    }
}

} // namespace

void TIntPartition::Generate(std::int32_t n, std::int32_t k, TPartitionEvent Callback) {
    // A call made by the callback of a running enumeration would reallocate
    // the arrays and replace the callback under the outer run: it is refused.
    if (Running) return;
    // Marks the run for as long as it lasts, also when the callback throws;
    // at its end, carries out a StopPartitions() the callback asked for.
    class TRun {
      public:
        explicit TRun(TIntPartition& Running) : Engine(Running) { Engine.Running = true; }
        ~TRun() {
            Engine.Running = false;
            if (!Engine.StopWhenDone) return;
            Engine.StopWhenDone = false;
            if (Partitioner == &Engine) {
                Partitioner = nullptr;
                delete &Engine; // the last use of the instance: Generate returns
            }
        }
        TRun(const TRun&) = delete;
        TRun& operator=(const TRun&) = delete;

      private:
        TIntPartition& Engine;
    };
    const TRun run(*this);
    Target = n;
    AllSizes = (k == 0);
    OnPartition = std::move(Callback);
    LastIndex = 0;
    LastBig = 0;
    PartitionCount = 0;
    Parts.clear();
    if (PrepareWork(n, k)) Enumerate(k);
}

bool TIntPartition::PrepareWork(std::int32_t n, std::int32_t k) {
    // Outside the working array's range: nothing to enumerate, and the state
    // reads as "nothing reported".
    if (n <= 0 || k < 0) {
        Work.clear();
        PartCount = 0;
        return false;
    }
    // No partition of n has more than n parts. Returning before the n slots
    // are allocated keeps Generate(huge n, k > n) free; PartCount keeps the
    // request, as it does whenever nothing has been reported.
    PartCount = k;
    if (k > n) {
        Work.clear();
        return false;
    }
    // Slots past the last part must hold 1: the "part equal to 2" step grows
    // the partition by one part without writing it.
    Work.assign(static_cast<std::size_t>(n), 1);
    Work[0] = n;
    // Every report copies at most n parts; reserving once means no report
    // reallocates.
    Parts.reserve(static_cast<std::size_t>(n));
    return true;
}

void TIntPartition::Enumerate(std::int32_t Wanted) {
    // The number of reports is kept here and copied into PartitionCount before
    // each one, so that a count the callback asks for (CountPartitions stores
    // its result there too) does not disturb the run.
    std::int64_t reported = 0;
    // [n] is the first partition in reverse lexicographic order and the only
    // one with a single part. The answer to this report is not consulted: a
    // callback can stop the enumeration from the second report on.
    if (Wanted <= 1) {
        PartCount = 1;
        Parts.assign(1, Target);
        PartitionCount = reported = 1;
        if (OnPartition) OnPartition();
    }
    std::int32_t* const W = Work.data();
    while (W[0] != 1) {
        NextPartition(W, LastIndex, LastBig);
        const std::int32_t m = LastIndex;
        if (!AllSizes && m + 1 != Wanted) continue;
        Parts.assign(W, W + m + 1);
        PartCount = m + 1;
        PartitionCount = ++reported;
        if (OnPartition && !OnPartition()) break;
    }
    PartitionCount = reported;
}

void TIntPartition::BeginSteps(std::int32_t n, std::int32_t k) {
    Target = n;
    AllSizes = (k == 0);
    OnPartition = nullptr;
    LastIndex = 0;
    LastBig = 0;
    PartitionCount = 0;
    Parts.clear();
    StepsWanted = k;
    StepsFirst = true;
    StepsLeft = PrepareWork(n, k);
}

bool TIntPartition::NextStep() {
    if (!StepsLeft) return false;
    // [n] first, as in Enumerate; the working array holds it already.
    if (StepsFirst) {
        StepsFirst = false;
        if (StepsWanted <= 1) {
            ++PartitionCount;
            return true;
        }
    }
    std::int32_t* const W = Work.data();
    while (W[0] != 1) {
        NextPartition(W, LastIndex, LastBig);
        if (!AllSizes && LastIndex + 1 != StepsWanted) continue;
        ++PartitionCount;
        return true;
    }
    StepsLeft = false;
    return false;
}

std::int64_t TIntPartition::CountPartitions(std::int32_t n, std::int32_t k) {
    if (k < 0) {
        PartitionCount = 0;
    } else if (k == 0) {
        PartitionCount = CountAll(n);
    } else {
        PartitionCount = CountExactly(n, k);
    }
    return PartitionCount;
}

std::int64_t TIntPartition::CountAll(std::int32_t n) {
    if (n < 0) return 0;
    // Answered before any table is made, so a huge n costs nothing.
    if (n > LargestFittingN) return PartitionCountTooLarge;

    return PentagonalCount<std::int64_t>(n);
}

std::int64_t TIntPartition::CountExactly(std::int32_t n, std::int32_t k) {
    if (n < 0 || k < 0) return 0;
    if (k == 0) return n == 0 ? 1 : 0;
    if (k > n) return 0;

    // Closed forms for the smallest k. They fit: n^2 < 2^62.
    if (k == 1) return 1;
    if (k == 2) return n / 2;
    if (k == 3) return (std::int64_t{n} * n + 6) / 12; // nearest integer to n^2/12

    // Removing one from each part maps the partitions of n into exactly k
    // parts onto those of n - k into at most k parts. When n - k < k that is
    // no restriction at all.
    if (n - k < k) return CountAll(n - k);

    // Now n >= 2k, and p(n, k) is non-decreasing in n (adding 1 to the largest
    // part is injective), so p(n, k) >= p(2k, k) = p(k), which is too large
    // once k is beyond LargestFittingN.
    if (k > LargestFittingN) return PartitionCountTooLarge;
    return ExactlyByRecurrence<std::int64_t>(n, k, PartitionCountTooLarge);
}

void StartPartitions() {
    if (!Partitioner) {
        Partitioner = new TIntPartition();
    } else {
        Partitioner->StopWhenDone = false;
    }
}

void StopPartitions() {
    if (Partitioner && Partitioner->Running) {
        // Called from the running walk's callback: deleting the instance now
        // would pull the walk's arrays from under it.
        Partitioner->StopWhenDone = true;
        return;
    }
    delete Partitioner;
    Partitioner = nullptr;
}

namespace {

[[noreturn]] void Overflow(std::int64_t n, std::int64_t k) {
    throw std::overflow_error("the number of partitions of " + std::to_string(n) +
                              (k == 0 ? std::string() : " into " + std::to_string(k) + " parts") +
                              " does not fit in 64 bits");
}

std::uint64_t AllPartitions64(std::int64_t n) {
    if (n < 0) return 0;
    if (n > LargestFittingUnsignedN) Overflow(n, 0);
    return PentagonalCount<std::uint64_t>(static_cast<std::int32_t>(n));
}

// p(n, k) with n and k up to 2^32, exactly, or Overflow.
std::uint64_t ExactlyParts64(std::int64_t n, std::int64_t k) {
    if (n < 0) return 0;
    if (k == 0) return n == 0 ? 1 : 0;
    if (k > n) return 0;
    if (k == 1) return 1;
    if (k == 2) return static_cast<std::uint64_t>(n / 2);
    if (k == 3) {
        // The nearest integer to n^2 / 12, in 128 bits for n up to 2^32.
        const TWideUnsigned count = (TWideUnsigned(n) * TWideUnsigned(n) + 6) / 12;
        if (count >= Past64Bits) Overflow(n, k);
        return static_cast<std::uint64_t>(count);
    }
    // As in CountExactly: n - k < k is no restriction on the n - k units left
    // after one from each part; for n >= 2k, p(n, k) >= p(k).
    if (n - k < k) return AllPartitions64(n - k);
    if (k > LargestFittingUnsignedN) Overflow(n, k);
    const TWideUnsigned count = ExactlyByRecurrence<TWideUnsigned>(n, k, Past64Bits);
    if (count >= Past64Bits) Overflow(n, k);
    return static_cast<std::uint64_t>(count);
}

void CheckParts(std::int32_t K) {
    if (K < 0)
        throw std::invalid_argument("the number of parts " + std::to_string(K) + " is negative");
}

} // namespace

std::uint64_t PartitionCount(std::int32_t N, std::int32_t K) {
    CheckParts(K);
    return K == 0 ? AllPartitions64(N) : ExactlyParts64(N, K);
}

std::uint64_t PartitionCountAtMost(std::int32_t N, std::int32_t K) {
    CheckParts(K);
    if (N < 0) return 0;
    if (K >= N) return AllPartitions64(N);
    // Adding one to each of K parts, zeros allowed, maps the partitions of N
    // into at most K parts onto those of N + K into exactly K.
    return ExactlyParts64(std::int64_t{N} + K, K);
}

TPartitionsAtMost::iterator TPartitionsAtMost::begin() {
    Slots = std::max(0, std::min(AskedN, AskedK));
    Work.assign(static_cast<std::size_t>(Slots), 0);
    Count = 0;
    if (AskedN < 0 || (AskedN > 0 && AskedK == 0)) return iterator();
    if (AskedN > 0) {
        Work[0] = AskedN;
        Count = 1;
    }
    return iterator(this);
}

bool TPartitionsAtMost::StepFurther() {
    // The rightmost part that can lose a unit: the units after it, plus that
    // one, must fit the slots after it in parts below its new size. The
    // trailing 1s never can. Every sum here is at most N.
    std::int32_t* const W = Work.data();
    std::int32_t i = Count - 1;
    std::int32_t units = 1;
    while (i >= 0 && W[i] == 1) {
        ++units;
        --i;
    }
    for (; i >= 0; --i) {
        const std::int32_t r = W[i] - 1;
        if (std::int64_t{units} <= std::int64_t{Slots - 1 - i} * r) {
            // The largest partition with that prefix: as many parts r as the
            // units make, then their remainder.
            W[i] = r;
            std::int32_t* next = W + i + 1;
            for (; units >= r; units -= r)
                *next++ = r;
            if (units > 0) *next++ = units;
            Count = static_cast<std::int32_t>(next - W);
            return true;
        }
        units += W[i];
    }
    return false;
}

} // namespace quenvara
