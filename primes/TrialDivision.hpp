// The kernels of TPrimes::IsPrime above the table's top, each one way of
// doing one step of the trial division, called in turn by IsPrimeAboveTop:
//   TrialBlocks32  table primes below 2^16, four slots at a time, for n < 2^32
//   TrialLoop32    table primes one slot at a time, for n < 2^32
//   TrialLoop64    table primes one slot at a time, for any n
//   WheelPastTable candidates coprime to 30 above the table's top, after
//                  TrialBelowWheel for a table cut below 13
// Internal to the prime engine and its tests; not installed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quenvara {

namespace primes_detail {

// What a trial over table slots settled: a divisor was found, the primes
// passed the square root, or neither before the slots ran out (or before a
// block the kernel leaves to another).
enum class TTrial : std::uint8_t { Composite, Prime, Undecided };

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

// The prime engine's table of inverses, computed at compile time.
const TInverses& InverseTable();

// Four 32-bit lanes in the compiler's portable vector type: SSE2 on x86-64,
// NEON on ARM, plain scalar code where there is no vector unit. A comparison
// of two gives a mask, all ones in each lane where it holds. The trial needs
// nothing beyond the baseline instruction set, so one build runs anywhere.
using TLanes = std::uint32_t __attribute__((vector_size(16)));

inline TLanes LoadLanes(const void* From) {
    TLanes lanes;
    std::memcpy(&lanes, From, sizeof lanes);
    return lanes;
}

// True when any lane of a mask is set.
template <class TMask> bool AnyLane(TMask Mask) {
    static_assert(sizeof Mask == 16);
    std::uint64_t halves[2];
    std::memcpy(halves, &Mask, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// Where the low half of a 64-bit number lies in memory.
inline constexpr int LowHalf = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 0 : 1;

// Tries the table's slots 1, 2, ... below 2^16 on m, four at a time, by
// multiplication with the inverses, up to the last whole block within
// min(Count, InverseCount). A block answers for the first of its slots, in
// ascending order, whose prime divides m or lies above s (floor(sqrt(m))):
// the answer of trying the slots one by one. A block holding a slot whose
// prime is not the inverse's (a table changed by hand) ends the kernel.
// Undecided: Next is the first slot not tried.
inline TTrial TrialBlocks32(const std::int64_t* List, std::int32_t Count, const TInverses& Inv,
                            std::uint32_t m, std::uint32_t s, std::int32_t& Next) {
    const TLanes ms = {m, m, m, m};
    const TLanes ss = {s, s, s, s};
    const std::int32_t blocks = Count < static_cast<std::int32_t>(InverseCount)
                                    ? Count
                                    : static_cast<std::int32_t>(InverseCount);
    std::int32_t i = 1;
    for (; i + 3 <= blocks; i += 4) {
        const auto slot = static_cast<std::size_t>(i);
        // Slots i, i + 1 and i + 2, i + 3, each as two halves; a slot differs
        // from the inverse's prime when either half does.
        const TLanes first = LoadLanes(List + slot);
        const TLanes second = LoadLanes(List + slot + 2);
        const auto strange =
            (first != LoadLanes(&Inv.Prime[slot])) | (second != LoadLanes(&Inv.Prime[slot + 2]));
        const TLanes p =
            __builtin_shufflevector(first, second, LowHalf, LowHalf + 2, LowHalf + 4, LowHalf + 6);
        const auto divides = ms * LoadLanes(&Inv.Inverse[slot]) <= LoadLanes(&Inv.Limit[slot]);
        const auto past = p > ss;
        if (!AnyLane(divides | past | strange)) continue;
        if (AnyLane(strange)) break;
        for (int lane = 0; lane < 4; ++lane) {
            if (divides[lane] != 0) return TTrial::Composite;
            if (past[lane] != 0) return TTrial::Prime;
        }
    }
    Next = i;
    return TTrial::Undecided;
}

// Tries the table's slots From..Count on m one by one, in ascending order: a
// slot below 2^16 whose prime is the inverse's by multiplication, any other
// by division. Each prime is tried before it is compared with s, so the first
// prime above s is tried too; a divisor above s means m is composite anyway.
inline TTrial TrialLoop32(const std::int64_t* List, std::int32_t Count, const TInverses& Inv,
                          std::int32_t From, std::uint32_t m, std::uint32_t s) {
    for (std::int32_t i = From; i <= Count; ++i) {
        const std::int64_t p = List[i];
        const auto slot = static_cast<std::size_t>(i);
        const bool divides = slot <= InverseCount && Inv.Prime[slot] == p
                                 ? m * Inv.Inverse[slot] <= Inv.Limit[slot]
                                 : std::int64_t{m} % p == 0;
        if (divides) return TTrial::Composite;
        if (p > s) return TTrial::Prime;
    }
    return TTrial::Undecided;
}

// The same over 64 bits, by division: slots 1..Count on n > 0, s = floor(sqrt(n)).
inline TTrial TrialLoop64(const std::int64_t* List, std::int32_t Count, std::int64_t n,
                          std::int64_t s) {
    for (std::int32_t i = 1; i <= Count; ++i) {
        const std::int64_t p = List[i];
        if (n % p == 0) return TTrial::Composite;
        if (p > s) return TTrial::Prime;
    }
    return TTrial::Undecided;
}

// The primes up to 13 above Top, for a table cut by hand below 13 (the
// engine's own reaches 10^6): they are tried on n in ascending order, up to
// s = floor(sqrt(n)), before the wheel, which starts at 17 there. A table cut
// to no slot at all (Top = -1) leaves numbers below 2 to this step too.
inline TTrial TrialBelowWheel(std::int64_t n, std::int64_t Top, std::int64_t s) {
    if (n < 2) return TTrial::Composite;
    for (const std::int64_t q : {2, 3, 5, 7, 11, 13}) {
        if (q <= Top) continue;
        if (q > s) return TTrial::Prime;
        if (n % q == 0) return TTrial::Composite;
    }
    return TTrial::Undecided;
}

// Where the wheel past a table whose top is Top starts: d = 13 mod 30, at or
// below Top, so that no candidate above Top is skipped (a few at or below it
// may be tried again); d = 13 for a top below 13, which TrialBelowWheel has
// covered.
inline std::int64_t WheelStart(std::int64_t Top) {
    if (Top < 13) return 13;
    std::int64_t c = Top + 2;
    while (c % 15 != 0)
        c -= 2;
    return c - 2;
}

// Primality of an n that no prime up to the table's top Top divides, where
// Top < s = floor(sqrt(n)) < 2^32: past the table only numbers coprime to 30
// can be prime divisors, once 2, 3 and 5 have been tried (by the table or by
// TrialBelowWheel).
inline bool WheelPastTable(std::int64_t n, std::int64_t Top, std::int64_t s) {
    if (Top < 13) {
        const TTrial small = TrialBelowWheel(n, Top, s);
        if (small != TTrial::Undecided) return small == TTrial::Prime;
    }
    std::int64_t d = WheelStart(Top);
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

} // namespace primes_detail

} // namespace quenvara
