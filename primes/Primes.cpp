// TPrimes: building the prime table, binary search in it, primality by trial
// division and the next-prime search; plus the global PrimeTable.
#include "Primes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Divisibility by multiplication: for an odd p, m is a multiple of p exactly
// when m * p^-1 (mod 2^32) is at most (2^32 - 1) / p, because multiplying by
// the inverse maps the multiples of p onto 0..(2^32 - 1) / p one to one. For
// p = 2, "inverse" 2^31 and limit 2^31 - 1 test the lowest bit the same way.
//
// The primes below 2^16 (slot k holds the k-th prime, like PrimeList) are all
// a 32-bit trial can need.
inline constexpr std::size_t InverseCount = 6542;

// The table is kept as three arrays, slot by slot, so that four consecutive
// slots of each load as one vector. The primes are 64-bit like those of
// PrimeList, so that a block of the two can be compared as it lies in memory.
struct TInverses {
    std::array<std::int64_t, InverseCount + 1> Prime;
    std::array<std::uint32_t, InverseCount + 1> Inverse;
    std::array<std::uint32_t, InverseCount + 1> Limit;
};

constexpr TInverses MakeInverses() {
    TInverses table{};
    std::array<bool, 65536> composite{};
    std::size_t k = 0;
    for (std::uint32_t i = 2; i < 65536; ++i) {
        if (composite[i]) continue;
        for (std::uint32_t j = i * i; i < 256 && j < 65536; j += i)
            composite[j] = true;
        std::uint32_t inverse = 0x80000000u;
        if (i != 2) {
            // Newton's iteration doubles the correct low bits: 3, 6, 12, 24, 48.
            inverse = i;
            for (int step = 0; step < 4; ++step)
                inverse *= 2u - i * inverse;
        }
        ++k;
        table.Prime[k] = i;
        table.Inverse[k] = inverse;
        table.Limit[k] = 0xFFFFFFFFu / i;
    }
    return table;
}

constexpr TInverses Inverses = MakeInverses();
static_assert(Inverses.Prime[InverseCount] == 65521 && Inverses.Inverse[2] * 3u == 1u);

// Four 32-bit lanes in the compiler's portable vector type: SSE2 on x86-64,
// NEON on ARM, plain scalar code where there is no vector unit. A comparison
// of two gives a mask, all ones in each lane where it holds. The trial needs
// nothing beyond the baseline instruction set, so one build runs anywhere.
using TLanes = std::uint32_t __attribute__((vector_size(16)));

TLanes LoadLanes(const void* From) {
    TLanes lanes;
    std::memcpy(&lanes, From, sizeof lanes);
    return lanes;
}

// True when any lane of a mask is set.
template <class TMask>
bool AnyLane(TMask Mask) {
    static_assert(sizeof Mask == 16);
    std::uint64_t halves[2];
    std::memcpy(halves, &Mask, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// Where the low half of a 64-bit number lies in memory.
constexpr int LowHalf = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 0 : 1;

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

bool TPrimes::IsPrimeAboveTop(std::int64_t n) const {
    const std::int64_t top = PrimeList[PrimeCount];

    // IsPrime calls this for n > top > 0 only, so the square root and every
    // remainder below are taken of a positive number.
    //
    // Each prime is tried as a divisor before it is compared with s, so the
    // first prime above s is tried too. That costs one division and cannot
    // give a wrong answer: a divisor above s means n is composite anyway.
    std::int64_t s = 0;
    if (n <= std::int64_t{UINT32_MAX}) {
        // The same trial in 32 bits, whose division is the cheaper one; every
        // prime tried before the loop stops is at most s < 2^16. A double
        // holds n exactly and its correctly rounded root truncates to the
        // same floor(sqrt(n)) as the extended one, far below 2^52.
        //
        // A table prime below 2^16 is tested by multiplication with its
        // precomputed inverse, once it is seen to be the prime the inverse
        // belongs to; any other by the division itself.
        //
        // Four slots are tested at once, in one vector. A block answers for
        // the first of its slots, in ascending order, whose prime divides m
        // or lies above s32: the answer of trying the slots one by one. A
        // block holding a slot whose prime is not the inverse's (a table
        // changed by hand) is left to the slot-by-slot loop below.
        const auto m = static_cast<std::uint32_t>(n);
        const auto s32 = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(m)));
        const std::int64_t* const list = PrimeList.data();
        const TLanes ms = {m, m, m, m};
        const TLanes ss = {s32, s32, s32, s32};
        const std::int32_t blocks = std::min(PrimeCount, static_cast<std::int32_t>(InverseCount));
        std::int32_t i = 1;
        for (; i + 3 <= blocks; i += 4) {
            // Slots i..i + 3 lie inside both tables.
            const auto slot = static_cast<std::size_t>(i);
            // Slots i, i + 1 and i + 2, i + 3, each as two halves; a slot
            // differs from the inverse's prime when either half does.
            const TLanes first = LoadLanes(list + slot);
            const TLanes second = LoadLanes(list + slot + 2);
            const auto strange = (first != LoadLanes(&Inverses.Prime[slot])) |
                                 (second != LoadLanes(&Inverses.Prime[slot + 2]));
            const TLanes p = __builtin_shufflevector(first, second, LowHalf, LowHalf + 2,
                                                     LowHalf + 4, LowHalf + 6);
            const auto divides =
                ms * LoadLanes(&Inverses.Inverse[slot]) <= LoadLanes(&Inverses.Limit[slot]);
            const auto past = p > ss;
            if (!AnyLane(divides | past | strange)) continue;
            if (AnyLane(strange)) break;
            for (int lane = 0; lane < 4; ++lane) {
                if (divides[lane] != 0) return false;
                if (past[lane] != 0) return true;
            }
        }
        // The slots left: those past the last whole block, and all from a
        // block that held another prime.
        for (; i <= PrimeCount; ++i) {
            const std::int64_t p = list[i];
            const auto slot = static_cast<std::size_t>(i);
            const bool divides = slot <= InverseCount && Inverses.Prime[slot] == p
                                     ? m * Inverses.Inverse[slot] <= Inverses.Limit[slot]
                                     : n % p == 0;
            if (divides) return false;
            if (p > s32) return true;
        }
        s = s32;
    } else {
        s = TruncSqrt(n);
        for (std::int32_t i = 1; i <= PrimeCount; ++i) {
            const std::int64_t p = PrimeList[i];
            if (n % p == 0) return false;
            if (p > s) return true;
        }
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
