// Tests of TComboSet: every kind against a plain reference enumeration for
// small N and R, argument adjustment, the count helpers and their limits; of
// the exact interface beside it (Selections, SelectionCount, NthSelection,
// MultisetPermutations) against brute force and the Pascal rows; and of both
// on several threads at once.
#include "HookGuard.hpp"
#include "Oracles.hpp"
#include <quenvara/ComboSet.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iterator>
#include <mutex>
#include <numeric>
#include <ranges>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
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
    // Indexed directly by the kind code with no range check, so callers may pass only 0 to 11.
    static const Shape table[12] = {
        Shape::Increasing, Shape::Distinct,      Shape::Increasing,    Shape::Distinct,
        Shape::Increasing, Shape::Increasing,    Shape::Any,           Shape::Any,
        Shape::Any,        Shape::NonDecreasing, Shape::NonDecreasing, Shape::NonDecreasing,
    };
    return table[kind];
}

// Tells whether a selection belongs to a shape, looking at its values only. Reference uses it to
// filter tuples, and the test with 600 positions uses it where no full list can be built.
bool Fits(const Selection& s, Shape shape) {
    switch (shape) {
    case Shape::Increasing:
        // The search looks for a neighbouring pair whose left value is greater than or equal to
        // the right one. Finding none means strictly increasing, so (1,2,2) is rejected at its
        // last pair.
        return std::adjacent_find(s.begin(), s.end(), std::greater_equal<>()) == s.end();
    case Shape::NonDecreasing:
        // Equal neighbours are allowed here, so (1,2,2) passes and (2,1) does not.
        return std::adjacent_find(s.begin(), s.end(), std::greater<>()) == s.end();
    case Shape::Distinct: {
        // Small values are tracked as bits of one word, which spares a copy and a sort for each
        // tuple the odometer produces. The range test also keeps the shifts below 64, beyond which
        // they would be undefined.
        if (std::all_of(s.begin(), s.end(), [](std::int64_t v) { return v >= 0 && v < 64; })) {
            std::uint64_t seen = 0;
            for (std::int64_t v : s) {
                // The shift binds tighter than the &, so this reads bit v. For (2,3,2) bits 2 and
                // 3 are set by the time the second 2 arrives and is found.
                if (seen >> v & 1) return false;
                // The one must be 64 bits wide, since v can be as high as 63.
                seen |= std::uint64_t{1} << v;
            }
            return true;
        }
        // Larger values, as in arrangements with 600 positions, are sorted in a copy so that equal
        // ones become neighbours and the caller's selection keeps its order.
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
    // The odometer starts at all ones, which is itself a tuple to be tested, so the check comes
    // before the step in the loop.
    Selection t(static_cast<std::size_t>(r), 1);
    for (;;) {
        if (Fits(t, shape)) out.push_back(t);
        int p = r - 1;
        // Trailing positions already at n go back to 1, and the first one to their left that can
        // still rise is then raised. With n = 3, (1,3) becomes (2,1).
        while (p >= 0 && t[static_cast<std::size_t>(p)] == n)
            t[static_cast<std::size_t>(p--)] = 1;
        // Every position was at n, so the last tuple has been handled.
        if (p < 0) break;
        ++t[static_cast<std::size_t>(p)];
    }
    // The odometer runs in ascending lexicographic order, which is right for only some of the
    // kinds, so the kept tuples are always sorted by the order of the requested one.
    std::sort(out.begin(), out.end(), [&](const Selection& a, const Selection& b) {
        return oracle::ComesBefore(a, b, order);
    });
    return out;
}

// ---- Driving the engine ---------------------------------------------------

Selection Current(const TComboSet& s) {
    // Chosen holds the selection in positions 1 to R, with a zero on either side. The result is a
    // copy, so it stays as it is when the engine advances.
    return Selection(s.Chosen.begin() + 1, s.Chosen.begin() + 1 + s.R);
}

// Starts from wherever the engine stands, so an engine already advanced gives only the selections
// that remain. Advance comes before each reading because Configure alone does not put the first
// selection in place.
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
    // Values are run together without a separator, so the text is unambiguous only while they stay
    // below 10.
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
    // The zeros at 0 and R + 1 frame the selection. A step that writes one place too far in either
    // direction shows up here.
    if (s.Chosen[0] != 0 || s.Chosen[s.R + 1u] != 0)
        return testing::AssertionFailure() << "sentinel overwritten";
    if (s.Kind == skLexPermutations || s.Kind == skRevLexPermutations) {
        // The sum of the flags must be R and each chosen value must be flagged. For distinct
        // values the two together leave no room for a stale flag; distinctness itself is checked
        // by the callers.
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
    // Compares step by step instead of collecting first, so the state can be checked after each
    // selection and a failure names the position where the engine went wrong.
    std::size_t count = 0;
    while (s.Advance()) {
        // Has to come before the comparison below, which would otherwise read past the end of the
        // expected list.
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
    // Total is set by Configure before any step is taken, and must equal the number of selections
    // actually walked. This works only for requests whose count is not clamped to CountTooLarge.
    if (s.Total != static_cast<std::int64_t>(count))
        return testing::AssertionFailure() << "Total " << s.Total << ", selections " << count;
    // The end must be lasting. The second call runs only if the first answers false, so both have
    // to be false for this to pass.
    if (s.Advance() || s.Advance())
        return testing::AssertionFailure() << "Advance answered true after false";
    return testing::AssertionSuccess();
}

// n choose k for 0 <= k <= n <= 128 by Pascal's rule; C(128, 64) < 2^125.
__extension__ typedef unsigned __int128 Wide;
// Rows 0 to 128, built at the first call and kept. Entry [n][k] is n choose k, n first, and row n
// ends at k = n, so callers must not index beyond that.
const std::vector<std::vector<Wide>>& Pascal() {
    static const std::vector<std::vector<Wide>> rows = [] {
        std::vector<std::vector<Wide>> p(129);
        for (std::size_t n = 0; n < p.size(); ++n) {
            // Filling with ones settles both ends of the row. The inner loop then touches only 1
            // to n - 1, which keeps p[n - 1][k] inside the shorter row above; row 4 becomes 1, 4,
            // 6, 4, 1.
            p[n].assign(n + 1, 1);
            for (std::size_t k = 1; k < n; ++k)
                p[n][k] = p[n - 1][k - 1] + p[n - 1][k];
        }
        return p;
    }();
    return rows;
}

// INT64_MAX itself is still returned as a number; only values above it turn into CountTooLarge. So
// 2^62 passes unchanged and 2^63 does not.
std::int64_t Clamp(Wide v) {
    return v > static_cast<Wide>(INT64_MAX) ? CountTooLarge : static_cast<std::int64_t>(v);
}

// The largest factorial that fits in a signed 64-bit integer; 21! is already above 5 * 10^19,
// while the limit is about 9.2 * 10^18.
const std::int64_t F20 = 2432902008176640000; // 20!

} // namespace

// ---- Enumeration ----------------------------------------------------------

TEST(ComboSetTest, EveryKindMatchesReferenceForSmallSets) {
    for (std::uint8_t kind = 0; kind <= 11; ++kind) {
        // Relies on the codes of tuples and multisets being numbered from skLexTuples upwards,
        // after all combinations and permutations.
        const bool repeating = kind >= skLexTuples;
        for (int n = 1; n <= 7; ++n) {
            // Tuples and multisets also take R above N; the bound on N^R keeps
            // the reference odometer small.
            const int maxR = repeating ? 7 : n;
            for (int r = 1; r <= maxR; ++r) {
                // The reference visits N^R tuples whatever the kind keeps. 7^6 = 117649 is still
                // run and 7^7 = 823543 is skipped. The other kinds are not bounded here, so at N =
                // R = 7 they do walk all 823543.
                if (repeating && std::pow(n, r) > 120000) continue;
                SCOPED_TRACE("kind " + std::to_string(kind) + ", N " + std::to_string(n) + ", R " +
                             std::to_string(r));
                TComboSet s;
                s.Configure(static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(n), kind);
                // N and R must come through Configure unchanged, or the reference list built from
                // n and r would describe another request.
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
    // Written out by hand, so this test does not lean on the oracle's idea of order. The lengths
    // are 6 combinations, 12 permutations, 16 tuples and 10 multisets. Colexicographic order
    // compares the last value first, which is why 23 comes before 14 there.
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
    // Starts from 1 to 9 ascending, the first ordering, as std::next_permutation reaches all of
    // them only from there.
    std::iota(expected.begin(), expected.end(), 1);
    std::int64_t count = 0;
    Selection second, last;
    bool more = true;
    while (s.Advance()) {
        // At the last ordering std::next_permutation returns false and wraps round to the
        // ascending one. Without this check an engine that ran on would be compared with that
        // wrapped ordering.
        ASSERT_TRUE(more) << "more orderings than std::next_permutation gives";
        const Selection got = Current(s);
        ASSERT_EQ(got, expected) << "ordering " << count;
        // The count is raised before the test, so this keeps the second ordering, in which only
        // the last two digits are swapped.
        if (++count == 2) second = got;
        last = got;
        more = std::next_permutation(expected.begin(), expected.end());
    }
    // False means that the standard library ran out at the same step as the engine, so neither
    // list is longer.
    EXPECT_FALSE(more);
    EXPECT_EQ(count, 362880);
    EXPECT_EQ(second, (Selection{1, 2, 3, 4, 5, 6, 7, 9, 8}));
    EXPECT_EQ(last, (Selection{9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_FALSE(s.Advance());
}

TEST(ComboSetTest, OneValueGivesOneSelectionInEveryKind) {
    // Both zeros are raised to one by Configure, and a single value in a single position leaves
    // (1) as the only selection, whatever the kind.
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
    // Reverse combinations start with the highest 600 values, still ascending inside the
    // selection: 65535 - 600 + 1 = 64936, and 1000 - 600 + 1 = 401. The reverse permutation starts
    // at 600 and falls to 1, hence the step of -1. Tuples and multisets start with one value
    // repeated, so their step is 0.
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
        // Builds the expected first selection from the row's two numbers; for the first reverse
        // row the last position is 64936 + 599 = 65535.
        for (std::size_t i = 0; i < first.size(); ++i)
            first[i] = row.first + row.firstStep * static_cast<std::int64_t>(i);
        EXPECT_EQ(Current(s), first);
        const Shape shape = ShapeOf(row.kind);
        const oracle::SelectionOrder order = oracle::OrderOfKind(row.kind);
        Selection previous = Current(s);
        // These enumerations are far too long to finish, so only the first 2000 steps after the
        // opening selection are examined.
        for (int step = 0; step < 2000 && s.Advance(); ++step) {
            const Selection now = Current(s);
            ASSERT_TRUE(std::all_of(now.begin(), now.end(),
                                    [&](std::int64_t v) { return v >= 1 && v <= s.N; }));
            ASSERT_TRUE(Fits(now, shape)) << "step " << step;
            // No reference list exists at this size, so each selection is compared with the one
            // before it. That proves the direction of every step; that nothing is left out is
            // shown by the tests with small N and R.
            ASSERT_TRUE(oracle::ComesBefore(previous, now, order)) << "step " << step;
            ASSERT_TRUE(StateIsConsistent(s)) << "step " << step;
            ASSERT_EQ(s.Chosen[601], 0);
            previous = now;
        }
    }
}

TEST(ComboSetTest, AdvanceAnswersFalseBeforeConfigure) {
    // A fresh engine has no request yet, so Advance must cope with N, R and Total at zero instead
    // of producing an empty selection.
    TComboSet s;
    EXPECT_FALSE(s.Advance());
    EXPECT_EQ(s.N, 0);
    EXPECT_EQ(s.Total, 0);
}

TEST(ComboSetTest, CodesAboveElevenYieldNothing) {
    // 12 is the first code without a kind and 255 the highest a byte can hold.
    for (int code : {12, 13, 100, 255}) {
        SCOPED_TRACE(code);
        TComboSet s;
        s.Configure(3, 3, static_cast<std::uint8_t>(code));
        EXPECT_EQ(s.Total, 0);
        EXPECT_FALSE(s.Advance());
        EXPECT_FALSE(s.Advance());
        // The static count must agree with the engine: an unknown code counts as 0 selections and
        // does not raise an error.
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
    // Totals follow from the adjusted N and R, not from those passed in. Tuples of 9 over 3 values
    // give 3^9 = 19683, multisets C(11, 9) = 55, pairs arranged from 600 values 600 * 599 =
    // 359400, and pairs combined from 700 values 700 * 699 / 2 = 244650.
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
        // Kind keeps the requested code in every row, including the refused ones, where N, R and
        // Total are all zero.
        EXPECT_EQ(s.Kind, row.kind);
        EXPECT_EQ(s.Total, row.wantTotal);
    }
}

TEST(ComboSetTest, ReconfiguringRestartsFromTheBeginning) {
    TComboSet s;
    // Two steps stop this walk at 42, with values 4 and 2 still flagged in Taken. A Configure that
    // did not clear them would make the next permutations skip those values.
    s.Configure(2, 4, skRevLexPermutations);
    ASSERT_TRUE(s.Advance());
    ASSERT_TRUE(s.Advance());
    s.Configure(3, 5, skLexPermutations); // leaves no stale flags behind
    // Runs the engine to its end, which sets up the exhausted state that the next Configure has to
    // recover from.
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
    // Several rows sit on either side of the 64-bit limit. C(2^32, 2) = 2^63 - 2^31 just fits, and
    // one value more gives 2^63 + 2^31, which does not. 3037000499 is the largest integer whose
    // square fits. C(3000000, 2999997) equals C(3000000, 3), so a large k need not mean a large
    // result.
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
    // The helpers have already run while the table was being built, so this loop only compares,
    // and a row's name is all that identifies a failure.
    for (const Row& row : rows)
        EXPECT_EQ(row.got, row.want) << row.name;
}

TEST(ComboSetTest, BinomialMatchesPascalUpTo128) {
    const auto& p = Pascal();
    for (std::int64_t n = 0; n <= 128; ++n)
        for (std::int64_t k = 0; k <= n + 2; ++k) {
            // Binomial answers 1 whenever k >= n, even where the mathematical value is 0. Testing
            // that first also keeps k = n + 1 and n + 2 from reading past the end of the Pascal
            // row.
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
            // Takes the row, that is the number of values, first, the reverse of
            // TComboSet::Binomial's order.
            const auto C = [&](std::int64_t a, std::int64_t b) {
                return p[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
            };
            Wide factorial = 1;
            // Stops as soon as the product passes INT64_MAX, which happens at 21!. Running on to
            // 64! would overflow even 128 bits. Once past the limit the value only means too large
            // and is no longer the true factorial.
            for (std::int64_t i = 2; i <= r && factorial <= INT64_MAX; ++i)
                factorial *= static_cast<Wide>(i);
            Wide power = 1;
            // Stops early for the same reason: 64^64 is 2^384. The last product is below 2^63 * 64
            // = 2^69, well within the wide type.
            for (std::int64_t i = 0; i < r && power <= INT64_MAX; ++i)
                power *= static_cast<Wide>(n);
            // Row n has no entry r when r > n. The 1 is only a filler, since the kinds that would
            // use it are skipped for those r in the loop below.
            const Wide subsets = r <= n ? C(n, r) : 1;
            // If either factor is over the limit the product is too, as both are at least 1, and
            // 2^64 stands in for it because Clamp turns it into CountTooLarge. Otherwise both
            // factors are below 2^63, so their product stays under 2^126.
            const Wide arrangements =
                subsets > INT64_MAX || factorial > INT64_MAX ? Wide{1} << 64 : factorial * subsets;
            // Indexed by kind code, so the order of the entries must follow the codes. The
            // multiset rows reach at most 64 + 64 - 1 = 127, inside the Pascal table.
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
    // Separate from CountTooLarge, which reports a value that could still be worked out in
    // extended precision. C(65535, 30000) is above 2^33000, while that format ends near 2^16384;
    // C(2^62, 100), at less than 2^6200, still gives CountTooLarge.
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
    // Declared after messages, so the guard is destroyed before the vector that its hook writes
    // to.
    const support::SelectionHookGuard hook(
        [&](const std::string& text) { messages.push_back(text); });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        TComboSet s;
        // The engine is first put to work, with a value chosen and flagged. Otherwise the zeros
        // checked after the refusal could simply be those of a new object.
        s.Configure(3, 4, skLexPermutations);
        ASSERT_TRUE(s.Advance());
        s.Configure(row.r, row.n, row.kind);
        // Comparing with a list of one element also checks that the message is sent exactly once
        // for each refusal.
        EXPECT_EQ(messages,
                  std::vector<std::string>{"Values for N, R, and selected type exceed max values"});
        EXPECT_EQ(s.N, 0);
        EXPECT_EQ(s.R, 0);
        EXPECT_EQ(s.Total, 0);
        // The whole arrays are checked, not just positions 1 to R, because R is zero by now and
        // would hide anything left behind.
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
    // Lives outside the blocks below because the hooks capture it and call back into it.
    TComboSet s;
    std::vector<std::string> messages;
    {
        const support::SelectionHookGuard hook([&](const std::string& text) {
            messages.push_back(text);
            // Runs while the outer Configure is still at work on the same object. For this request
            // to survive, the outer call must have emptied the engine before it calls the hook and
            // must not touch it afterwards.
            s.Configure(2, 4, skLexCombinations);
        });
        s.Configure(601, 2, skLexTuples);
        EXPECT_EQ(messages, std::vector<std::string>{limit});
        EXPECT_EQ(s.N, 4);
        EXPECT_EQ(s.R, 2);
        EXPECT_EQ(s.Total, 6);
        // Walks the configuration made inside the hook, to show that it is complete and not only
        // that its N, R and Total look right.
        EXPECT_EQ(Render(Collect(s)), "12 13 14 23 24 34");
    }
    messages.clear();
    {
        const support::SelectionHookGuard hook([&](const std::string& text) {
            messages.push_back(text);
            // Reporting this refusal as well would call the hook again, which would refuse again,
            // without end. One message for the outer call is the rule.
            s.Configure(601, 2, skLexTuples); // refused again, inside the hook
        });
        s.Configure(601, 2, skLexTuples);
        EXPECT_EQ(messages, std::vector<std::string>{limit});
        EXPECT_EQ(s.N, 0);
        EXPECT_FALSE(s.Advance());
        // The silence lasts only as long as the outer call, so this refusal adds a second message
        // to the one above.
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
                // Assigns to the very function object through which this lambda was called. The
                // captures used on the next line must still be alive after that.
                SelectionMessageHook = [&](const std::string& next) { later.push_back(next); };
                // The substring is empty and leaves the text as it was; its purpose is to read
                // padding after the hook has been replaced.
                messages.push_back(text + padding.substr(0, 0));
            });
        s.Configure(601, 2, skLexTuples);
        // The first refusal went to the old hook, which installed the new one, so this second one
        // must arrive in later and not in messages.
        s.Configure(601, 2, skLexTuples);
        EXPECT_EQ(messages, std::vector<std::string>{limit});
        EXPECT_EQ(later, std::vector<std::string>{limit});
    }
    // A hook that throws leaves the engine empty and the next refusal reported.
    {
        const support::SelectionHookGuard hook([](const std::string&) { throw 7; });
        // A valid request with Total 10 comes first, so the zero expected after the throw shows
        // that the refusal emptied the engine.
        s.Configure(3, 5, skLexCombinations);
        EXPECT_THROW(s.Configure(601, 2, skLexTuples), int);
        EXPECT_EQ(s.Total, 0);
        EXPECT_FALSE(s.Advance());
        // Throws again only if the mark that suppresses nested reports was cleared while the first
        // exception left Configure. Had it stayed set, this refusal would be silent.
        EXPECT_THROW(s.Configure(601, 2, skLexTuples), int);
    }
}

TEST(ComboSetTest, DefaultMessageHookWritesALineToStandardError) {
    // Capturing has to begin before the hook writes, and reading the captured text ends it. The
    // hook adds the line break itself, as the message passed in has none.
    testing::internal::CaptureStderr();
    SelectionMessageHook("Values for N, R, and selected type exceed max values");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Values for N, R, and selected type exceed max values\n");
}

// N and Total can be zero only while nobody has configured the shared Selector. In this file the
// one test that does so comes later, and a new one should be placed after this test as well.
TEST(ComboSetTest, StartSelectionMakesOneSelector) {
    StartSelection();
    ASSERT_NE(Selector, nullptr);
    TComboSet* const first = Selector;
    EXPECT_EQ(first->N, 0);
    EXPECT_EQ(first->Total, 0);
    EXPECT_FALSE(first->Advance());
    StartSelection();
    // A second start must keep the existing object, because other code may already hold the
    // pointer.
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
    // R is read from the engine and not from the argument, so a request for 5 of 3 gives vectors
    // of length 3. Each is a copy, as the next Advance overwrites Chosen.
    while (s.Advance())
        out.emplace_back(s.Chosen.begin() + 1, s.Chosen.begin() + 1 + s.R);
    return out;
}

// Where the engine takes its arguments as they are, every element of the
// range is the engine's selection at the same step and the number of elements
// is the engine's count (std::ranges::size and std::ranges::distance agree).
// Where the engine adjusts them, the range is exact instead (see
// SelectionsTest.EdgeArgumentsGiveTheExactSelections).
TEST(SelectionsTest, WalksWhatConfigureAndAdvanceGive) {
    struct Row {
        const char* name;
        std::uint16_t r, n;
        std::uint8_t kind;
        std::int64_t count; // published value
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
        {"AllOfNineAtOnce", 9, 9, skLexCombinations, 1},
        {"TuplesLongerThanN", 5, 2, skRevLexTuples, 32},
        {"MultisetsLongerThanN", 5, 2, skLexMultisets, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<Selection> stepped = SteppedSelections(row.r, row.n, row.kind);
        std::vector<Selection> walked;
        const auto range = quenvara::Selections(row.r, row.n, row.kind);
        for (std::span<const std::int64_t> s : range)
            walked.emplace_back(s.begin(), s.end());
        EXPECT_EQ(walked, stepped);
        EXPECT_EQ(static_cast<std::int64_t>(walked.size()), row.count);
        EXPECT_EQ(static_cast<std::int64_t>(std::ranges::size(range)), row.count);
        EXPECT_EQ(std::ranges::distance(range), row.count);
        EXPECT_EQ(TComboSet::CountSelections(row.r, row.n, row.kind), row.count);
    }
}

// Two ranges walked in turn keep their own places, and neither touches the
// shared Selector; begin() again starts over.
TEST(SelectionsTest, TwoRangesWalkSideBySideWithoutTheSharedInstance) {
    StartSelection();
    Selector->Configure(2, 4, skLexCombinations);
    ASSERT_TRUE(Selector->Advance());
    // The shared engine is advanced once and then copied, so that a change to its current
    // selection would show as well as a change to its settings.
    const TComboSet before = *Selector;

    auto pairs = quenvara::Selections(2, 3, skLexPermutations);
    auto tuples = quenvara::Selections(1, 3, skRevLexTuples);
    std::string walked;
    auto p = pairs.begin();
    // Both iterators move together. The three tuples end the loop first, while six pairs exist, so
    // p has moved on to the fourth pair when the loop is left.
    for (auto t = tuples.begin(); t != tuples.end(); ++t, ++p) {
        ASSERT_NE(p, pairs.end());
        walked +=
            std::to_string((*p)[0]) + std::to_string((*p)[1]) + ":" + std::to_string((*t)[0]) + " ";
    }
    EXPECT_EQ(walked, "12:3 13:2 21:1 ");
    EXPECT_EQ((*p)[0], 2); // the pairs go on where they were: 23
    EXPECT_EQ((*p)[1], 3);
    // Calls begin() on the same range again, so it must come after the last use of p.
    EXPECT_EQ((*pairs.begin())[1], 2); // started afresh: 12

    EXPECT_EQ(Selector->R, before.R);
    EXPECT_EQ(Selector->N, before.N);
    EXPECT_EQ(Selector->Total, before.Total);
    // Compares the whole array, which would reveal a walk that had borrowed the shared engine even
    // if its settings had been put back.
    EXPECT_EQ(Selector->Chosen, before.Chosen);
}

// ---- The exact interface: Selections, SelectionCount, NthSelection ----------

namespace {

// Every selection of a kind by brute force, edge arguments included: the one
// empty selection for R = 0, nothing for N = 0 < R, and (through the shape
// filter) nothing where R > N for the kinds without repetition.
std::vector<Selection> ExactReference(int kind, int n, int r) {
    if (r == 0) return {Selection{}};
    if (n == 0) return {};
    return Reference(static_cast<std::uint8_t>(kind), n, r);
}

std::vector<Selection> Walk(const quenvara::TSelections& range) {
    std::vector<Selection> out;
    for (std::span<const std::int64_t> s : range)
        out.emplace_back(s.begin(), s.end());
    return out;
}

std::string Case(int kind, int n, int r) {
    return "kind " + std::to_string(kind) + ", N " + std::to_string(n) + ", R " + std::to_string(r);
}

// n choose k for any k, n <= 128 (0 for k > n), from the Pascal rows.
Wide Choose(std::uint64_t n, std::uint64_t k) {
    return k > n ? 0 : Pascal()[n][k];
}

} // namespace

// Every kind, N from 0 to 7 and R from 0 to 8 (bounded by the brute force's
// N^R): the walk, the size, the count, the selection at every position and
// the walk split in three parts all agree with the brute force.
TEST(SelectionsTest, EveryKindMatchesBruteForceWithEdgeArguments) {
    for (int kind = 0; kind <= 11; ++kind)
        for (int n = 0; n <= 7; ++n)
            for (int r = 0; r <= 8; ++r) {
                if (std::pow(std::max(n, 1), r) > 50000) continue;
                SCOPED_TRACE(Case(kind, n, r));
                const std::vector<Selection> expected = ExactReference(kind, n, r);
                const auto range = quenvara::Selections(static_cast<std::uint64_t>(r),
                                                        static_cast<std::uint64_t>(n), kind);
                ASSERT_EQ(Walk(range), expected);
                EXPECT_EQ(std::ranges::size(range), expected.size());
                EXPECT_EQ(range.empty(), expected.empty());
                EXPECT_EQ(quenvara::SelectionCount(static_cast<std::uint64_t>(r),
                                                   static_cast<std::uint64_t>(n), kind),
                          expected.size());
                for (std::size_t i = 0; i < expected.size(); ++i)
                    ASSERT_EQ(quenvara::NthSelection(static_cast<std::uint64_t>(r),
                                                     static_cast<std::uint64_t>(n), kind, i),
                              expected[i])
                        << "position " << i;
                EXPECT_THROW(quenvara::NthSelection(static_cast<std::uint64_t>(r),
                                                    static_cast<std::uint64_t>(n), kind,
                                                    expected.size()),
                             std::out_of_range);
                // Three parts, cut at a third and at two thirds, give the whole.
                const std::size_t size = expected.size(), a = size / 3, b = 2 * size / 3;
                std::vector<Selection> parts;
                for (auto [from, to] : {std::pair{std::size_t{0}, a}, {a, b}, {b, size}}) {
                    const auto part =
                        quenvara::Selections(static_cast<std::uint64_t>(r),
                                             static_cast<std::uint64_t>(n), kind, from, to);
                    EXPECT_EQ(std::ranges::size(part), to - from);
                    for (const Selection& s : Walk(part))
                        parts.push_back(s);
                }
                EXPECT_EQ(parts, expected);
            }
}

namespace {

// The walks of one kind named as a constant where the range is made, as a
// program usually writes it (the test above reads the kind at run time): the
// whole walk and the walk in two parts, cut in the middle, for every N and R
// of the brute force above.
template <int Kind> void ExpectKindKnownAtTheCall() {
    for (std::uint64_t n = 0; n <= 7; ++n)
        for (std::uint64_t r = 0; r <= 8; ++r) {
            if (std::pow(std::max<double>(static_cast<double>(n), 1), static_cast<double>(r)) >
                50000)
                continue;
            SCOPED_TRACE(Case(Kind, static_cast<int>(n), static_cast<int>(r)));
            const std::vector<Selection> expected =
                ExactReference(Kind, static_cast<int>(n), static_cast<int>(r));
            std::vector<Selection> whole;
            for (std::span<const std::int64_t> s : quenvara::Selections(r, n, Kind))
                whole.emplace_back(s.begin(), s.end());
            ASSERT_EQ(whole, expected);
            const std::uint64_t half = expected.size() / 2;
            std::vector<Selection> parts;
            for (std::span<const std::int64_t> s : quenvara::Selections(r, n, Kind, 0, half))
                parts.emplace_back(s.begin(), s.end());
            for (std::span<const std::int64_t> s :
                 quenvara::Selections(r, n, Kind, half, expected.size()))
                parts.emplace_back(s.begin(), s.end());
            EXPECT_EQ(parts, expected);
        }
}

template <int... Kinds> void ExpectKindsKnownAtTheCall(std::integer_sequence<int, Kinds...>) {
    (ExpectKindKnownAtTheCall<Kinds>(), ...);
}

} // namespace

TEST(SelectionsTest, EveryKindKnownAtTheCallMatchesBruteForce) {
    ExpectKindsKnownAtTheCall(std::make_integer_sequence<int, quenvara::skRevLexMultisets + 1>{});
}

// The engine's adjusted cases, exact here: nothing is raised, reduced or cut.
TEST(SelectionsTest, EdgeArgumentsGiveTheExactSelections) {
    struct Row {
        const char* name;
        std::uint64_t r, n;
        int kind;
        std::vector<Selection> selections;
    };
    const Row rows[] = {
        {"FiveSubsetsOfThree", 5, 3, skLexCombinations, {}},
        {"FiveArrangementsOfThree", 5, 3, skLexPermutations, {}},
        {"ZeroSubsetsOfFive", 0, 5, skLexCombinations, {{}}},
        {"ZeroOfNothing", 0, 0, skRevLexPermutations, {{}}},
        {"TuplesOfNothing", 2, 0, skLexTuples, {}},
        {"MultisetsOfNothing", 3, 0, skRevLexMultisets, {}},
        {"ArrangementsOfZeroOutOf700", 0, 700, skLexPermutations, {{}}},
        {"MoreThan600PositionsNoneToGive", 700, 650, skColexCombinations, {}},
        {"OneTupleOf1000Positions", 1000, 1, skLexTuples, {Selection(1000, 1)}},
        {"PairsOutOf700", 1, 700, skRevLexCombinations, {}}, // filled below
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Selection> expected = row.selections;
        if (std::string(row.name) == "PairsOutOf700")
            for (std::int64_t v = 700; v >= 1; --v)
                expected.push_back({v});
        EXPECT_EQ(Walk(quenvara::Selections(row.r, row.n, row.kind)), expected);
        EXPECT_EQ(quenvara::SelectionCount(row.r, row.n, row.kind), expected.size());
    }
    // 2 out of 700 as arrangements is refused, not cut to 600 (see below); as
    // combinations it is the 244,650 pairs.
    EXPECT_EQ(std::ranges::size(quenvara::Selections(2, 700, skLexCombinations)), 244650u);
}

// What the engine cannot give is refused with the standard exception and a
// sentence, by the range, the part, the position and (for the kind) the count.
TEST(SelectionsTest, UnrepresentableArgumentsAreRefused) {
    struct Row {
        const char* name;
        std::uint64_t r, n;
        int kind;
        const char* error; // "kind", "length" or "overflow" (the whole range only)
    };
    const Row rows[] = {
        {"KindTwelve", 2, 4, 12, "kind"},
        {"KindMinusOne", 2, 4, -1, "kind"},
        {"Kind255", 0, 0, 255, "kind"},
        {"ArrangementsOutOf601", 1, 601, skLexPermutations, "length"},
        {"RevArrangementsOutOf700", 2, 700, skRevLexPermutations, "length"},
        {"TuplesOf65536Positions", 65536, 1, skLexTuples, "length"},
        {"CombinationsOutOf65536", 1, 65536, skLexCombinations, "length"},
        {"TuplesBeyond64Bits", 64, 2, skLexTuples, "overflow"},
        {"HalvesOf100", 50, 100, skColexCombinations, "overflow"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string error = row.error;
        const auto refuses = [&](auto call) {
            try {
                call();
            } catch (const std::invalid_argument& e) {
                return error == "kind" &&
                       std::string(e.what()).find("kind code") != std::string::npos;
            } catch (const std::length_error& e) {
                return error == "length" &&
                       std::string(e.what()).find("asked for") != std::string::npos;
            } catch (const std::overflow_error& e) {
                return error == "overflow" &&
                       std::string(e.what()).find("64 bits") != std::string::npos;
            }
            return false;
        };
        EXPECT_TRUE(refuses([&] { (void)quenvara::Selections(row.r, row.n, row.kind); }));
        if (error == "overflow") {
            // A part of such a range, and any position in it, are fine.
            EXPECT_EQ(std::ranges::size(quenvara::Selections(row.r, row.n, row.kind, 5, 9)), 4u);
            EXPECT_NO_THROW((void)quenvara::NthSelection(row.r, row.n, row.kind, UINT64_MAX));
            continue;
        }
        EXPECT_TRUE(refuses([&] { (void)quenvara::Selections(row.r, row.n, row.kind, 0, 1); }));
        EXPECT_TRUE(refuses([&] { (void)quenvara::NthSelection(row.r, row.n, row.kind, 0); }));
        if (error == "kind") {
            EXPECT_THROW((void)quenvara::SelectionCount(row.r, row.n, row.kind),
                         std::invalid_argument);
        }
    }
    // Parts must lie within the count.
    EXPECT_THROW((void)quenvara::Selections(2, 4, skLexCombinations, 3, 2), std::out_of_range);
    EXPECT_THROW((void)quenvara::Selections(2, 4, skLexCombinations, 0, 7), std::out_of_range);
    EXPECT_NO_THROW((void)quenvara::Selections(2, 4, skLexCombinations, 6, 6));
    EXPECT_THROW((void)quenvara::NthSelection(2, 4, skLexCombinations, 6), std::out_of_range);
}

// Exact counts against the Pascal rows computed wide, for every kind and N, R
// up to 64 (crossing 2^64 everywhere), and named values at the limit.
TEST(SelectionCountTest, ExactOrOverflowAtAndPastThe64BitLimit) {
    const auto fits = [](Wide v) { return v <= static_cast<Wide>(UINT64_MAX); };
    for (std::uint64_t n = 0; n <= 64; ++n)
        for (std::uint64_t r = 0; r <= 64; ++r) {
            Wide power = r == 0 ? 1 : 0;
            if (r > 0) {
                power = 1;
                for (std::uint64_t i = 0; i < r && fits(power); ++i)
                    power *= n;
            }
            Wide arrangements = Choose(n, r);
            for (std::uint64_t i = 2; i <= r && fits(arrangements); ++i)
                arrangements *= i;
            const Wide multisets = r == 0 ? 1 : n == 0 ? 0 : Choose(n + r - 1, r);
            const Wide want[12] = {Choose(n, r), arrangements, Choose(n, r), arrangements,
                                   Choose(n, r), Choose(n, r), power,        power,
                                   power,        multisets,    multisets,    multisets};
            for (int kind = 0; kind <= 11; ++kind) {
                SCOPED_TRACE(Case(kind, static_cast<int>(n), static_cast<int>(r)));
                if (fits(want[kind]))
                    ASSERT_EQ(quenvara::SelectionCount(r, n, kind),
                              static_cast<std::uint64_t>(want[kind]));
                else
                    ASSERT_THROW((void)quenvara::SelectionCount(r, n, kind), std::overflow_error);
            }
        }
    struct Row {
        const char* name;
        std::uint64_t r, n;
        int kind;
        std::uint64_t count;
        bool overflows; // std::overflow_error instead of a count
    };
    const std::uint64_t Over = 0;
    const Row rows[] = {
        {"C(67,33) fits", 33, 67, skLexCombinations, 14226520737620288370u, false},
        {"C(68,34) does not", 34, 68, skRevColexCombinations, Over, true},
        {"20!", 20, 20, skLexPermutations, 2432902008176640000u, false},
        {"21!", 21, 21, skRevLexPermutations, Over, true},
        {"20 of 21 arranged", 20, 21, skLexPermutations, Over, true},
        {"2^63 tuples", 63, 2, skLexTuples, 9223372036854775808u, false},
        {"2^64 tuples", 64, 2, skLexTuplesAlt, Over, true},
        {"(2^32 - 1)^2 tuples", 2, 4294967295u, skRevLexTuples, 18446744065119617025u, false},
        {"2^32 squared", 2, 4294967296u, skLexTuples, Over, true},
        {"the largest N, one position", 1, UINT64_MAX, skLexTuples, UINT64_MAX, false},
        {"pairs with repetition of 2^32 - 1", 2, 4294967295u, skLexMultisets, 9223372034707292160u,
         false},
        {"multisets past 64 bits in N + R - 1", 2, UINT64_MAX, skLexMultisets, Over, true},
        {"every value of the largest N", UINT64_MAX, UINT64_MAX, skColexCombinations, 1, false},
        {"one value, any number of positions", UINT64_MAX, 1, skRevLexMultisets, 1, false},
        {"65535 choose 30000", 30000, 65535, skLexCombinations, Over, true},
        {"R = 0 of nothing", 0, 0, skLexTuples, 1, false},
        {"tuples of nothing", 5, 0, skLexTuples, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.overflows)
            EXPECT_EQ(quenvara::SelectionCount(row.r, row.n, row.kind), row.count);
        else
            EXPECT_THROW((void)quenvara::SelectionCount(row.r, row.n, row.kind),
                         std::overflow_error);
    }
}

// Positions far beyond a walk: each lexicographic combination of 50 out of
// 100 (C(100, 50) > 2^64) has the rank the combinatorial number system gives,
// and from a position near 2^64 the ranged walk and NthSelection agree.
TEST(NthSelectionTest, FarPositionsAgreeWithRanksAndWalking) {
    const std::uint64_t n = 100, r = 50;
    for (std::uint64_t index : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{123456789},
                                std::uint64_t{1} << 63, UINT64_MAX - 1, UINT64_MAX}) {
        SCOPED_TRACE(index);
        const Selection s = quenvara::NthSelection(r, n, skLexCombinations, index);
        ASSERT_EQ(s.size(), r);
        ASSERT_TRUE(Fits(s, Shape::Increasing));
        // Before s come, for each position i, the combinations that agree
        // before i and hold a smaller value at i.
        Wide rank = 0;
        std::uint64_t previous = 0;
        for (std::uint64_t i = 1; i <= r; ++i) {
            const auto v = static_cast<std::uint64_t>(s[i - 1]);
            for (std::uint64_t u = previous + 1; u < v; ++u)
                rank += Choose(n - u, r - i);
            previous = v;
        }
        EXPECT_TRUE(rank == index) << "rank " << static_cast<std::uint64_t>(rank);
    }
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 8, 9, 11}) {
        SCOPED_TRACE(kind);
        const std::uint64_t rr = kind == 1 || kind == 3 ? 30 : 50;
        const std::uint64_t from = UINT64_MAX - 300;
        std::uint64_t at = from;
        for (std::span<const std::int64_t> s : quenvara::Selections(rr, n, kind, from, UINT64_MAX))
            ASSERT_EQ(Selection(s.begin(), s.end()), quenvara::NthSelection(rr, n, kind, at++));
        EXPECT_EQ(at, UINT64_MAX);
    }
}

// The range is a copyable, sized view, so that an lvalue pipes into the
// standard views; iterators are independent: a copy stays where it was.
TEST(SelectionsTest, ACopyableSizedView) {
    static_assert(std::ranges::view<quenvara::TSelections>);
    static_assert(std::ranges::sized_range<quenvara::TSelections>);
    static_assert(std::ranges::input_range<const quenvara::TSelections>);
    static_assert(std::ranges::borrowed_range<quenvara::TSelections>);
    static_assert(std::copyable<quenvara::TSelections>);
    static_assert(std::ranges::view<quenvara::TMultisetPermutations>);
    static_assert(std::ranges::sized_range<quenvara::TMultisetPermutations>);
    static_assert(
        std::sized_sentinel_for<std::default_sentinel_t, quenvara::TSelections::iterator>);
    auto pairs = quenvara::Selections(2, 4, skLexCombinations);
#if !(defined(__clang__) && defined(__GLIBCXX__) && __clang_major__ <= 14)
    // (clang 14 cannot compile libstdc++ 12's views at all, not even over a
    // std::vector.)
    std::vector<Selection> firstTwo;
    for (std::span<const std::int64_t> s : pairs | std::views::take(2))
        firstTwo.emplace_back(s.begin(), s.end());
    EXPECT_EQ(firstTwo, (std::vector<Selection>{{1, 2}, {1, 3}}));
    std::size_t withFour = 0;
    for (std::span<const std::int64_t> s :
         pairs | std::views::filter([](auto s) { return s.back() == 4; }))
        withFour += s.size() / 2;
    EXPECT_EQ(withFour, 3u);
#endif
    const auto copy = pairs;
    EXPECT_EQ(Walk(copy), Walk(pairs));
    // Copies of an iterator, with the row inline and on the heap (N + 2
    // slots above 32 for the arrangements).
    for (auto range : {quenvara::Selections(2, 4, skLexCombinations),
                       quenvara::Selections(2, 40, skLexPermutations)}) {
        auto it = range.begin();
        ++it;
        auto kept = it;
        const Selection second((*it).begin(), (*it).end());
        ++it;
        EXPECT_EQ(Selection((*kept).begin(), (*kept).end()), second);
        EXPECT_NE(Selection((*it).begin(), (*it).end()), second);
        EXPECT_EQ(std::default_sentinel - kept, static_cast<std::ptrdiff_t>(range.size() - 1));
        auto moved = std::move(kept);
        EXPECT_EQ(Selection((*moved).begin(), (*moved).end()), second);
        kept = it;
        EXPECT_EQ(Selection((*kept).begin(), (*kept).end()), Selection((*it).begin(), (*it).end()));
    }
}

// ++ on an iterator at its end leaves it there (runs under AddressSanitizer
// and UBSan, which reported the old iterator's step through a null engine).
TEST(SelectionsTest, IncrementAtTheEndStaysAtTheEnd) {
    for (int kind = 0; kind <= 11; ++kind) {
        SCOPED_TRACE(kind);
        for (auto range : {quenvara::Selections(3, 5, kind), quenvara::Selections(0, 5, kind),
                           quenvara::Selections(6, 5, kind, 0, 0)}) {
            auto it = range.begin();
            for (std::uint64_t i = 0; i < range.size(); ++i)
                ++it;
            ASSERT_TRUE(it == std::default_sentinel);
            for (int extra = 0; extra < 3; ++extra) {
                ++it;
                it++;
                EXPECT_TRUE(it == std::default_sentinel);
                EXPECT_EQ(std::default_sentinel - it, 0);
            }
        }
    }
    quenvara::TSelections::iterator none;
    ++none;
    EXPECT_TRUE(none == std::default_sentinel);
    auto orderings = quenvara::MultisetPermutations({1, 1, 2});
    auto it = orderings.begin();
    for (int i = 0; i < 6; ++i)
        ++it;
    EXPECT_TRUE(it == std::default_sentinel);
}

// ---- MultisetPermutations -------------------------------------------------------

// Each distinct ordering once, in lexicographic order: against every ordering
// of the positions, kept in a sorted set.
TEST(MultisetPermutationsTest, DistinctOrderingsMatchBruteForce) {
    const std::vector<Selection> rows = {
        {},
        {7},
        {1, 1},
        {2, 1, 1},
        {3, 1, 2, 1},
        {5, 4, 3, 2, 1},
        {2, 2, 2, 1, 1, 1},
        {-5, INT64_MIN, INT64_MAX, -5, 0},
        {1, 1, 1, 1, 1, 1, 1, 2},
        {4, 1, 3, 1, 2, 4, 3, 2},
    };
    for (const Selection& values : rows) {
        SCOPED_TRACE(Show(values));
        std::vector<std::size_t> positions(values.size());
        std::iota(positions.begin(), positions.end(), 0);
        std::set<Selection> distinct;
        do {
            Selection ordering;
            for (std::size_t p : positions)
                ordering.push_back(values[p]);
            distinct.insert(ordering);
        } while (std::next_permutation(positions.begin(), positions.end()));
        const std::vector<Selection> expected(distinct.begin(), distinct.end());
        const auto range = quenvara::MultisetPermutations(values);
        std::vector<Selection> walked;
        for (std::span<const std::int64_t> s : range)
            walked.emplace_back(s.begin(), s.end());
        EXPECT_EQ(walked, expected);
        EXPECT_EQ(std::ranges::size(range), expected.size());
    }
}

// The count is the multinomial, checked with the Pascal rows, and refused
// past 64 bits; the letters of "aaaaaaaaab" take ten steps, not 10!.
TEST(MultisetPermutationsTest, CountsAndTheirLimit) {
    Selection twenty(20), twentyOne(21);
    std::iota(twenty.begin(), twenty.end(), 1);
    std::iota(twentyOne.begin(), twentyOne.end(), 1);
    EXPECT_EQ(quenvara::MultisetPermutations(twenty).size(), 2432902008176640000u);
    EXPECT_THROW((void)quenvara::MultisetPermutations(twentyOne), std::overflow_error);
    Selection halves(64, 0);
    std::fill(halves.begin() + 32, halves.end(), 1);
    EXPECT_EQ(quenvara::MultisetPermutations(halves).size(),
              static_cast<std::uint64_t>(Choose(64, 32)));
    Selection thirds(90, 2);
    std::fill(thirds.begin(), thirds.begin() + 30, 0);
    std::fill(thirds.begin() + 30, thirds.begin() + 60, 1);
    EXPECT_THROW((void)quenvara::MultisetPermutations(thirds),
                 std::overflow_error); // 90!/(30!)^3 > 2^64
    const std::string word = "aaaaaaaaab";
    const Selection letters(word.begin(), word.end());
    std::vector<std::string> orderings;
    for (std::span<const std::int64_t> s : quenvara::MultisetPermutations(letters))
        orderings.emplace_back(s.begin(), s.end());
    ASSERT_EQ(orderings.size(), 10u);
    EXPECT_EQ(orderings.front(), "aaaaaaaaab");
    EXPECT_EQ(orderings.back(), "baaaaaaaaa");
    EXPECT_TRUE(std::is_sorted(orderings.begin(), orderings.end()));
}

// ---- Threads ----------------------------------------------------------------------

// Two and four threads, each with an engine of its own, each get a refused
// Configure: every one of their limit messages reaches the hook. The hook
// holds each thread until all of them are inside it, so that the deliveries
// overlap; with one flag for the whole process, all but the first were lost
// (and ThreadSanitizer reported the race).
TEST(SelectionThreadsTest, EveryThreadsLimitMessageReachesTheHook) {
    for (int threads : {2, 4}) {
        SCOPED_TRACE(threads);
        std::mutex lock;
        std::condition_variable changed;
        int inside = 0;
        int delivered = 0;
        bool allInside = false;
        const support::SelectionHookGuard hook([&](const std::string& text) {
            std::unique_lock<std::mutex> held(lock);
            if (text == "Values for N, R, and selected type exceed max values") ++delivered;
            if (++inside == threads) allInside = true;
            changed.notify_all();
            changed.wait_for(held, std::chrono::seconds(20), [&] { return allInside; });
        });
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([] {
                TComboSet s;
                s.Configure(601, 2, skLexTuples); // refused: more than 600 positions
            });
        for (std::thread& w : workers)
            w.join();
        EXPECT_TRUE(allInside);
        EXPECT_EQ(delivered, threads);
        // And many more refusals side by side, for the race detector.
        delivered = 0;
        allInside = true;
        workers.clear();
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([] {
                TComboSet s;
                for (int i = 0; i < 200; ++i) {
                    s.Configure(601, 2, skLexTuples);
                    s.Configure(3, 5, skLexPermutations);
                    while (s.Advance()) {
                    }
                }
            });
        for (std::thread& w : workers)
            w.join();
        EXPECT_EQ(delivered, threads * 200);
    }
}

// Four threads walk a quarter each of a range; together they give the whole,
// in order, as one thread walks it; positions are found by each thread alone.
TEST(SelectionThreadsTest, PartsWalkedByThreadsGiveTheWhole) {
    for (int kind : {skLexCombinations, skRevLexPermutations, skColexCombinations, skLexTuples,
                     skRevLexMultisets}) {
        SCOPED_TRACE(kind);
        const std::uint64_t r = 4, n = 9;
        const std::vector<Selection> whole = Walk(quenvara::Selections(r, n, kind));
        const std::uint64_t size = whole.size();
        std::vector<std::vector<Selection>> parts(4);
        std::vector<std::thread> workers;
        for (std::uint64_t t = 0; t < 4; ++t)
            workers.emplace_back([&, t] {
                parts[t] = Walk(quenvara::Selections(r, n, kind, size * t / 4, size * (t + 1) / 4));
            });
        for (std::thread& w : workers)
            w.join();
        std::vector<Selection> joined;
        for (const auto& part : parts)
            joined.insert(joined.end(), part.begin(), part.end());
        EXPECT_EQ(joined, whole);
    }
}
