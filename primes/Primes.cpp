// TPrimes: building the prime table, binary search in it, primality by trial
// division and the next-prime search; plus the global PrimeTable.
#include "Primes.hpp"

#include <cmath>
#include <cstddef>

namespace {

// 2^63 - 25. Every n at or above it has no prime successor in 64 bits, and
// below it the upward search is bounded by it, which is what keeps that
// search from overflowing.
constexpr std::int64_t LargestPrime64 = 9223372036854775783;

// Trunc(sqrt(n)) for n >= 0. A long double holds every 64-bit integer exactly
// and sqrtl rounds correctly, so for n < 2^63 the result is floor(sqrt(n)):
// sqrt(k^2 - 1) lies further below k than half a unit in the last place.
std::int64_t TruncSqrt(std::int64_t n) {
    return static_cast<std::int64_t>(std::sqrt(static_cast<long double>(n)));
}

} // namespace

TPrimes* PrimeTable = nullptr;

TPrimes::TPrimes() {
    // Sieve of Eratosthenes in which slot k stands for the number k + 1, so
    // slots 1..SieveLimit cover 2..SieveLimit + 1 and a live slot holds its
    // own number, which is also the stride between its multiples.
    std::vector<std::int32_t> S(SieveLimit + 1, 0);
    for (std::int32_t k = 1; k <= SieveLimit; ++k)
        S[k] = k + 1;
    for (std::int32_t i = 1; i <= SieveLimit / 2; ++i) {
        if (S[i] > 0) {
            // S[i] + i is the slot of 2 * (i + 1), the first multiple to strike.
            for (std::int32_t j = S[i] + i; j <= SieveLimit; j += S[i])
                S[j] = 0;
        }
    }

    PrimeList.assign(SieveLimit + 1, 0);
    PrimeList[0] = -1;
    PrimeCount = 0;
    for (std::int32_t k = 1; k <= SieveLimit; ++k) {
        if (S[k] > 0) {
            ++PrimeCount;
            PrimeList[PrimeCount] = S[k];
        }
    }

    // Extend the table one prime at a time until it passes the square root of
    // MaxTestValue. NextPrime and IsPrime read only PrimeList[1..PrimeCount],
    // so each candidate is tried against the primes found so far; the unused
    // slots beyond PrimeCount do not matter to them.
    const std::int64_t B = TruncSqrt(MaxTestValue);
    std::int64_t p = PrimeList[PrimeCount];
    while (B >= p) {
        p = NextPrime(p);
        ++PrimeCount;
        if (static_cast<std::size_t>(PrimeCount) >= PrimeList.size())
            PrimeList.resize(PrimeList.size() + SieveLimit, 0);
        PrimeList[PrimeCount] = p;
    }

    PrimeList.resize(static_cast<std::size_t>(PrimeCount) + 1);
    PrimeList.shrink_to_fit();
}

TPrimes::~TPrimes() = default;

bool TPrimes::FindInTable(std::int64_t n, std::int32_t& Index) const {
    Index = 0;
    std::int32_t lo = 1;
    std::int32_t hi = PrimeCount;
    // lo + hi stays below 2 * PrimeCount, far from the 32-bit limit.
    while (lo <= hi) {
        const std::int32_t mid = (lo + hi) / 2;
        if (PrimeList[mid] == n) {
            Index = mid;
            return true;
        }
        if (PrimeList[mid] < n)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    Index = lo;
    return false;
}

bool TPrimes::IsPrime(std::int64_t n) const {
    const std::int64_t top = PrimeList[PrimeCount];
    if (n <= top) {
        std::int32_t Index;
        return FindInTable(n, Index);
    }

    // From here n > top > 0, so the square root and every remainder below are
    // taken of a positive number.
    const std::int64_t s = TruncSqrt(n);

    // Each prime is tried as a divisor before it is compared with s, so the
    // first prime above s is tried too. That costs one division and cannot
    // give a wrong answer: a divisor above s means n is composite anyway.
    for (std::int32_t i = 1; i <= PrimeCount; ++i) {
        const std::int64_t p = PrimeList[i];
        if (n % p == 0) return false;
        if (p > s) return true;
    }
    if (top >= s) return true;

    // Past the table, only numbers coprime to 30 can be prime divisors. Start
    // the wheel at d = 13 mod 30, at or below the top, so that no candidate
    // above the top is skipped (a few at or below it may be tried again).
    std::int64_t c = top + 2;
    while (c % 15 != 0)
        c -= 2;
    std::int64_t d = c - 2;

    // Candidates never exceed s + 30 (about 3.04e9 at most), so the sums
    // cannot overflow. Checking "> s" only before d + 16 and d + 30 lets a
    // few candidates above s be tried; such a candidate can divide n only if
    // n is composite, because it is far smaller than n itself.
    for (;;) {
        if (n % (d + 4) == 0 || n % (d + 6) == 0 || n % (d + 10) == 0) return false;
        if (d + 16 > s) return true;
        if (n % (d + 16) == 0 || n % (d + 18) == 0 || n % (d + 24) == 0 || n % (d + 28) == 0)
            return false;
        if (d + 30 > s) return true;
        if (n % (d + 30) == 0) return false;
        d += 30;
    }
}

std::int64_t TPrimes::NextPrime(std::int64_t n) const {
    const std::int64_t top = PrimeList[PrimeCount];
    if (n < top) {
        // Found: the next slot; absent: Index already is the slot of the
        // first prime above n. Either way the slot is at most PrimeCount.
        std::int32_t Index;
        if (FindInTable(n, Index)) return PrimeList[Index + 1];
        return PrimeList[Index];
    }

    if (n >= LargestPrime64) return NoNextPrime;

    // The search below visits candidates in ascending order and
    // LargestPrime64 is one of them, so it stops at or before that prime;
    // the explicit checks before each step only make that visible.
    std::int64_t c = (n % 2 != 0) ? n + 2 : n + 1;
    if (IsPrime(c)) return c;

    // Odd candidates up to the next odd multiple of 3.
    while (c % 3 != 0) {
        if (c > LargestPrime64 - 2) return NoNextPrime;
        c += 2;
        if (IsPrime(c)) return c;
    }

    // c is an odd multiple of 3, so c = 3 mod 6. The candidates c + 2,
    // c + 4, c + 8, c + 10, c + 14, ... are the numbers = 5 or 1 mod 6 above
    // it: a step of 2 onto the first, then steps of 2 and 4 in turn (2 from
    // a number = 5 mod 6, 4 from a number = 1 mod 6).
    if (c > LargestPrime64 - 2) return NoNextPrime;
    c += 2;
    if (IsPrime(c)) return c;
    std::int64_t step = 2;
    for (;;) {
        if (c > LargestPrime64 - step) return NoNextPrime;
        c += step;
        if (IsPrime(c)) return c;
        step = 6 - step;
    }
}

void StartPrimes() {
    if (PrimeTable == nullptr) PrimeTable = new TPrimes();
}

void StopPrimes() {
    delete PrimeTable;
    PrimeTable = nullptr;
}
