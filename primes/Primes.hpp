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

#include <cstdint>
#include <vector>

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
    // prime, the "top", is 1000003, the first prime above 10^6.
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
    // to the top; above it a composite usually stops at a small divisor,
    // while a prime takes one division per table prime up to sqrt(n) and,
    // past 10^12, about sqrt(n) / 4 more: some 0.2 ms near 10^12, about 2 s
    // near 2^63.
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
};

// The program's one table, built by StartPrimes() and released by StopPrimes();
// nullptr outside that span.
extern TPrimes* PrimeTable;

// Builds PrimeTable unless it already exists.
void StartPrimes();
// Deletes PrimeTable and sets it to nullptr; harmless when there is none.
void StopPrimes();
