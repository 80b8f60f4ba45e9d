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
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

} // namespace quenvara
