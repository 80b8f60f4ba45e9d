// TPrimes: a table of the primes up to 10^6 (and one more) with a primality
// test and a next-prime search over the whole signed 64-bit range.
//
// Example:
//   PrimeList[0..5]          -1 2 3 5 7 11
//   IsPrime(49)              false
//   IsPrime(1000000000039)   true   (the first prime above 10^12)
//   NextPrime(-5)            2
//   NextPrime(13)            17
//   NextPrime(1000003)       1000033 (the top, so found by searching upward)
//   NextPrime(9223372036854775783)  NoNextPrime
//
// Beside it, for every unsigned 64-bit number and without a table:
//   quenvara::IsPrime(18446744073709551557u)   true   (the largest 64-bit prime)
//   quenvara::CountPrimes(0, 1000000000)       50847534
//   for (std::uint64_t p : quenvara::Primes(100, 130))   101 103 107 109 113 127
#pragma once

#include <quenvara/Version.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>
#if __cplusplus >= 202002L
#include <iterator>
#include <ranges>
#endif

namespace quenvara {

// Size of the start-up sieve (it covers 2..SieveLimit + 1) and the growth step
// of PrimeList while the table is extended past the sieve.
inline constexpr std::int32_t SieveLimit = 50000;

// The table is extended until it holds every prime up to the integer square
// root of this value (10^6), plus the first prime above it.
inline constexpr std::int64_t MaxTestValue = 1000000000000;

// Answer of NextPrime when no prime above n fits in a signed 64-bit integer
// (n at or above the largest 64-bit prime, 9223372036854775783).
inline constexpr std::int64_t NoNextPrime = 0;

class TPrimes {
  public:
    // PrimeList[0] = -1 (a sentinel, never a prime); PrimeList[1..PrimeCount]
    // are the primes 2, 3, 5, 7, ... in strictly ascending order. After
    // construction the list has exactly PrimeCount + 1 slots and its last
    // prime, the "top", is 1000003, the first prime above 10^6. A caller may
    // shorten the table by lowering PrimeCount (to 0 at least): IsPrime,
    // NextPrime and FindInTable stay exact, working from the shorter table.
    std::vector<std::int64_t> PrimeList;
    std::int32_t PrimeCount = 0;

    // Sieves 2..50001, then extends the table prime by prime up to the top.
    // Costs some tens of milliseconds; done once at start-up.
    TPrimes();
    virtual ~TPrimes();

    // True when n is prime. n <= top: binary search only. Above: trial
    // division by the table primes in ascending order, then by candidates
    // coprime to 30, stopping at the first divisor or past sqrt(n). Any n is
    // accepted; n < 2 is never prime. No allocation. Cost: a binary search up
    // to the top, inline and of three steps for one digit, seven for two;
    // above it a composite usually stops at a small divisor, while a prime
    // is tried against every table prime up to sqrt(n) (below 2^32 four at a
    // time, by multiplication) and, past 10^12, about sqrt(n) / 4 divisors
    // more: some 0.2 ms near 10^12, about 2 s near 2^63.
    bool IsPrime(std::int64_t n) const;

    // The smallest prime greater than n: 2 for every n < 2; a table slot for
    // n below the top; an upward search above it, calling IsPrime on odd
    // candidates not divisible by 3. NoNextPrime for n >= 9223372036854775783,
    // whose successor would not fit in 64 bits. No allocation, no overflow.
    std::int64_t NextPrime(std::int64_t n) const;

    // Binary search of PrimeList[1..PrimeCount]; any n is accepted. Found:
    // true, Index its slot. Absent: false, Index the slot of the first prime
    // greater than n (1 for n < 2, PrimeCount + 1 when n is above the top).
    bool FindInTable(std::int64_t n, std::int32_t& Index) const;

  private:
    // IsPrime for n above the top: the trial division, out of line.
    bool IsPrimeAboveTop(std::int64_t n) const;
};

// The search behind FindInTable and IsPrime, inline because the puzzles ask
// millions of times about numbers of a few digits.
namespace primes_detail {

// Branch-free binary search of List[1..Length] for the first slot holding n
// or more, Length + 1 when there is none: each step picks its half by a
// conditional move instead of a jump. Found tells whether that slot holds n;
// the search ends between two neighbouring slots, and both are read at once.
// The caller makes sure that the list goes on past slot Length.
template <std::size_t Length>
inline std::int32_t LowerSlotOf(const std::int64_t* List, std::int64_t n, bool& Found) {
    const std::int64_t* const first = List + 1;
    const std::int64_t* base = first;
    std::size_t len = Length;
    while (len > 1) {
        const std::size_t half = len / 2;
        base = base[half] < n ? base + half : base;
        len -= half;
    }
    const std::int64_t here = base[0];
    const std::int64_t next = base[1];
    const bool above = here < n;
    Found = (here == n) | (above & (next == n));
    return static_cast<std::int32_t>((base - first) + (above ? 1 : 0) + 1);
}

// The same search over the whole of List[1..Length], for numbers of five
// digits and more and for a table too short for the windows below.
std::int32_t LowerSlotInList(const std::int64_t* List, std::size_t Length, std::int64_t n);

// The slot FindInTable reports (where n is when present, else the first slot
// above n), and whether n is there: the slot a plain binary search of the
// same array ends on, found without a data-dependent jump.
//
// The list holds ascending integers from 2, so List[k] >= k + 1 and the slot
// of any n >= 2 is at most n - 1: a number of d digits is searched for among
// the first 10^d - 1 slots only (eight for one digit). Most numbers of the
// puzzles have one or two digits, so most searches take three or seven steps
// of a fixed length rather than the seventeen of the whole table; four-digit
// numbers take fourteen.
inline std::int32_t LowerSlot(const std::int64_t* List, std::int32_t Count, std::int64_t n,
                              bool& Found) {
    if (n < 10 && Count > 8) return LowerSlotOf<8>(List, n, Found);
    if (n < 100 && Count > 99) return LowerSlotOf<99>(List, n, Found);
    if (n < 1000 && Count > 999) return LowerSlotOf<999>(List, n, Found);
    if (n < 10000 && Count > 9999) return LowerSlotOf<9999>(List, n, Found);
    const std::int32_t slot =
        Count < 1 ? 1 : LowerSlotInList(List, static_cast<std::size_t>(Count), n);
    Found = slot <= Count && List[slot] == n;
    return slot;
}

} // namespace primes_detail

inline bool TPrimes::FindInTable(std::int64_t n, std::int32_t& Index) const {
    bool found;
    Index = primes_detail::LowerSlot(PrimeList.data(), PrimeCount, n, found);
    return found;
}

inline bool TPrimes::IsPrime(std::int64_t n) const {
    if (n > PrimeList[static_cast<std::size_t>(PrimeCount)]) return IsPrimeAboveTop(n);
    std::int32_t Index;
    return FindInTable(n, Index);
}

// The program's one table, built by StartPrimes() and released by StopPrimes();
// nullptr outside that span.
extern TPrimes* PrimeTable;

// Builds PrimeTable unless it already exists.
void StartPrimes();
// Deletes PrimeTable and sets it to nullptr; harmless when there is none.
void StopPrimes();

// True when n is prime, for every n below 2^64, deterministically: trial
// division by the primes below 50, then Miller and Rabin's strong test to the
// bases 2, 7 and 61 below 4,759,123,141 (Jaeschke) and to the seven bases of
// Jim Sinclair (2, 325, 9375, 28178, 450775, 9780504, 1795265022) above, sets
// that no composite of that size passes. Needs no table and no PrimeTable.
// Cost: about 0.1 microsecond for most composites, 1 to 2 for a prime near
// 2^64; no allocation, no shared state (any thread may call it).
bool IsPrime(std::uint64_t n);

// The same for the other integer types, so that IsPrime(97), IsPrime(-7)
// (false: no negative number is prime) and IsPrime(std::int64_t{n}) pick this
// overload unambiguously and a negative argument is never converted to a huge
// unsigned one. (TPrimes::IsPrime, a member, is a different function.)
template <class TInteger,
          std::enable_if_t<std::is_integral_v<TInteger> && !std::is_same_v<TInteger, bool> &&
                               !std::is_same_v<TInteger, std::uint64_t>,
                           int> = 0>
bool IsPrime(TInteger n) {
    if constexpr (std::is_signed_v<TInteger>) {
        if (n < 2) return false;
    }
    return IsPrime(static_cast<std::uint64_t>(n));
}

// The number of primes p with Low <= p < High, for any Low and High below
// 2^64 (0 when High <= Low), by the segmented sieve of TPrimeSieve. Cost:
// 0.1 s for the 10^9 numbers below 10^9 and 0.2 s for 10^9 numbers near
// 10^12 on one core of a current processor, plus the sieving primes up to
// sqrt(High): 12 bytes of memory each (about 1 MB for High = 10^12, 2.4 GB
// near 2^64). A range much shorter than sqrt(High) (under 1/64 of it) is
// counted by IsPrime on each number coprime to 30 instead, without that
// table. Any thread may call it.
std::uint64_t CountPrimes(std::uint64_t Low, std::uint64_t High);

// The primes of [Low, High) in ascending order, one segment at a time: a
// segmented sieve of Eratosthenes on a wheel of 30 (a bit per number coprime
// to 30), in segments of 128 to 512 KB (4 to 16 million numbers) that stay in the
// processor's level-2 cache, the multiples of 7, 11, 13 and 17 copied from a pattern.
// Each instance owns all its state: two instances may run in two threads.
class TPrimeSieve {
  public:
    TPrimeSieve(std::uint64_t Low, std::uint64_t High);
    ~TPrimeSieve();
    TPrimeSieve(TPrimeSieve&&) noexcept;
    TPrimeSieve& operator=(TPrimeSieve&&) noexcept;

    // Replaces Out by the next primes, ascending (at most a segment's); false,
    // with Out empty, once there are none left.
    bool NextBatch(std::vector<std::uint64_t>& Out);
    // The number of primes not yet given by NextBatch; the sieve is then at
    // its end.
    std::uint64_t CountRest();

  private:
    struct TState;
    std::unique_ptr<TState> State;
};

#if __cplusplus >= 202002L

// The primes of [Low, High) as a C++20 input range of std::uint64_t, in
// ascending order: for (std::uint64_t p : quenvara::Primes(Low, High)).
// Empty when High <= Low. begin() starts a TPrimeSieve of the range's own (so
// two ranges may be walked by two threads) and calling it again starts
// afresh; the iterators of one range share it. Cost per prime: a few
// nanoseconds beyond the sieve's (see CountPrimes); memory: one segment's
// primes at a time.
class TPrimeRange : public std::ranges::view_base {
  public:
    class iterator {
      public:
        using value_type = std::uint64_t;
        using difference_type = std::ptrdiff_t;
        using iterator_concept = std::input_iterator_tag;

        iterator() = default;
        std::uint64_t operator*() const { return Range->Batch[Index]; }
        iterator& operator++() {
            if (++Index == Range->Batch.size()) {
                Index = 0;
                if (!Range->Sieve->NextBatch(Range->Batch)) Range = nullptr;
            }
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& It, std::default_sentinel_t) {
            return It.Range == nullptr;
        }

      private:
        friend class TPrimeRange;
        explicit iterator(TPrimeRange* Walked) : Range(Walked) {}
        TPrimeRange* Range = nullptr; // nullptr once the walk is over
        std::size_t Index = 0;
    };

    TPrimeRange(std::uint64_t Low, std::uint64_t High) : AskedLow(Low), AskedHigh(High) {}

    iterator begin() {
        Sieve = std::make_unique<TPrimeSieve>(AskedLow, AskedHigh);
        if (!Sieve->NextBatch(Batch)) return iterator();
        return iterator(this);
    }
    std::default_sentinel_t end() const { return {}; }

  private:
    std::uint64_t AskedLow;
    std::uint64_t AskedHigh;
    std::unique_ptr<TPrimeSieve> Sieve;
    std::vector<std::uint64_t> Batch;
};

// The primes p with Low <= p < High. See TPrimeRange.
inline TPrimeRange Primes(std::uint64_t Low, std::uint64_t High) {
    return TPrimeRange(Low, High);
}

#endif

} // namespace quenvara
