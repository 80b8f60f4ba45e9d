// Tests of TComboSet: every kind against a plain reference enumeration for
// small N and R, argument adjustment, the count helpers and their limits.
#include "HookGuard.hpp"
#include "Oracles.hpp"
#include <quenvara/ComboSet.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <numeric>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

using quenvara::CountTooLarge;
using quenvara::SelectionMessageHook;
using quenvara::Selector;
using quenvara::skColexCombinations;
using quenvara::skLexCombinations;
using quenvara::skLexMultisets;
using quenvara::skLexMultisetsAlt;
using quenvara::skLexPermutations;
using quenvara::skLexTuples;
using quenvara::skLexTuplesAlt;
using quenvara::skRevColexCombinations;
using quenvara::skRevLexCombinations;
using quenvara::skRevLexMultisets;
using quenvara::skRevLexPermutations;
using quenvara::skRevLexTuples;
using quenvara::StartSelection;
using quenvara::StopSelection;
using quenvara::TComboSet;

namespace {

using Selection = std::vector<std::int64_t>;

// ---- Reference enumeration, written without the engine's rules ----------

enum class Shape { Increasing, Distinct, Any, NonDecreasing };

// What each kind code enumerates, restated from the kind list in the header;
// the order of each kind is the shared oracle's.
Shape ShapeOf(std::uint8_t kind) {
    static const Shape table[12] = {
        Shape::Increasing, Shape::Distinct,      Shape::Increasing,    Shape::Distinct,
        Shape::Increasing, Shape::Increasing,    Shape::Any,           Shape::Any,
        Shape::Any,        Shape::NonDecreasing, Shape::NonDecreasing, Shape::NonDecreasing,
    };
    return table[kind];
}

bool Fits(const Selection& s, Shape shape) {
    switch (shape) {
    case Shape::Increasing:
        return std::adjacent_find(s.begin(), s.end(), std::greater_equal<>()) == s.end();
    case Shape::NonDecreasing:
        return std::adjacent_find(s.begin(), s.end(), std::greater<>()) == s.end();
    case Shape::Distinct: {
        if (std::all_of(s.begin(), s.end(), [](std::int64_t v) { return v >= 0 && v < 64; })) {
            std::uint64_t seen = 0;
            for (std::int64_t v : s) {
                if (seen >> v & 1) return false;
                seen |= std::uint64_t{1} << v;
            }
            return true;
        }
        Selection sorted = s;
        std::sort(sorted.begin(), sorted.end());
        return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    }
    case Shape::Any:
        break;
    }
    return true;
}

// Every R-tuple over 1..N by an odometer, kept if it has the kind's shape,
// then sorted into the kind's order.
std::vector<Selection> Reference(std::uint8_t kind, int n, int r) {
    const Shape shape = ShapeOf(kind);
    const oracle::SelectionOrder order = oracle::OrderOfKind(kind);
    std::vector<Selection> out;
    Selection t(static_cast<std::size_t>(r), 1);
    for (;;) {
        if (Fits(t, shape)) out.push_back(t);
        int p = r - 1;
        while (p >= 0 && t[static_cast<std::size_t>(p)] == n)
            t[static_cast<std::size_t>(p--)] = 1;
        if (p < 0) break;
        ++t[static_cast<std::size_t>(p)];
    }
    std::sort(out.begin(), out.end(), [&](const Selection& a, const Selection& b) {
        return oracle::ComesBefore(a, b, order);
    });
    return out;
}

// ---- Driving the engine ---------------------------------------------------

Selection Current(const TComboSet& s) {
    return Selection(s.Chosen.begin() + 1, s.Chosen.begin() + 1 + s.R);
}

std::vector<Selection> Collect(TComboSet& s) {
    std::vector<Selection> out;
    while (s.Advance())
        out.push_back(Current(s));
    return out;
}

std::vector<Selection> Collect(std::uint16_t r, std::uint16_t n, std::uint8_t kind) {
    TComboSet s;
    s.Configure(r, n, kind);
    return Collect(s);
}

// "12 13 14" for single-digit values.
std::string Render(const std::vector<Selection>& list) {
    std::string text;
    for (const Selection& s : list) {
        if (!text.empty()) text += ' ';
        for (std::int64_t v : s)
            text += std::to_string(v);
    }
    return text;
}

std::string Show(const Selection& s) {
    std::string text = "(";
    for (std::size_t i = 0; i < s.size(); ++i)
        text += (i ? "," : "") + std::to_string(s[i]);
    return text + ")";
}

// The sentinels are intact and, for the arrangement kinds, Taken flags
// exactly the values in the selection.
testing::AssertionResult StateIsConsistent(const TComboSet& s) {
    if (s.Chosen[0] != 0 || s.Chosen[s.R + 1u] != 0)
        return testing::AssertionFailure() << "sentinel overwritten";
    if (s.Kind == skLexPermutations || s.Kind == skRevLexPermutations) {
        std::int64_t flagged = 0;
        for (std::int64_t f : s.Taken)
            flagged += f;
        if (flagged != s.R)
            return testing::AssertionFailure() << flagged << " values flagged, R = " << s.R;
        for (std::size_t i = 1; i <= s.R; ++i)
            if (s.Taken[static_cast<std::size_t>(s.Chosen[i])] != 1)
                return testing::AssertionFailure() << "value " << s.Chosen[i] << " not flagged";
    }
    return testing::AssertionSuccess();
}

// Runs the configured engine to its end, comparing with the expected list.
testing::AssertionResult MatchesReference(TComboSet& s, const std::vector<Selection>& expected) {
    std::size_t count = 0;
    while (s.Advance()) {
        if (count >= expected.size())
            return testing::AssertionFailure() << "extra selection " << Show(Current(s));
        if (Current(s) != expected[count])
            return testing::AssertionFailure()
                   << "selection " << count << " is " << Show(Current(s)) << ", expected "
                   << Show(expected[count]);
        if (auto ok = StateIsConsistent(s); !ok) return ok << " after selection " << count;
        ++count;
    }
    if (count != expected.size())
        return testing::AssertionFailure() << count << " selections, expected " << expected.size();
    if (s.Total != static_cast<std::int64_t>(count))
        return testing::AssertionFailure() << "Total " << s.Total << ", selections " << count;
    if (s.Advance() || s.Advance())
        return testing::AssertionFailure() << "Advance answered true after false";
    return testing::AssertionSuccess();
}

// n choose k for 0 <= k <= n <= 128 by Pascal's rule; C(128, 64) < 2^125.
__extension__ typedef unsigned __int128 Wide;
const std::vector<std::vector<Wide>>& Pascal() {
    static const std::vector<std::vector<Wide>> rows = [] {
        std::vector<std::vector<Wide>> p(129);
        for (std::size_t n = 0; n < p.size(); ++n) {
            p[n].assign(n + 1, 1);
            for (std::size_t k = 1; k < n; ++k)
                p[n][k] = p[n - 1][k - 1] + p[n - 1][k];
        }
        return p;
    }();
    return rows;
}

std::int64_t Clamp(Wide v) {
    return v > static_cast<Wide>(INT64_MAX) ? CountTooLarge : static_cast<std::int64_t>(v);
}

const std::int64_t F20 = 2432902008176640000; // 20!

} // namespace

// ---- Enumeration ----------------------------------------------------------

TEST(ComboSetTest, EveryKindMatchesReferenceForSmallSets) {
    for (std::uint8_t kind = 0; kind <= 11; ++kind) {
        const bool repeating = kind >= skLexTuples;
        for (int n = 1; n <= 7; ++n) {
            // Tuples and multisets also take R above N; the bound on N^R keeps
            // the reference odometer small.
            const int maxR = repeating ? 7 : n;
            for (int r = 1; r <= maxR; ++r) {
                if (repeating && std::pow(n, r) > 120000) continue;
                SCOPED_TRACE("kind " + std::to_string(kind) + ", N " + std::to_string(n) + ", R " +
                             std::to_string(r));
                TComboSet s;
                s.Configure(static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(n), kind);
                ASSERT_EQ(s.N, n);
                ASSERT_EQ(s.R, r);
                EXPECT_TRUE(MatchesReference(s, Reference(kind, n, r)));
            }
        }
    }
}

TEST(ComboSetTest, FourValuesTwoPositionsInEveryOrder) {
    struct Row {
        std::uint8_t kind;
        const char* selections;
    };
    const Row rows[] = {
        {skLexCombinations, "12 13 14 23 24 34"},
        {skLexPermutations, "12 13 14 21 23 24 31 32 34 41 42 43"},
        {skRevLexCombinations, "34 24 23 14 13 12"},
        {skRevLexPermutations, "43 42 41 34 32 31 24 23 21 14 13 12"},
        {skColexCombinations, "12 13 23 14 24 34"},
        {skRevColexCombinations, "34 24 14 23 13 12"},
        {skLexTuples, "11 12 13 14 21 22 23 24 31 32 33 34 41 42 43 44"},
        {skLexTuplesAlt, "11 12 13 14 21 22 23 24 31 32 33 34 41 42 43 44"},
        {skRevLexTuples, "44 43 42 41 34 33 32 31 24 23 22 21 14 13 12 11"},
        {skLexMultisets, "11 12 13 14 22 23 24 33 34 44"},
        {skLexMultisetsAlt, "11 12 13 14 22 23 24 33 34 44"},
        {skRevLexMultisets, "44 34 33 24 23 22 14 13 12 11"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Render(Collect(2, 4, row.kind)), row.selections) << "kind " << int{row.kind};
}

TEST(ComboSetTest, NineDigitOrderingsFollowNextPermutation) {
    TComboSet s;
    s.Configure(9, 9, skLexPermutations);
    EXPECT_EQ(s.Total, 362880);
    Selection expected(9);
    std::iota(expected.begin(), expected.end(), 1);
    std::int64_t count = 0;
    Selection second, last;
    bool more = true;
    while (s.Advance()) {
        ASSERT_TRUE(more) << "more orderings than std::next_permutation gives";
        const Selection got = Current(s);
        ASSERT_EQ(got, expected) << "ordering " << count;
        if (++count == 2) second = got;
        last = got;
        more = std::next_permutation(expected.begin(), expected.end());
    }
    EXPECT_FALSE(more);
    EXPECT_EQ(count, 362880);
    EXPECT_EQ(second, (Selection{1, 2, 3, 4, 5, 6, 7, 9, 8}));
    EXPECT_EQ(last, (Selection{9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_FALSE(s.Advance());
}

TEST(ComboSetTest, OneValueGivesOneSelectionInEveryKind) {
    for (std::uint8_t kind = 0; kind <= 11; ++kind)
        EXPECT_EQ(Collect(0, 0, kind), (std::vector<Selection>{{1}})) << "kind " << int{kind};
}

// At the most positions allowed, 600, long enumerations start correctly, keep
// their values in 1..N, advance in the kind's order and never touch the
// sentinel. (Arrangements reach 600 by having N and R reduced to 600.)
TEST(ComboSetTest, SixHundredPositionsStepInOrder) {
    struct Row {
        const char* name;
        std::uint16_t r, n;
        std::uint8_t kind;
        std::int64_t first, firstStep; // first selection: first, first + step, ...
    };
    const Row rows[] = {
        {"LexCombinationsLargeN", 600, 65535, skLexCombinations, 1, 1},
        {"RevLexCombinationsLargeN", 600, 65535, skRevLexCombinations, 64936, 1},
        {"ColexCombinationsLargeN", 600, 65535, skColexCombinations, 1, 1},
        {"RevColexCombinationsLargeN", 600, 1000, skRevColexCombinations, 401, 1},
        {"LexPermutations", 700, 700, skLexPermutations, 1, 1},
        {"RevLexPermutations", 65535, 65535, skRevLexPermutations, 600, -1},
        {"LexTuples", 600, 3, skLexTuples, 1, 0},
        {"LexTuplesAlt", 600, 3, skLexTuplesAlt, 1, 0},
        {"RevLexTuples", 600, 3, skRevLexTuples, 3, 0},
        {"LexMultisets", 600, 5, skLexMultisets, 1, 0},
        {"LexMultisetsAlt", 600, 5, skLexMultisetsAlt, 1, 0},
        {"RevLexMultisets", 600, 5, skRevLexMultisets, 5, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TComboSet s;
        s.Configure(row.r, row.n, row.kind);
        ASSERT_EQ(s.R, 600);
        ASSERT_TRUE(s.Advance());
        Selection first(600);
        for (std::size_t i = 0; i < first.size(); ++i)
            first[i] = row.first + row.firstStep * static_cast<std::int64_t>(i);
        EXPECT_EQ(Current(s), first);
        const Shape shape = ShapeOf(row.kind);
        const oracle::SelectionOrder order = oracle::OrderOfKind(row.kind);
        Selection previous = Current(s);
        for (int step = 0; step < 2000 && s.Advance(); ++step) {
            const Selection now = Current(s);
            ASSERT_TRUE(std::all_of(now.begin(), now.end(),
                                    [&](std::int64_t v) { return v >= 1 && v <= s.N; }));
            ASSERT_TRUE(Fits(now, shape)) << "step " << step;
            ASSERT_TRUE(oracle::ComesBefore(previous, now, order)) << "step " << step;
            ASSERT_TRUE(StateIsConsistent(s)) << "step " << step;
            ASSERT_EQ(s.Chosen[601], 0);
            previous = now;
        }
    }
}

TEST(ComboSetTest, AdvanceAnswersFalseBeforeConfigure) {
    TComboSet s;
    EXPECT_FALSE(s.Advance());
    EXPECT_EQ(s.N, 0);
    EXPECT_EQ(s.Total, 0);
}

TEST(ComboSetTest, CodesAboveElevenYieldNothing) {
    for (int code : {12, 13, 100, 255}) {
        SCOPED_TRACE(code);
        TComboSet s;
        s.Configure(3, 3, static_cast<std::uint8_t>(code));
        EXPECT_EQ(s.Total, 0);
        EXPECT_FALSE(s.Advance());
        EXPECT_FALSE(s.Advance());
        EXPECT_EQ(TComboSet::CountSelections(3, 3, static_cast<std::uint8_t>(code)), 0);
    }
}

// ---- Configure's adjustments ----------------------------------------------

TEST(ComboSetTest, ConfigureAdjustsArgumentsAndCounts) {
    struct Row {
        const char* name;
        std::uint16_t r, n;
        std::uint8_t kind;
        std::uint16_t wantN, wantR;
        std::int64_t wantTotal;
    };
    const Row rows[] = {
        {"ZeroBecomesOne", 0, 0, skLexPermutations, 1, 1, 1},
        {"ZeroRBecomesOne", 0, 5, skRevLexTuples, 5, 1, 5},
        {"ArrangementRCappedAtN", 5, 3, skLexPermutations, 3, 3, 6},
        {"CombinationRCappedAtN", 9, 3, skColexCombinations, 3, 3, 1},
        {"UnknownCodeRCappedAtN", 9, 3, 200, 3, 3, 0},
        {"TupleRKeptAboveN", 9, 3, skLexTuples, 3, 9, 19683},
        {"MultisetRKeptAboveN", 9, 3, skLexMultisets, 3, 9, 55},
        {"ArrangementNCappedAt600", 2, 700, skLexPermutations, 600, 2, 359400},
        {"MultisetNCappedAt600", 1, 700, skRevLexMultisets, 600, 1, 600},
        {"UnknownCodeNCappedAt600", 3, 700, 12, 600, 3, 0},
        {"CombinationNKept", 2, 700, skLexCombinations, 700, 2, 244650},
        {"CombinationNKeptAtMost", 1, 65535, skRevColexCombinations, 65535, 1, 65535},
        {"TupleAt600", 600, 5, skLexTuples, 5, 600, CountTooLarge},
        {"CombinationAt600", 600, 700, skRevLexCombinations, 700, 600, CountTooLarge},
        // More than 600 positions: refused, everything zero.
        {"TupleAbove600Refused", 601, 5, skLexTuples, 0, 0, 0},
        {"TupleOneValueAbove600Refused", 65535, 1, skRevLexTuples, 0, 0, 0},
        {"MultisetAbove600Refused", 65535, 1, skLexMultisetsAlt, 0, 0, 0},
        {"CombinationAbove600Refused", 650, 700, skRevLexCombinations, 0, 0, 0},
        {"TwentyFactorial", 20, 20, skRevLexPermutations, 20, 20, F20},
        {"ArrangementProductBeyond64Bits", 20, 21, skLexPermutations, 21, 20, CountTooLarge},
        {"ArrangementRAboveTwenty", 21, 21, skLexPermutations, 21, 21, CountTooLarge},
        {"TuplesBeyond64Bits", 63, 2, skLexTuples, 2, 63, CountTooLarge},
        {"TuplesJustInside", 62, 2, skLexTuplesAlt, 2, 62, std::int64_t{1} << 62},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TComboSet s;
        s.Configure(row.r, row.n, row.kind);
        EXPECT_EQ(s.N, row.wantN);
        EXPECT_EQ(s.R, row.wantR);
        EXPECT_EQ(s.Kind, row.kind);
        EXPECT_EQ(s.Total, row.wantTotal);
    }
}

TEST(ComboSetTest, ReconfiguringRestartsFromTheBeginning) {
    TComboSet s;
    s.Configure(2, 4, skRevLexPermutations);
    ASSERT_TRUE(s.Advance());
    ASSERT_TRUE(s.Advance());
    s.Configure(3, 5, skLexPermutations); // leaves no stale flags behind
    EXPECT_TRUE(MatchesReference(s, Reference(skLexPermutations, 5, 3)));
    s.Configure(2, 3, skLexCombinations); // after exhaustion, too
    EXPECT_EQ(Render(Collect(s)), "12 13 23");
}

// ---- Counts -----------------------------------------------------------------

TEST(ComboSetTest, CountHelpersKnownValues) {
    struct Row {
        const char* name;
        std::int64_t got, want;
    };
    const Row rows[] = {
        {"Binomial(3,3)", TComboSet::Binomial(3, 3), 1},
        {"Binomial(5,3) n<=k", TComboSet::Binomial(5, 3), 1},
        {"Binomial(2,4)", TComboSet::Binomial(2, 4), 6},
        {"Binomial(3,10)", TComboSet::Binomial(3, 10), 120},
        {"Binomial(0,5)", TComboSet::Binomial(0, 5), 1},
        {"Binomial(-1,5) negative k", TComboSet::Binomial(-1, 5), 1},
        {"Binomial(-3,-5) n<=k", TComboSet::Binomial(-3, -5), 1},
        {"Binomial(-5,-3) negative k", TComboSet::Binomial(-5, -3), 1},
        {"Binomial(33,66)", TComboSet::Binomial(33, 66), 7219428434016265740},
        {"Binomial(34,68)", TComboSet::Binomial(34, 68), CountTooLarge},
        {"Binomial(2,2^32)", TComboSet::Binomial(2, std::int64_t{1} << 32), 9223372034707292160},
        {"Binomial(2,2^32+1)", TComboSet::Binomial(2, (std::int64_t{1} << 32) + 1), CountTooLarge},
        {"Binomial(2999997,3000000)", TComboSet::Binomial(2999997, 3000000), 4499995500001000000},
        {"Binomial(100,2^62)", TComboSet::Binomial(100, std::int64_t{1} << 62), CountTooLarge},
        {"Factorial(0)", TComboSet::Factorial(0), 1},
        {"Factorial(1)", TComboSet::Factorial(1), 1},
        {"Factorial(2)", TComboSet::Factorial(2), 2},
        {"Factorial(9)", TComboSet::Factorial(9), 362880},
        {"Factorial(20)", TComboSet::Factorial(20), F20},
        {"Factorial(21)", TComboSet::Factorial(21), 1},
        {"Factorial(-1)", TComboSet::Factorial(-1), 1},
        {"PowerCount(3,4)", TComboSet::PowerCount(3, 4), 64},
        {"PowerCount(2,1)", TComboSet::PowerCount(2, 1), 1},
        {"PowerCount(0,0) 0^0", TComboSet::PowerCount(0, 0), 1},
        {"PowerCount(0,7)", TComboSet::PowerCount(0, 7), 1},
        {"PowerCount(3,0)", TComboSet::PowerCount(3, 0), 0},
        {"PowerCount(-1,5) negative R", TComboSet::PowerCount(-1, 5), 1},
        {"PowerCount(3,-2) negative N", TComboSet::PowerCount(3, -2), 1},
        {"PowerCount(62,2)", TComboSet::PowerCount(62, 2), std::int64_t{1} << 62},
        {"PowerCount(63,2)", TComboSet::PowerCount(63, 2), CountTooLarge},
        {"PowerCount(64,2)", TComboSet::PowerCount(64, 2), CountTooLarge},
        {"PowerCount(39,3)", TComboSet::PowerCount(39, 3), 4052555153018976267},
        {"PowerCount(40,3)", TComboSet::PowerCount(40, 3), CountTooLarge},
        {"PowerCount(2,3037000499)", TComboSet::PowerCount(2, 3037000499), 9223372030926249001},
        {"PowerCount(2,3037000500)", TComboSet::PowerCount(2, 3037000500), CountTooLarge},
        {"PowerCount(huge,1)", TComboSet::PowerCount(INT64_MAX, 1), 1},
        {"PowerCount(huge,2)", TComboSet::PowerCount(INT64_MAX, 2), CountTooLarge},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.got, row.want) << row.name;
}

TEST(ComboSetTest, BinomialMatchesPascalUpTo128) {
    const auto& p = Pascal();
    for (std::int64_t n = 0; n <= 128; ++n)
        for (std::int64_t k = 0; k <= n + 2; ++k) {
            const std::int64_t want =
                k >= n ? 1 : Clamp(p[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)]);
            ASSERT_EQ(TComboSet::Binomial(k, n), want) << "C(" << n << ", " << k << ")";
        }
}

TEST(ComboSetTest, CountSelectionsMatchesPascalForEveryKind) {
    // R! * C(N, R), N^R and C(N + R - 1, R) from the Pascal rows, wide and
    // clamped only at the end, for every kind over a range crossing 2^63.
    const auto& p = Pascal();
    for (std::int64_t n = 1; n <= 64; ++n)
        for (std::int64_t r = 1; r <= 64; ++r) {
            const auto C = [&](std::int64_t a, std::int64_t b) {
                return p[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
            };
            Wide factorial = 1;
            for (std::int64_t i = 2; i <= r && factorial <= INT64_MAX; ++i)
                factorial *= static_cast<Wide>(i);
            Wide power = 1;
            for (std::int64_t i = 0; i < r && power <= INT64_MAX; ++i)
                power *= static_cast<Wide>(n);
            const Wide subsets = r <= n ? C(n, r) : 1;
            const Wide arrangements =
                subsets > INT64_MAX || factorial > INT64_MAX ? Wide{1} << 64 : factorial * subsets;
            const std::int64_t want[12] = {
                Clamp(subsets),         Clamp(arrangements),    Clamp(subsets),
                Clamp(arrangements),    Clamp(subsets),         Clamp(subsets),
                Clamp(power),           Clamp(power),           Clamp(power),
                Clamp(C(n + r - 1, r)), Clamp(C(n + r - 1, r)), Clamp(C(n + r - 1, r)),
            };
            for (std::uint8_t kind = 0; kind <= 11; ++kind) {
                if (kind < skLexTuples && r > n) continue; // Configure never asks for these
                ASSERT_EQ(TComboSet::CountSelections(static_cast<std::uint16_t>(r),
                                                     static_cast<std::uint16_t>(n), kind),
                          want[kind])
                    << "kind " << int{kind} << ", N " << n << ", R " << r;
            }
        }
}

TEST(ComboSetTest, ExtendedPrecisionOverflowThrows) {
    EXPECT_THROW(TComboSet::Binomial(30000, 65535), std::overflow_error);
    EXPECT_THROW(TComboSet::Binomial(INT64_MAX / 2, INT64_MAX), std::overflow_error);
    EXPECT_THROW(TComboSet::CountSelections(30000, 65535, skLexCombinations), std::overflow_error);
    EXPECT_THROW(TComboSet::CountSelections(30000, 65535, skRevLexMultisets), std::overflow_error);
}

// Requests with more than 600 positions, and counts that overflow extended
// precision, are refused with the limit message; the engine is left empty and
// safe to step.
TEST(ComboSetTest, ConfigureRefusesWhatExceedsTheLimits) {
    struct Row {
        const char* name;
        std::uint16_t r, n;
        std::uint8_t kind;
    };
    const Row rows[] = {
        {"HugeCombination", 30000, 65535, skLexCombinations},
        {"LongTuples", 601, 2, skLexTuples},
        {"LongMultisets", 65535, 65535, skRevLexMultisets},
        {"LongColexCombination", 1000, 1000, skColexCombinations},
    };
    std::vector<std::string> messages;
    const support::SelectionHookGuard hook(
        [&](const std::string& text) { messages.push_back(text); });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        TComboSet s;
        s.Configure(3, 4, skLexPermutations);
        ASSERT_TRUE(s.Advance());
        s.Configure(row.r, row.n, row.kind);
        EXPECT_EQ(messages,
                  std::vector<std::string>{"Values for N, R, and selected type exceed max values"});
        EXPECT_EQ(s.N, 0);
        EXPECT_EQ(s.R, 0);
        EXPECT_EQ(s.Total, 0);
        EXPECT_TRUE(std::all_of(s.Chosen.begin(), s.Chosen.end(), [](auto v) { return v == 0; }));
        EXPECT_TRUE(std::all_of(s.Taken.begin(), s.Taken.end(), [](auto v) { return v == 0; }));
        EXPECT_FALSE(s.Advance());
        EXPECT_FALSE(s.Advance());
    }
}

// Configure called from inside the message hook: a configuration the hook
// makes stands when the outer call returns; a refused one made there is not
// reported again (no recursion); a hook that replaces itself while it runs
// is not destroyed under itself, and the new hook gets the next message.
// Runs under the sanitizers.
TEST(ComboSetTest, ConfigureFromInsideTheMessageHook) {
    const std::string limit = "Values for N, R, and selected type exceed max values";
    TComboSet s;
    std::vector<std::string> messages;
    {
        const support::SelectionHookGuard hook([&](const std::string& text) {
            messages.push_back(text);
            s.Configure(2, 4, skLexCombinations);
        });
        s.Configure(601, 2, skLexTuples);
        EXPECT_EQ(messages, std::vector<std::string>{limit});
        EXPECT_EQ(s.N, 4);
        EXPECT_EQ(s.R, 2);
        EXPECT_EQ(s.Total, 6);
        EXPECT_EQ(Render(Collect(s)), "12 13 14 23 24 34");
    }
    messages.clear();
    {
        const support::SelectionHookGuard hook([&](const std::string& text) {
            messages.push_back(text);
            s.Configure(601, 2, skLexTuples); // refused again, inside the hook
        });
        s.Configure(601, 2, skLexTuples);
        EXPECT_EQ(messages, std::vector<std::string>{limit});
        EXPECT_EQ(s.N, 0);
        EXPECT_FALSE(s.Advance());
        s.Configure(601, 2, skLexTuples); // a later refusal is reported again
        EXPECT_EQ(messages.size(), 2u);
    }
    messages.clear();
    {
        std::vector<std::string> later;
        // The padding makes the hook too large for std::function's own
        // buffer, so that destroying it while it runs frees memory the
        // sanitizer watches; the hook goes on to use its captures.
        const support::SelectionHookGuard hook(
            [&, padding = std::string(1000, 'x')](const std::string& text) {
                SelectionMessageHook = [&](const std::string& next) { later.push_back(next); };
                messages.push_back(text + padding.substr(0, 0));
            });
        s.Configure(601, 2, skLexTuples);
        s.Configure(601, 2, skLexTuples);
        EXPECT_EQ(messages, std::vector<std::string>{limit});
        EXPECT_EQ(later, std::vector<std::string>{limit});
    }
    // A hook that throws leaves the engine empty and the next refusal reported.
    {
        const support::SelectionHookGuard hook([](const std::string&) { throw 7; });
        s.Configure(3, 5, skLexCombinations);
        EXPECT_THROW(s.Configure(601, 2, skLexTuples), int);
        EXPECT_EQ(s.Total, 0);
        EXPECT_FALSE(s.Advance());
        EXPECT_THROW(s.Configure(601, 2, skLexTuples), int);
    }
}

TEST(ComboSetTest, DefaultMessageHookWritesALineToStandardError) {
    testing::internal::CaptureStderr();
    SelectionMessageHook("Values for N, R, and selected type exceed max values");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Values for N, R, and selected type exceed max values\n");
}

TEST(ComboSetTest, StartSelectionMakesOneSelector) {
    StartSelection();
    ASSERT_NE(Selector, nullptr);
    TComboSet* const first = Selector;
    EXPECT_EQ(first->N, 0);
    EXPECT_EQ(first->Total, 0);
    EXPECT_FALSE(first->Advance());
    StartSelection();
    EXPECT_EQ(Selector, first);
}

TEST(ComboSetTest, StopSelectionReleasesTheSelectorAndAStartMakesAFreshOne) {
    StartSelection();
    Selector->Configure(2, 4, quenvara::skLexCombinations);
    ASSERT_TRUE(Selector->Advance());
    StopSelection();
    EXPECT_EQ(Selector, nullptr);
    StopSelection(); // stopping twice is harmless
    EXPECT_EQ(Selector, nullptr);
    StartSelection();
    ASSERT_NE(Selector, nullptr);
    EXPECT_EQ(Selector->N, 0);
    EXPECT_EQ(Selector->Total, 0);
    EXPECT_FALSE(Selector->Advance());
}

// ---- The Selections range ------------------------------------------------

// What Configure and Advance give, one vector per true answer.
std::vector<Selection> SteppedSelections(std::uint16_t r, std::uint16_t n, std::uint8_t kind) {
    TComboSet s;
    s.Configure(r, n, kind);
    std::vector<Selection> out;
    while (s.Advance())
        out.emplace_back(s.Chosen.begin() + 1, s.Chosen.begin() + 1 + s.R);
    return out;
}

// Every element of the range is the engine's selection at the same step, the
// number of elements is the engine's count (std::ranges::distance agrees),
// and a refused request is empty and still sends the limit message once.
TEST(SelectionsTest, WalksWhatConfigureAndAdvanceGive) {
    struct Row {
        const char* name;
        std::uint16_t r, n;
        std::uint8_t kind;
        std::int64_t count; // published value; -1: refused
    };
    const Row rows[] = {
        {"OrderingsOfNine", 9, 9, skLexPermutations, 362880},
        {"PairsOfFour", 2, 4, skLexCombinations, 6},
        {"ArrangementsReverse", 2, 4, skRevLexPermutations, 12},
        {"RevLexCombinations", 3, 6, skRevLexCombinations, 20},
        {"Colex", 3, 7, skColexCombinations, 35},
        {"RevColex", 2, 5, skRevColexCombinations, 10},
        {"Tuples", 3, 3, skLexTuples, 27},
        {"TuplesAlt", 2, 4, skLexTuplesAlt, 16},
        {"RevTuples", 2, 3, skRevLexTuples, 9},
        {"Multisets", 3, 4, skLexMultisets, 20},
        {"MultisetsAlt", 2, 4, skLexMultisetsAlt, 10},
        {"RevMultisets", 2, 4, skRevLexMultisets, 10},
        {"RReducedToN", 5, 3, skLexPermutations, 6},
        {"ZeroBecomesOne", 0, 0, skLexPermutations, 1},
        {"AllOfNineAtOnce", 9, 9, skLexCombinations, 1},
        {"CodeAboveEleven", 3, 3, 12, 0},
        {"CodeTwoHundred", 2, 5, 200, 0},
        {"RefusedTuples", 601, 2, skLexTuples, -1},
        {"RefusedHugeCombination", 30000, 65535, skLexCombinations, -1},
    };
    std::vector<std::string> messages;
    const support::SelectionHookGuard hook(
        [&](const std::string& text) { messages.push_back(text); });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        const std::vector<Selection> stepped = SteppedSelections(row.r, row.n, row.kind);
        const std::size_t steppedMessages = messages.size();
        messages.clear();

        std::vector<Selection> walked;
        for (std::span<const std::int64_t> s : quenvara::Selections(row.r, row.n, row.kind))
            walked.emplace_back(s.begin(), s.end());
        EXPECT_EQ(walked, stepped);
        EXPECT_EQ(messages.size(), steppedMessages);
        EXPECT_EQ(messages.size(), row.count < 0 ? 1U : 0U);

        const std::int64_t expected = row.count < 0 ? 0 : row.count;
        EXPECT_EQ(static_cast<std::int64_t>(walked.size()), expected);
        EXPECT_EQ(std::ranges::distance(quenvara::Selections(row.r, row.n, row.kind)), expected);
        if (row.count >= 0) {
            TComboSet s;
            s.Configure(row.r, row.n, row.kind);
            EXPECT_EQ(TComboSet::CountSelections(s.R, s.N, row.kind), expected);
        }
    }
}

// Two ranges walked in turn keep their own places, and neither touches the
// shared Selector; begin() again starts over.
TEST(SelectionsTest, TwoRangesWalkSideBySideWithoutTheSharedInstance) {
    StartSelection();
    Selector->Configure(2, 4, skLexCombinations);
    ASSERT_TRUE(Selector->Advance());
    const TComboSet before = *Selector;

    auto pairs = quenvara::Selections(2, 3, skLexPermutations);
    auto tuples = quenvara::Selections(1, 3, skRevLexTuples);
    std::string walked;
    auto p = pairs.begin();
    for (auto t = tuples.begin(); t != tuples.end(); ++t, ++p) {
        ASSERT_NE(p, pairs.end());
        walked +=
            std::to_string((*p)[0]) + std::to_string((*p)[1]) + ":" + std::to_string((*t)[0]) + " ";
    }
    EXPECT_EQ(walked, "12:3 13:2 21:1 ");
    EXPECT_EQ((*p)[0], 2); // the pairs go on where they were: 23
    EXPECT_EQ((*p)[1], 3);
    EXPECT_EQ((*pairs.begin())[1], 2); // started afresh: 12

    EXPECT_EQ(Selector->R, before.R);
    EXPECT_EQ(Selector->N, before.N);
    EXPECT_EQ(Selector->Total, before.Total);
    EXPECT_EQ(Selector->Chosen, before.Chosen);
}
