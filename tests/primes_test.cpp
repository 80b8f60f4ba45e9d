// Tests of TPrimes (the prime table, IsPrime, NextPrime, FindInTable) and of
// StartPrimes/StopPrimes and of the trial-division kernels, checked against a
// sieve written here, the shared Miller-Rabin oracle and published values.
#include "Oracles.hpp"
#include "Threads.hpp"
#include "TrialDivision.hpp"
#include <quenvara/Primes.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using quenvara::NoNextPrime;
using quenvara::PrimeTable;
using quenvara::StartPrimes;
using quenvara::StopPrimes;
using quenvara::TPrimes;
namespace primes_detail = quenvara::primes_detail;

namespace {

using i64 = std::int64_t;

constexpr i64 Int64Max = std::numeric_limits<i64>::max();
constexpr i64 Int64Min = std::numeric_limits<i64>::min();

// Published values: pi(10^6) = 78498 and 1000003 is the first prime above
// 10^6, so the table holds 78499 primes and 1000003 is its top.
constexpr std::int32_t TopSlot = 78499;
constexpr i64 Top = 1000003;
constexpr i64 LargestPrime64 = 9223372036854775783; // 2^63 - 25

// Every n up to this bound is checked against the reference sieve.
constexpr i64 SieveBound = 3000000;

// Reference 1: a plain sieve of Eratosthenes; true at n when n is prime, 0..SieveBound.
const std::vector<bool>& ReferenceSieve() {
    static const std::vector<bool> prime = [] {
        std::vector<bool> p(SieveBound + 1, true);
        p[0] = p[1] = false;
        for (i64 i = 2; i * i <= SieveBound; ++i)
            if (p[i])
                for (i64 j = i * i; j <= SieveBound; j += i)
                    p[j] = false;
        return p;
    }();
    return prime;
}

bool SievePrime(i64 n) {
    return n >= 0 && ReferenceSieve()[static_cast<std::size_t>(n)];
}

// The primes up to and including Top, from the reference sieve.
const std::vector<i64>& ReferenceTablePrimes() {
    static const std::vector<i64> primes = [] {
        std::vector<i64> v;
        for (i64 n = 2; n <= Top; ++n)
            if (SievePrime(n)) v.push_back(n);
        return v;
    }();
    return primes;
}

// Reference 2: the shared Miller-Rabin oracle.
i64 ReferenceNextPrime(i64 n) {
    do
        ++n;
    while (!oracle::IsPrime(n));
    return n;
}

// One table for all the tests; it is read-only after construction.
const TPrimes& Table() {
    static const TPrimes table;
    return table;
}

// --- The table -------------------------------------------------------------

TEST(PrimeTableTest, HoldsEveryPrimeUpToTheFirstAboveAMillion) {
    const TPrimes& t = Table();
    ASSERT_EQ(t.PrimeCount, TopSlot);
    ASSERT_EQ(t.PrimeList.size(), static_cast<std::size_t>(t.PrimeCount) + 1);
    EXPECT_EQ(t.PrimeList[0], -1);
    EXPECT_EQ(t.PrimeList[1], 2);
    EXPECT_EQ(t.PrimeList[2], 3);
    EXPECT_EQ(t.PrimeList[3], 5);
    EXPECT_EQ(t.PrimeList[4], 7);
    EXPECT_EQ(t.PrimeList[t.PrimeCount], Top);

    const std::vector<i64> held(t.PrimeList.begin() + 1, t.PrimeList.end());
    EXPECT_TRUE(held == ReferenceTablePrimes()) << "PrimeList[1..] differs from the sieve";
}

TEST(PrimeTableTest, StartAndStopManageTheGlobalTable) {
    StopPrimes();
    ASSERT_EQ(PrimeTable, nullptr);

    StartPrimes();
    ASSERT_NE(PrimeTable, nullptr);
    EXPECT_EQ(PrimeTable->PrimeCount, TopSlot);
    const TPrimes* first = PrimeTable;
    StartPrimes(); // a second start keeps the table it has
    EXPECT_EQ(PrimeTable, first);

    StopPrimes();
    EXPECT_EQ(PrimeTable, nullptr);
    StopPrimes(); // stopping twice is harmless
    EXPECT_EQ(PrimeTable, nullptr);
}

struct FindCase {
    const char* name;
    i64 n;
    bool found;
    std::int32_t index;
};

TEST(PrimeTableTest, FindInTableNamedCases) {
    const std::array<FindCase, 15> cases{{
        {"most negative", Int64Min, false, 1},
        {"the sentinel's value -1", -1, false, 1},
        {"zero", 0, false, 1},
        {"one", 1, false, 1},
        {"two, the first prime", 2, true, 1},
        {"three", 3, true, 2},
        {"four, between 3 and 5", 4, false, 3},
        {"seven", 7, true, 4},
        {"49, 53 is the 16th prime", 49, false, 16},
        {"999983, largest prime below 10^6", 999983, true, TopSlot - 1},
        {"one million", 1000000, false, TopSlot},
        {"the top", Top, true, TopSlot},
        {"just above the top", Top + 1, false, TopSlot + 1},
        {"1000033, the next prime, not held", 1000033, false, TopSlot + 1},
        {"most positive", Int64Max, false, TopSlot + 1},
    }};
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t index = -7;
        EXPECT_EQ(Table().FindInTable(c.n, index), c.found);
        EXPECT_EQ(index, c.index);
    }
}

TEST(PrimeTableTest, FindInTableAgreesWithTheSieveForEveryN) {
    const std::vector<i64>& primes = ReferenceTablePrimes();
    int failures = 0;
    for (i64 n = -3; n <= Top + 3 && failures < 10; ++n) {
        const auto it = std::lower_bound(primes.begin(), primes.end(), n);
        const bool found = it != primes.end() && *it == n;
        const auto slot = static_cast<std::int32_t>(it - primes.begin()) + 1;
        std::int32_t index = -7;
        const bool got = Table().FindInTable(n, index);
        if (got != found || index != slot) {
            ADD_FAILURE() << "n = " << n << ": got (" << got << ", " << index << "), expected ("
                          << found << ", " << slot << ")";
            ++failures;
        }
    }
}

// A caller may shorten the table by lowering PrimeCount: the search must then
// keep to slots 1..PrimeCount, also where it looks among the first slots only.
TEST(PrimeTableTest, FindInTableKeepsToTheSlotsOfAShortenedTable) {
    const std::vector<i64>& primes = ReferenceTablePrimes();
    TPrimes shortened = Table();
    for (const std::int32_t count :
         {0, 1, 2, 7, 8, 9, 98, 99, 100, 998, 999, 1000, 9998, 9999, 10000, 10001}) {
        SCOPED_TRACE("PrimeCount = " + std::to_string(count));
        shortened.PrimeCount = count;
        const auto end = primes.begin() + count;
        for (i64 n = -2; n <= 10010; ++n) {
            const auto it = std::lower_bound(primes.begin(), end, n);
            std::int32_t index = -7;
            const bool found = shortened.FindInTable(n, index);
            ASSERT_EQ(found, it != end && *it == n) << "n = " << n;
            ASSERT_EQ(index, static_cast<std::int32_t>(it - primes.begin()) + 1) << "n = " << n;
        }
    }
}

// A table cut by hand below 13 lacks the odd multiple of 15 that the wheel past
// it starts from, and below 5 some of the primes the wheel never tries: IsPrime
// must still answer every number, small ones and squares of small primes too,
// and NextPrime, which searches upward with it, every successor.
TEST(PrimeTableTest, IsPrimeAndNextPrimeAnswerAboveATableCutBelowThirteen) {
    TPrimes shortened = Table();
    for (const std::int32_t count : {0, 1, 2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE("PrimeCount = " + std::to_string(count));
        shortened.PrimeCount = count;
        i64 next = 2; // the smallest prime above n, by the oracle
        for (i64 n = -3; n <= 20000; ++n) {
            ASSERT_EQ(shortened.IsPrime(n), oracle::IsPrime(n)) << "n = " << n;
            if (n >= next)
                for (next = n + 1; !oracle::IsPrime(next); ++next) {
                }
            ASSERT_EQ(shortened.NextPrime(n), next) << "n = " << n;
        }
        for (const i64 n : {i64{1000003} * 1000003, i64{999983} * 1000003, i64{4294967291},
                            i64{4294967296}, i64{1000000000039}})
            ASSERT_EQ(shortened.IsPrime(n), oracle::IsPrime(n)) << "n = " << n;
    }
}

// --- IsPrime ---------------------------------------------------------------

TEST(PrimesTest, IsPrimeAgreesWithASieveUpToThreeMillion) {
    int failures = 0;
    for (i64 n = -100; n <= SieveBound && failures < 10; ++n) {
        if (Table().IsPrime(n) != SievePrime(n)) {
            ADD_FAILURE() << "IsPrime(" << n << ") should be " << SievePrime(n);
            ++failures;
        }
    }
}

struct PrimalityCase {
    const char* name;
    i64 n;
    bool prime;
};

// Published values, each also confirmed by the oracle.
TEST(PrimesTest, IsPrimeKnownValues) {
    const std::array<PrimalityCase, 16> cases{{
        {"most negative", Int64Min, false},
        {"minus two", -2, false},
        {"zero", 0, false},
        {"one", 1, false},
        {"two", 2, true},
        {"49 = 7^2", 49, false},
        {"the top", Top, true},
        {"top squared", Top * Top, false},
        {"top times 1000033", Top * 1000033, false},
        {"999983 squared", i64{999983} * 999983, false},
        {"999999937, largest prime below 10^9", 999999937, true},
        {"2^31 - 1, a Mersenne prime", 2147483647, true},
        {"4294967311, first prime above 2^32", 4294967311, true},
        {"10^12 + 39, first prime above 10^12", 1000000000039, true},
        {"2^63 - 1 = 7^2 * 73 * 127 * 337 * 92737 * 649657", Int64Max, false},
        {"2^63 - 2, even", Int64Max - 1, false},
    }};
    for (const PrimalityCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Table().IsPrime(c.n), c.prime) << "n = " << c.n;
        EXPECT_EQ(oracle::IsPrime(c.n), c.prime) << "the case itself is wrong";
    }
}

struct SampleRange {
    const char* name;
    i64 lo, hi;
    int count;
};

TEST(PrimesTest, IsPrimeAgreesWithTheOracleOnRandomOddNumbers) {
    const std::array<SampleRange, 4> ranges{{
        {"seven to nine digits", SieveBound, 1000000000, 3000},
        {"up to 10^12, the table's reach", 1000000000, 1000000000000, 1000},
        {"10^12 to 10^14, past the table", 1000000000000, 100000000000000, 300},
        {"10^14 to 10^15", 100000000000000, 1000000000000000, 60},
    }};
    std::mt19937_64 rng(20240611);
    for (const SampleRange& r : ranges) {
        SCOPED_TRACE(r.name);
        std::uniform_int_distribution<i64> pick(r.lo, r.hi);
        int primes = 0;
        for (int k = 0; k < r.count; ++k) {
            const i64 n = pick(rng) | 1;
            const bool expected = oracle::IsPrime(n);
            primes += expected;
            ASSERT_EQ(Table().IsPrime(n), expected) << "n = " << n;
        }
        EXPECT_GT(primes, 0) << "the sample held no prime";
    }
}

// Squares and products of primes that are not in the table, one for each
// residue class of the wheel mod 30: the divisor can only be found by the
// wheel, and the square p^2 has its divisor exactly at the square root.
TEST(PrimesTest, IsPrimeRejectsProductsOfPrimesPastTheTop) {
    const std::array<i64, 8> residues{1, 7, 11, 13, 17, 19, 23, 29};
    for (const i64 r : residues) {
        i64 p = Top + 1;
        while (p % 30 != r || !oracle::IsPrime(p))
            ++p;
        const i64 q = ReferenceNextPrime(p);
        SCOPED_TRACE("p = " + std::to_string(p) + " (" + std::to_string(r) +
                     " mod 30), q = " + std::to_string(q));
        EXPECT_TRUE(Table().IsPrime(p));
        EXPECT_FALSE(Table().IsPrime(p * p));
        EXPECT_FALSE(Table().IsPrime(p * q));
        EXPECT_FALSE(Table().IsPrime(p * q * 2 + p)); // p * (2q + 1)
    }
}

// Around p^2 the square root crosses from one prime to the next; between the
// top's square and the next square the table alone decides.
TEST(PrimesTest, IsPrimeAgreesWithTheOracleAroundSquaresOfPrimes) {
    // 65521 is the last prime below 2^16, the last tried in 32 bits, and
    // 65537 the first whose square needs 64.
    const std::array<i64, 8> roots{65521, 65537, 999979, 999983, Top, 1000033, 1000037, 1000039};
    for (const i64 p : roots) {
        SCOPED_TRACE("p = " + std::to_string(p));
        for (i64 n = p * p - 150; n <= p * p + 150; ++n)
            ASSERT_EQ(Table().IsPrime(n), oracle::IsPrime(n)) << "n = " << n;
    }
}

// Just below 2^32 the square root passes the last prime below 2^16, so the
// 32-bit trial runs through all of its primes; just above, 64 bits take over.
TEST(PrimesTest, IsPrimeAgreesWithTheOracleAroundTwoToTheThirtyTwo) {
    constexpr i64 TwoTo32 = i64{1} << 32;
    int primes = 0;
    for (i64 n = TwoTo32 - 3000; n <= TwoTo32 + 3000; ++n) {
        const bool expected = oracle::IsPrime(n);
        primes += expected;
        ASSERT_EQ(Table().IsPrime(n), expected) << "n = " << n;
    }
    EXPECT_GT(primes, 200);
}

// Above the top, IsPrime tries the primes the table holds. A table changed by
// hand, with 4 where 5 was, no longer finds the divisor 5; 7, beside it, is
// still tried.
TEST(PrimesTest, IsPrimeTriesThePrimesTheTableHolds) {
    TPrimes changed = Table();
    ASSERT_EQ(changed.PrimeList[3], 5);
    changed.PrimeList[3] = 4;
    EXPECT_TRUE(changed.IsPrime(5 * 1000033));
    EXPECT_FALSE(Table().IsPrime(5 * 1000033));
    EXPECT_FALSE(changed.IsPrime(7 * 1000033));
    EXPECT_FALSE(changed.IsPrime(4 * 1000033 + 2));    // even
    EXPECT_TRUE(changed.IsPrime(999999937));           // a prime is still one
    EXPECT_FALSE(changed.IsPrime(i64{65521} * 65519)); // its last 32-bit divisor
}

TEST(PrimesTest, IsPrimeRejectsEveryNineDigitPandigital) {
    std::array<int, 9> digits{1, 2, 3, 4, 5, 6, 7, 8, 9};
    int tested = 0;
    do {
        i64 n = 0;
        for (const int d : digits)
            n = n * 10 + d;
        ASSERT_FALSE(Table().IsPrime(n)) << "n = " << n; // its digits sum to 45
        ++tested;
    } while (std::next_permutation(digits.begin(), digits.end()));
    EXPECT_EQ(tested, 362880);
}

// The square of the largest prime whose square fits in 64 bits: its only
// divisor is the last candidate the wheel reaches, near 3.04e9 (about 8e8
// divisions, two seconds under the sanitizers).
TEST(PrimesTest, IsPrimeRejectsTheLargestSquareOfAPrime) {
    i64 p = 3037000499; // floor(sqrt(2^63 - 1))
    ASSERT_LE(p, Int64Max / p);
    ASSERT_GT(p + 1, Int64Max / (p + 1));
    while (!oracle::IsPrime(p))
        --p;
    EXPECT_FALSE(Table().IsPrime(p * p)) << p << " squared";
}

// --- NextPrime -------------------------------------------------------------

struct NextCase {
    const char* name;
    i64 n;
    i64 next;
};

TEST(PrimesTest, NextPrimeKnownValues) {
    const std::array<NextCase, 18> cases{{
        {"most negative", Int64Min, 2},
        {"minus one", -1, 2},
        {"zero", 0, 2},
        {"one", 1, 2},
        {"two", 2, 3},
        {"13, held: the next slot", 13, 17},
        {"14, absent: the slot above", 14, 17},
        {"999983", 999983, Top},
        {"one million", 1000000, Top},
        {"the top, by upward search", Top, 1000033},
        {"1000034, even, above the top", 1000034, 1000037},
        {"10^12", 1000000000000, 1000000000039},
        {"2^32", 4294967296, 4294967311},
        {"2^31 - 2", 2147483646, 2147483647},
        {"the largest 64-bit prime", LargestPrime64, NoNextPrime},
        {"just above it", LargestPrime64 + 1, NoNextPrime},
        {"2^63 - 2", Int64Max - 1, NoNextPrime},
        {"most positive", Int64Max, NoNextPrime},
    }};
    for (const NextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Table().NextPrime(c.n), c.next) << "n = " << c.n;
    }
}

// 2^63 - 25 is the largest prime below 2^63 (published); finding it costs one
// full trial division near the top of the range.
TEST(PrimesTest, NextPrimeReachesTheLargest64BitPrime) {
    EXPECT_EQ(Table().NextPrime(LargestPrime64 - 1), LargestPrime64);
}

TEST(PrimesTest, NextPrimeAgreesWithTheSieve) {
    // Every n from below 2 to a little past the top: table slots, then the
    // upward search from even, odd and multiple-of-3 starting points.
    std::vector<i64> primes;
    for (i64 n = 2; n <= SieveBound; ++n)
        if (SievePrime(n)) primes.push_back(n);
    int failures = 0;
    for (i64 n = -10; n <= Top + 100000 && failures < 10; ++n) {
        const i64 expected = *std::upper_bound(primes.begin(), primes.end(), n);
        if (Table().NextPrime(n) != expected) {
            ADD_FAILURE() << "NextPrime(" << n << ") should be " << expected;
            ++failures;
        }
    }
    // Then prime to prime up to the sieve's end.
    const auto start = std::upper_bound(primes.begin(), primes.end(), Top + 100000) - 1;
    for (auto it = start; it + 1 != primes.end(); ++it)
        ASSERT_EQ(Table().NextPrime(*it), *(it + 1)) << "after " << *it;
}

TEST(PrimesTest, NextPrimeAgreesWithTheOracleAboveTenToTheTwelve) {
    std::mt19937_64 rng(7013);
    std::uniform_int_distribution<i64> pick(1000000000000, 100000000000000);
    for (int k = 0; k < 100; ++k) {
        const i64 n = pick(rng);
        SCOPED_TRACE("n = " + std::to_string(n));
        const i64 next = Table().NextPrime(n);
        ASSERT_GT(next, n);
        ASSERT_TRUE(oracle::IsPrime(next)) << next;
        for (i64 m = n + 1; m < next; ++m)
            ASSERT_FALSE(oracle::IsPrime(m)) << "skipped the prime " << m;
    }
}

} // namespace

// --- The trial-division kernels --------------------------------------------

namespace {

using primes_detail::TTrial;

i64 IntegerRoot(i64 n) {
    i64 r = static_cast<i64>(std::sqrt(static_cast<double>(n)));
    while (r * r > n)
        --r;
    while ((r + 1) * (r + 1) <= n)
        ++r;
    return r;
}

TTrial Expected(i64 n) {
    return oracle::IsPrime(n) ? TTrial::Prime : TTrial::Composite;
}

// The 32-bit trial as IsPrime runs it: the blocks, then the loop from where
// they stopped.
TTrial BlocksThenLoop(const TPrimes& t, std::uint32_t m) {
    const auto s = static_cast<std::uint32_t>(IntegerRoot(m));
    const auto& inverses = primes_detail::InverseTable();
    std::int32_t next = -1;
    const TTrial blocks =
        primes_detail::TrialBlocks32(t.PrimeList.data(), t.PrimeCount, inverses, m, s, next);
    if (blocks != TTrial::Undecided) return blocks;
    EXPECT_GE(next, 1);
    return primes_detail::TrialLoop32(t.PrimeList.data(), t.PrimeCount, inverses, next, m, s);
}

// Numbers below 2^32 above the top: random odd ones, squares and products of
// primes up to 2^16 (the divisor at or next to the root), the block edges.
std::vector<std::uint32_t> ThirtyTwoBitSamples() {
    std::vector<std::uint32_t> samples;
    std::mt19937_64 random(20261224);
    std::uniform_int_distribution<std::uint32_t> any(static_cast<std::uint32_t>(Top) + 1,
                                                     UINT32_MAX);
    for (int i = 0; i < 4000; ++i)
        samples.push_back(any(random) | 1u);
    for (const i64 p : {1009, 4099, 65519, 65521}) {
        const i64 q = ReferenceNextPrime(p);
        for (const i64 n : {p * p, p * q, p * p + 2, p * q - 2})
            if (n > Top && n <= UINT32_MAX) samples.push_back(static_cast<std::uint32_t>(n));
    }
    samples.push_back(UINT32_MAX);  // 3 * 5 * 17 * 257 * 65537
    samples.push_back(4294967291u); // the largest prime below 2^32
    return samples;
}

} // namespace

// The four-at-a-time blocks, the slot-by-slot loop and the 64-bit loop give
// the same answer for every sample, and it is the oracle's.
TEST(TrialDivisionTest, TheKernelsAgreeWithEachOtherAndTheOracle) {
    const TPrimes& t = Table();
    const auto& inverses = primes_detail::InverseTable();
    for (const std::uint32_t m : ThirtyTwoBitSamples()) {
        const auto s = static_cast<std::uint32_t>(IntegerRoot(m));
        const TTrial expected = Expected(m);
        ASSERT_EQ(BlocksThenLoop(t, m), expected) << "blocks, m = " << m;
        ASSERT_EQ(primes_detail::TrialLoop32(t.PrimeList.data(), t.PrimeCount, inverses, 1, m, s),
                  expected)
            << "32-bit loop, m = " << m;
        ASSERT_EQ(primes_detail::TrialLoop64(t.PrimeList.data(), t.PrimeCount, m, s), expected)
            << "64-bit loop, m = " << m;
    }
}

// A block holding a slot changed by hand is left to the loop, which divides
// by what the slot holds; blocks before it still answer.
TEST(TrialDivisionTest, TheBlocksStopAtASlotThatIsNotTheInversesPrime) {
    TPrimes changed = Table();
    ASSERT_EQ(changed.PrimeList[7], 17);
    changed.PrimeList[7] = 16;
    const auto& inverses = primes_detail::InverseTable();
    const std::uint32_t m = 17u * 1000033u; // 17 is now missing from the table
    const auto s = static_cast<std::uint32_t>(IntegerRoot(m));
    std::int32_t next = -1;
    EXPECT_EQ(primes_detail::TrialBlocks32(changed.PrimeList.data(), changed.PrimeCount, inverses,
                                           m, s, next),
              TTrial::Undecided);
    EXPECT_EQ(next, 5); // the block of slots 5..8
    EXPECT_EQ(BlocksThenLoop(changed, m), TTrial::Prime);
    EXPECT_EQ(BlocksThenLoop(changed, 3u * 1000033u), TTrial::Composite);      // before the block
    EXPECT_EQ(BlocksThenLoop(changed, 16u * 1000033u + 2), TTrial::Composite); // even
    EXPECT_EQ(BlocksThenLoop(changed, 19u * 1000033u), TTrial::Composite);     // beside it
}

// A table too short to reach the root leaves the answer open.
TEST(TrialDivisionTest, ALoopPastTheTablesEndIsUndecided) {
    const TPrimes& t = Table();
    const auto& inverses = primes_detail::InverseTable();
    const std::uint32_t m = 65521u * 65519u;
    const auto s = static_cast<std::uint32_t>(IntegerRoot(m));
    EXPECT_EQ(primes_detail::TrialLoop32(t.PrimeList.data(), 100, inverses, 1, m, s),
              TTrial::Undecided);
    EXPECT_EQ(primes_detail::TrialLoop64(t.PrimeList.data(), 100, m, s), TTrial::Undecided);
    const i64 past = 1000033 * i64{1000037}; // both factors above the top
    EXPECT_EQ(primes_detail::TrialLoop64(t.PrimeList.data(), t.PrimeCount, past, IntegerRoot(past)),
              TTrial::Undecided);
}

// The wheel decides numbers that no table prime divides: with the real top
// for numbers past 10^12, and with a short table (primes up to 97) for
// smaller ones, where it does nearly all the work.
TEST(TrialDivisionTest, TheWheelAgreesWithTheOracleOnNumbersWithoutSmallDivisors) {
    struct Case {
        const char* name;
        i64 top, lo, hi;
        int count;
    };
    const std::array<Case, 3> cases{{
        {"top 97, up to 10^10", 97, 10000, 10000000000, 3000},
        {"top 97, up to 2^40", 97, 10000000000, i64{1} << 40, 300},
        {"the real top, 10^12 to 10^14", Top, 1000000000000, 100000000000000, 200},
    }};
    std::mt19937_64 random(97);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uniform_int_distribution<i64> pick(c.lo, c.hi);
        int tried = 0;
        while (tried < c.count) {
            const i64 n = pick(random);
            bool small = false;
            for (const i64 p : ReferenceTablePrimes()) {
                if (p > c.top) break;
                small = small || n % p == 0;
            }
            if (small) continue;
            ++tried;
            ASSERT_EQ(primes_detail::WheelPastTable(n, c.top, IntegerRoot(n)), oracle::IsPrime(n))
                << "n = " << n;
        }
    }
    // Squares and products of two primes just past each top.
    for (const i64 top : {i64{97}, Top}) {
        const i64 p = ReferenceNextPrime(top);
        const i64 q = ReferenceNextPrime(p);
        for (const i64 n : {p * p, p * q, q * q})
            EXPECT_FALSE(primes_detail::WheelPastTable(n, top, IntegerRoot(n))) << "n = " << n;
    }
}

// --- quenvara::IsPrime, CountPrimes and Primes over 64 bits -------------------

namespace {

using u64 = std::uint64_t;

constexpr u64 Uint64Max = std::numeric_limits<u64>::max();

// Reference 3: a plain sieve of Eratosthenes below 10^7, separate from the
// table's (which stops at three million).
constexpr u64 WideSieveBound = 10000000;
const std::vector<bool>& WideSieve() {
    static const std::vector<bool> prime = [] {
        std::vector<bool> p(WideSieveBound, true);
        p[0] = p[1] = false;
        for (u64 i = 2; i * i < WideSieveBound; ++i)
            if (p[i])
                for (u64 j = i * i; j < WideSieveBound; j += i)
                    p[j] = false;
        return p;
    }();
    return prime;
}

u64 SieveCount(u64 Low, u64 High) {
    const std::vector<bool>& sieve = WideSieve();
    return static_cast<u64>(std::count(sieve.begin() + static_cast<std::ptrdiff_t>(Low),
                                       sieve.begin() + static_cast<std::ptrdiff_t>(High), true));
}

// The primes of [Low, High), each number tried by the oracle.
std::vector<u64> OraclePrimes(u64 Low, u64 High) {
    std::vector<u64> primes;
    for (u64 n = Low; n < High; ++n)
        if (oracle::IsPrimeUnsigned(n)) primes.push_back(n);
    return primes;
}

std::vector<u64> Walk(u64 Low, u64 High) {
    std::vector<u64> primes;
    for (const u64 p : quenvara::Primes(Low, High))
        primes.push_back(p);
    return primes;
}

TEST(IsPrime64Test, AgreesWithASieveBelowTenToTheSeven) {
    const std::vector<bool>& sieve = WideSieve();
    std::size_t wrong = 0;
    for (u64 n = 0; n < WideSieveBound; ++n)
        if (quenvara::IsPrime(n) != sieve[n] && ++wrong < 10) ADD_FAILURE() << "n = " << n;
    EXPECT_EQ(wrong, 0u);
}

// Named primes and composites: strong pseudoprimes to the first prime bases
// (each the smallest for its set of bases), Carmichael numbers, products of
// two primes near 2^32, and the largest primes of 32, 63 and 64 bits. Each
// expectation is also the oracle's.
TEST(IsPrime64Test, KnownPrimesAndStrongPseudoprimes) {
    struct Case {
        const char* Name;
        u64 N;
        bool Prime;
    };
    const Case Cases[] = {
        {"StrongPseudoprimeTo2", 2047, false},
        {"StrongPseudoprimeTo2And3", 1373653, false},
        {"StrongPseudoprimeTo2To5", 25326001, false},
        {"StrongPseudoprimeTo2To7", 3215031751, false},
        {"StrongPseudoprimeTo2And7And61", 4759123141, false},
        {"StrongPseudoprimeTo2To11", 2152302898747, false},
        {"StrongPseudoprimeTo2To13", 3474749660383, false},
        {"StrongPseudoprimeTo2To17", 341550071728321, false},
        {"StrongPseudoprimeTo2To23", 3825123056546413051, false},
        {"Carmichael561", 561, false},
        {"Carmichael41041", 41041, false},
        {"Carmichael9746347772161", 9746347772161, false},
        {"LargestPrimeBelow2To32", 4294967291, true},
        {"FirstPrimeAbove2To32", 4294967311, true},
        {"SquareOfLargestPrimeBelow2To32", 4294967291ull * 4294967291ull, false},
        {"TwoPrimesBelow2To32", 4294967291ull * 4294967279ull, false},
        {"MersennePrime2To61", 2305843009213693951, true},
        {"LargestPrimeBelow2To63", 9223372036854775783, true},
        {"LargestPrimeBelow2To64", 18446744073709551557ull, true},
        {"TwoTo64Minus1", Uint64Max, false},
        {"TwoTo63", 9223372036854775808ull, false},
        {"TenTo12Plus39", 1000000000039, true},
        {"Zero", 0, false},
        {"One", 1, false},
        {"Two", 2, true},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(quenvara::IsPrime(c.N), c.Prime);
        EXPECT_EQ(oracle::IsPrimeUnsigned(c.N), c.Prime);
    }
    // The other integer types choose the template, not a conversion of a
    // negative number to a huge unsigned one.
    EXPECT_TRUE(quenvara::IsPrime(97));
    EXPECT_FALSE(quenvara::IsPrime(-7));
    EXPECT_FALSE(quenvara::IsPrime(Int64Min));
    EXPECT_TRUE(quenvara::IsPrime(i64{LargestPrime64}));
    EXPECT_TRUE(quenvara::IsPrime(4294967291u));
    EXPECT_TRUE(quenvara::IsPrime(18446744073709551557ull));
    EXPECT_FALSE(quenvara::IsPrime(static_cast<unsigned char>(255)));
}

TEST(IsPrime64Test, AgreesWithTheOracleOnRandomAndStructuredNumbers) {
    std::mt19937_64 random(20270103);
    std::vector<u64> numbers;
    for (int i = 0; i < 20000; ++i)
        numbers.push_back(random() >> (random() % 64));
    // Products of two primes of about 32 bits, and squares of primes: no
    // small divisor, and each passes some bases.
    std::vector<u64> large;
    for (u64 n = 4294967296ull - 2000; large.size() < 60; ++n)
        if (oracle::IsPrimeUnsigned(n)) large.push_back(n);
    for (std::size_t i = 0; i + 1 < large.size(); ++i) {
        numbers.push_back(large[i] * large[i]);
        numbers.push_back(large[i] * large[i + 1]);
    }
    // Around the ends of 32, 63 and 64 bits.
    for (const u64 centre : {4294967296ull, 9223372036854775808ull})
        for (u64 n = centre - 500; n < centre + 500; ++n)
            numbers.push_back(n);
    for (u64 n = Uint64Max - 1000; n != 0; ++n)
        numbers.push_back(n);
    for (const u64 n : numbers)
        EXPECT_EQ(quenvara::IsPrime(n), oracle::IsPrimeUnsigned(n)) << "n = " << n;
}

// Published prime counts pi(x) (OEIS A006880, and pi(2^32)).
TEST(CountPrimesTest, PublishedPrimeCounts) {
    struct Case {
        u64 X;
        u64 Pi;
    };
    const Case Cases[] = {
        {1, 0},
        {2, 1},
        {3, 2},
        {10, 4},
        {100, 25},
        {1000, 168},
        {10000, 1229},
        {100000, 9592},
        {1000000, 78498},
        {10000000, 664579},
        {100000000, 5761455},
        {1000000000, 50847534},
        {4294967296ull, 203280221},
    };
    for (const Case& c : Cases)
        EXPECT_EQ(quenvara::CountPrimes(0, c.X + 1), c.Pi) << "pi(" << c.X << ")";
}

// Intervals counted and walked, against the sieve below 10^7 and the oracle
// above: every residue of the wheel at each end, the first segment's edges,
// intervals long enough for several segments, and intervals near 2^63 and
// 2^64 (the last of them shorter than sqrt(High) / 64, where each number is
// tested instead of sieved).
TEST(CountPrimesTest, IntervalsAgreeWithIndependentCounts) {
    struct Case {
        const char* Name;
        u64 Low, High;
    };
    const Case Cases[] = {
        {"Empty", 100, 100},
        {"Reversed", 200, 100},
        {"BelowTwo", 0, 2},
        {"Two", 2, 3},
        {"TwoToSeven", 2, 7},
        {"Small", 0, 1000},
        {"SeveralSegments", 123457, 9000001},
        {"TenTo12", 1000000000000, 1000000200000},
        {"TenTo15", 1000000000000000, 1000000000300000},
        {"Around2To63", 9223372036854675808ull, 9223372036854875808ull},
        {"Below2To64", Uint64Max - 200000, Uint64Max},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Name);
        std::vector<u64> expected;
        if (c.High <= WideSieveBound) {
            for (u64 n = c.Low; n < c.High; ++n)
                if (WideSieve()[n]) expected.push_back(n);
        } else {
            expected = OraclePrimes(c.Low, c.High);
        }
        EXPECT_EQ(quenvara::CountPrimes(c.Low, c.High), expected.size());
        EXPECT_EQ(Walk(c.Low, c.High), expected);
    }
    // Every small interval: all residues at both ends.
    for (u64 low = 0; low < 70; ++low)
        for (u64 high = low; high < 200; ++high)
            ASSERT_EQ(quenvara::CountPrimes(low, high), SieveCount(low, high))
                << low << ".." << high;
}

// The ten largest primes below 2^64 (2^64 - k for the published k).
TEST(CountPrimesTest, TheLargest64BitPrimes) {
    std::vector<u64> expected;
    for (const u64 k : {363, 353, 323, 279, 257, 189, 179, 95, 83, 59})
        expected.push_back(0 - k);
    EXPECT_EQ(Walk(Uint64Max - 400, Uint64Max), expected);
    EXPECT_EQ(quenvara::CountPrimes(Uint64Max - 400, Uint64Max), 10u);
    EXPECT_EQ(OraclePrimes(Uint64Max - 400, Uint64Max), expected);
}

// Counts of parts add up to the count of the whole, cut anywhere (also at
// the edges of a segment of 128 KB, 3,932,160 numbers); walking the range
// twice from begin() gives the same primes.
TEST(CountPrimesTest, PartsAddUpToTheWhole) {
    const u64 Whole = quenvara::CountPrimes(1000, 20000000);
    EXPECT_EQ(Whole, 1270607u - 168u); // pi(2 * 10^7) - pi(1000)
    std::mt19937_64 random(7);
    for (u64 trial = 0; trial < 20; ++trial) {
        u64 cut = 1000 + random() % (20000000 - 1000);
        if (trial < 4) cut = 3932160 * (trial + 1) + trial - 2;
        EXPECT_EQ(quenvara::CountPrimes(1000, cut) + quenvara::CountPrimes(cut, 20000000), Whole)
            << "cut at " << cut;
    }
    auto range = quenvara::Primes(999000, 1001000);
    std::vector<u64> first;
    for (const u64 p : range)
        first.push_back(p);
    std::vector<u64> second;
    for (const u64 p : range)
        second.push_back(p);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.size(), SieveCount(999000, 1001000));
}

// Each thread with its own sieve, range and tests: the answers of one thread
// alone, also when four run at once (ThreadSanitizer runs this suite).
TEST(PrimesThreadsTest, FourThreadsCountWalkAndTestAtOnce) {
    struct Work {
        u64 Low, High;
        u64 Count = 0, Walked = 0, Tested = 0;
    };
    std::vector<Work> alone = {{0, 3000000, 0, 0, 0},
                               {1000000000000, 1000003000000, 0, 0, 0},
                               {Uint64Max - 300000, Uint64Max, 0, 0, 0},
                               {9223372036854775808ull, 9223372036855775808ull, 0, 0, 0}};
    const auto run = [](Work& w) {
        w.Count = quenvara::CountPrimes(w.Low, w.High);
        w.Walked = 0;
        for (const u64 p : quenvara::Primes(w.Low, w.High))
            w.Walked += p % 1000;
        w.Tested = 0;
        for (u64 n = w.High - 3000; n < w.High; ++n)
            w.Tested += quenvara::IsPrime(n) ? 1 : 0;
    };
    const std::vector<Work> together = threads::AloneThenTogether(alone, run);
    for (std::size_t i = 0; i < alone.size(); ++i) {
        EXPECT_EQ(together[i].Count, alone[i].Count);
        EXPECT_EQ(together[i].Walked, alone[i].Walked);
        EXPECT_EQ(together[i].Tested, alone[i].Tested);
    }
}

} // namespace
