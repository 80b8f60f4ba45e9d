// TPrimes: building the prime table, binary search in it, primality by trial
// division and the next-prime search; plus the global PrimeTable.
#include <quenvara/Primes.hpp>

#include "TrialDivision.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quenvara {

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

// The primes below 2^16, by a sieve of the odd numbers. Each constant below is
// evaluated on its own, within the default limits of constant evaluation of
// GCC and clang alike (clang allows 2^20 steps per evaluation).
constexpr std::array<std::uint32_t, primes_detail::InverseCount + 1> MakePrimesBelow65536() {
    std::array<std::uint32_t, primes_detail::InverseCount + 1> primes{};
    std::array<bool, 32768> composite{}; // slot i stands for 2i + 1
    for (std::uint32_t i = 3; i < 256; i += 2)
        if (!composite[i / 2])
            for (std::uint32_t j = i * i; j < 65536; j += 2 * i)
                composite[j / 2] = true;
    std::size_t k = 1;
    primes[k] = 2;
    for (std::uint32_t i = 1; i < 32768; ++i)
        if (!composite[i]) primes[++k] = 2 * i + 1;
    return primes;
}

constexpr std::array<std::uint32_t, primes_detail::InverseCount + 1> PrimesBelow65536 =
    MakePrimesBelow65536();

// The inverses of the primes below 2^16 and their limits (TrialDivision.hpp).
constexpr primes_detail::TInverses MakeInverses() {
    primes_detail::TInverses table{};
    for (std::size_t k = 1; k <= primes_detail::InverseCount; ++k) {
        const std::uint32_t i = PrimesBelow65536[k];
        std::uint32_t inverse = 0x80000000u;
        if (i != 2) {
            // Newton's iteration doubles the correct low bits: 3, 6, 12, 24, 48.
            inverse = i;
            for (int step = 0; step < 4; ++step)
                inverse *= 2u - i * inverse;
        }
        table.Prime[k] = i;
        table.Inverse[k] = inverse;
        table.Limit[k] = 0xFFFFFFFFu / i;
    }
    return table;
}

constexpr primes_detail::TInverses Inverses = MakeInverses();
static_assert(Inverses.Prime[primes_detail::InverseCount] == 65521 &&
              Inverses.Inverse[2] * 3u == 1u);

} // namespace

// The search over the whole table, whose length is known only at run time:
// both probes of the next step are fetched early.
std::int32_t primes_detail::LowerSlotInList(const std::int64_t* List, std::size_t Length,
                                            std::int64_t n) {
    const std::int64_t* const first = List + 1;
    const std::int64_t* base = first;
    std::size_t len = Length;
    while (len > 1) {
        const std::size_t half = len / 2;
        __builtin_prefetch(base + half / 2);
        __builtin_prefetch(base + half + half / 2);
        base = base[half] < n ? base + half : base;
        len -= half;
    }
    return static_cast<std::int32_t>((base - first) + (*base < n ? 1 : 0) + 1);
}

TPrimes* PrimeTable = nullptr;

TPrimes::TPrimes() {
    // Sieve of Eratosthenes in which slot k stands for the number k + 1, so
    // slots 1..SieveLimit cover 2..SieveLimit + 1 and a live slot holds its
    // own number, which is also the stride between its multiples.
    constexpr auto Limit = static_cast<std::size_t>(SieveLimit);
    std::vector<std::int32_t> S(Limit + 1, 0);
    for (std::size_t k = 1; k <= Limit; ++k)
        S[k] = static_cast<std::int32_t>(k + 1);
    for (std::size_t i = 1; i <= Limit / 2; ++i) {
        if (S[i] > 0) {
            // S[i] + i is the slot of 2 * (i + 1), the first multiple to strike.
            const auto stride = static_cast<std::size_t>(S[i]);
            for (std::size_t j = stride + i; j <= Limit; j += stride)
                S[j] = 0;
        }
    }

    PrimeList.assign(Limit + 1, 0);
    PrimeList[0] = -1;
    PrimeCount = 0;
    for (std::size_t k = 1; k <= Limit; ++k) {
        if (S[k] > 0) {
            ++PrimeCount;
            PrimeList[static_cast<std::size_t>(PrimeCount)] = S[k];
        }
    }

    // Extend the table one prime at a time until it passes the square root of
    // MaxTestValue. NextPrime and IsPrime read only PrimeList[1..PrimeCount],
    // so each candidate is tried against the primes found so far; the unused
    // slots beyond PrimeCount do not matter to them.
    const std::int64_t B = TruncSqrt(MaxTestValue);
    std::int64_t p = PrimeList[static_cast<std::size_t>(PrimeCount)];
    while (B >= p) {
        p = NextPrime(p);
        ++PrimeCount;
        if (static_cast<std::size_t>(PrimeCount) >= PrimeList.size())
            PrimeList.resize(PrimeList.size() + Limit, 0);
        PrimeList[static_cast<std::size_t>(PrimeCount)] = p;
    }

    PrimeList.resize(static_cast<std::size_t>(PrimeCount) + 1);
    PrimeList.shrink_to_fit();
}

TPrimes::~TPrimes() = default;

const primes_detail::TInverses& primes_detail::InverseTable() {
    return Inverses;
}

bool TPrimes::IsPrimeAboveTop(std::int64_t n) const {
    using primes_detail::TTrial;
    // IsPrime calls this for n > top only, and the top is 2 or more unless the
    // table was cut to no slot (top -1), so n is never negative and the square
    // root and every remainder are taken of a number of at least 0.
    const std::int64_t* const list = PrimeList.data();
    std::int64_t s = 0;
    TTrial answer = TTrial::Undecided;
    if (n <= std::int64_t{UINT32_MAX}) {
        // The trial in 32 bits, whose division is the cheaper one; every
        // prime tried before it stops is at most s < 2^16. A double holds n
        // exactly and its correctly rounded root truncates to the same
        // floor(sqrt(n)) as the extended one, far below 2^52. The slots the
        // blocks leave (past the last whole block, or from a block holding
        // another prime than the inverse's) go to the slot-by-slot loop.
        const auto m = static_cast<std::uint32_t>(n);
        const auto s32 = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(m)));
        std::int32_t next = 1;
        answer = primes_detail::TrialBlocks32(list, PrimeCount, Inverses, m, s32, next);
        if (answer == TTrial::Undecided)
            answer = primes_detail::TrialLoop32(list, PrimeCount, Inverses, next, m, s32);
        s = s32;
    } else {
        s = TruncSqrt(n);
        answer = primes_detail::TrialLoop64(list, PrimeCount, n, s);
    }
    if (answer != TTrial::Undecided) return answer == TTrial::Prime;
    const std::int64_t top = PrimeList[static_cast<std::size_t>(PrimeCount)];
    if (top >= s) return true;
    return primes_detail::WheelPastTable(n, top, s);
}

std::int64_t TPrimes::NextPrime(std::int64_t n) const {
    const std::int64_t top = PrimeList[static_cast<std::size_t>(PrimeCount)];
    if (n < top) {
        // Found: the next slot; absent: Index already is the slot of the
        // first prime above n. Either way the slot is at most PrimeCount.
        std::int32_t Index;
        if (FindInTable(n, Index)) return PrimeList[static_cast<std::size_t>(Index) + 1];
        return PrimeList[static_cast<std::size_t>(Index)];
    }

    if (n >= LargestPrime64) return NoNextPrime;
    // The search tries odd candidates only; numbers below 2 reach it when the
    // table was cut to no slot.
    if (n < 2) return 2;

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

} // namespace quenvara
