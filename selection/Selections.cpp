// Selections, SelectionCount, NthSelection and MultisetPermutations: the
// arguments checked, the counts exact in 128-bit integers, the selection at a
// position found by counting what comes before it, and each walk's first row.
#include <quenvara/Selections.hpp>

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

namespace quenvara {

namespace {

__extension__ typedef unsigned __int128 TWide;

// Counts are computed up to 2^64 - 1 exactly and stand at Beyond64 above:
// that is enough to compare them with any 64-bit position.
constexpr TWide Beyond64 = TWide{1} << 64;
constexpr TWide Saturated(TWide Count) {
    return Count > std::numeric_limits<std::uint64_t>::max() ? Beyond64 : Count;
}

// The largest R and N a walk or a position accepts (the engine's 16-bit
// range); the arrangement kinds keep TComboSet's MaxN.
constexpr std::uint64_t MaxWalked = 65535;

enum class TShape { Combination, Arrangement, Tuple, Multiset };

struct TKind {
    TShape Shape;
    bool Reverse; // the reverse of the shape's forward order
    bool Colex;   // compared from the last position (combinations only)
};

TKind KindOf(int Kind) {
    switch (Kind) {
    case skLexCombinations:
        return {TShape::Combination, false, false};
    case skLexPermutations:
        return {TShape::Arrangement, false, false};
    case skRevLexCombinations:
        return {TShape::Combination, true, false};
    case skRevLexPermutations:
        return {TShape::Arrangement, true, false};
    case skColexCombinations:
        return {TShape::Combination, false, true};
    case skRevColexCombinations:
        return {TShape::Combination, true, true};
    case skLexTuples:
    case skLexTuplesAlt:
        return {TShape::Tuple, false, false};
    case skRevLexTuples:
        return {TShape::Tuple, true, false};
    case skLexMultisets:
    case skLexMultisetsAlt:
        return {TShape::Multiset, false, false};
    default:
        return {TShape::Multiset, true, false};
    }
}

std::string Asked(std::uint64_t R, std::uint64_t N, int Kind) {
    return "R = " + std::to_string(R) + ", N = " + std::to_string(N) + ", kind " +
           std::to_string(Kind);
}

TKind CheckedKind(int Kind, const char* What) {
    if (Kind < 0 || Kind > skRevLexMultisets)
        throw std::invalid_argument(std::string(What) + ": kind code " + std::to_string(Kind) +
                                    " is not one of the twelve selection kinds (0 to 11).");
    return KindOf(Kind);
}

// n choose k (0 for k > n). The partial results C(n - k + i, i) grow with i,
// so the first one past 64 bits settles the answer, by step 66 or so.
TWide Choose(std::uint64_t n, std::uint64_t k) {
    if (k > n) return 0;
    k = std::min(k, n - k);
    TWide c = 1;
    for (std::uint64_t i = 1; i <= k; ++i) {
        c = c * (n - k + i) / i; // exact: c * (n - k + i) is i C(n - k + i, i)
        if (Saturated(c) == Beyond64) return Beyond64;
    }
    return c;
}

// n (n - 1) ... (n - k + 1), the arrangements of k out of n.
TWide Arrange(std::uint64_t n, std::uint64_t k) {
    if (k > n) return 0;
    TWide c = 1;
    for (std::uint64_t i = 0; i < k; ++i) {
        c *= n - i;
        if (Saturated(c) == Beyond64) return Beyond64;
    }
    return c;
}

TWide Power(std::uint64_t n, std::uint64_t k) {
    if (k == 0) return 1;
    if (n <= 1) return n;
    TWide c = 1;
    for (std::uint64_t i = 0; i < k; ++i) {
        c *= n;
        if (Saturated(c) == Beyond64) return Beyond64;
    }
    return c;
}

// Non-decreasing k-sequences over n values: C(n + k - 1, k).
TWide Multisets(std::uint64_t n, std::uint64_t k) {
    if (k == 0) return 1;
    if (n <= 1) return n;
    // n + k - 1 past 64 bits: at least C(2^64, 1) selections.
    if (k - 1 > std::numeric_limits<std::uint64_t>::max() - n) return Beyond64;
    return Choose(n + k - 1, k);
}

TWide CountOf(std::uint64_t R, std::uint64_t N, TKind Kind) {
    switch (Kind.Shape) {
    case TShape::Combination:
        return Choose(N, R);
    case TShape::Arrangement:
        return Arrange(N, R);
    case TShape::Tuple:
        return Power(N, R);
    case TShape::Multiset:
        break;
    }
    return Multisets(N, R);
}

// The count of a walk or a position, after the limits on what it gives.
TWide CheckedCount(std::uint64_t R, std::uint64_t N, int Kind, const char* What) {
    const TKind kind = CheckedKind(Kind, What);
    const TWide count = CountOf(R, N, kind);
    if (R == 0 || count == 0) return count; // nothing with a value to give
    if (R > MaxWalked || N > MaxWalked)
        throw std::length_error(std::string(What) + ": R and N go up to " +
                                std::to_string(MaxWalked) + "; asked for " + Asked(R, N, Kind) +
                                ".");
    if (kind.Shape == TShape::Arrangement && N > MaxN)
        throw std::length_error(std::string(What) + ": the arrangement kinds take N up to " +
                                std::to_string(MaxN) + "; asked for " + Asked(R, N, Kind) + ".");
    return count;
}

// ---- The selection at a position ------------------------------------------

// Writes the selection at position Index (below the count) into C[1..R],
// choosing each position's value in turn: the candidates in the kind's order,
// each passed over with all the selections that start with it.

// Picks the candidate of [Low, High] (ascending, or descending for Reverse)
// whose block holds Index, and leaves Index inside that block.
template <typename Block>
std::uint64_t Pick(std::uint64_t Low, std::uint64_t High, bool Reverse, TWide& Index, Block Count) {
    for (std::uint64_t k = 0; k <= High - Low; ++k) {
        const std::uint64_t v = Reverse ? High - k : Low + k;
        const TWide c = Count(v);
        if (Index < c) return v;
        Index -= c;
    }
    return Reverse ? Low : High; // not reached for a valid Index
}

void PlaceCombination(std::int64_t* C, std::uint64_t R, std::uint64_t N, TKind Kind, TWide Index) {
    if (Kind.Colex) {
        // The last position first: below a value v the other i - 1 positions
        // take any (i - 1)-subset of 1..v - 1.
        std::uint64_t next = N + 1;
        for (std::uint64_t i = R; i >= 1; --i) {
            next = Pick(i, next - 1, Kind.Reverse, Index,
                        [&](std::uint64_t v) { return Choose(v - 1, i - 1); });
            C[i] = static_cast<std::int64_t>(next);
        }
        return;
    }
    std::uint64_t previous = 0;
    for (std::uint64_t i = 1; i <= R; ++i) {
        previous = Pick(previous + 1, N - (R - i), Kind.Reverse, Index,
                        [&](std::uint64_t v) { return Choose(N - v, R - i); });
        C[i] = static_cast<std::int64_t>(previous);
    }
}

// The arrangement in C[1..R], then the values not in it in C[R + 1..N], in
// the kind's order (as steps::NextArrangement keeps them).
void PlaceArrangement(std::int64_t* C, std::uint64_t R, std::uint64_t N, TKind Kind, TWide Index) {
    std::vector<bool> used(N + 1);
    const auto nth = [&](std::uint64_t Position) {
        // The Position-th unused value in the kind's order.
        for (std::uint64_t k = 0;; ++k) {
            const std::uint64_t v = Kind.Reverse ? N - k : k + 1;
            if (!used[v] && Position-- == 0) return v;
        }
    };
    for (std::uint64_t i = 1; i <= R; ++i) {
        const TWide block = Arrange(N - i, R - i);
        const std::uint64_t q = static_cast<std::uint64_t>(Index / block);
        Index %= block;
        const std::uint64_t v = nth(q);
        used[v] = true;
        C[i] = static_cast<std::int64_t>(v);
    }
    for (std::uint64_t i = R + 1; i <= N; ++i) {
        const std::uint64_t v = nth(0);
        used[v] = true;
        C[i] = static_cast<std::int64_t>(v);
    }
}

void PlaceTuple(std::int64_t* C, std::uint64_t R, std::uint64_t N, TKind Kind, TWide Index) {
    for (std::uint64_t i = 1; i <= R; ++i) {
        const TWide block = Power(N, R - i);
        const auto q = static_cast<std::uint64_t>(Index / block);
        Index %= block;
        C[i] = static_cast<std::int64_t>(Kind.Reverse ? N - q : q + 1);
    }
}

void PlaceMultiset(std::int64_t* C, std::uint64_t R, std::uint64_t N, TKind Kind, TWide Index) {
    std::uint64_t previous = 1;
    for (std::uint64_t i = 1; i <= R; ++i) {
        // After v at position i, the rest is a multiset over v..N.
        previous = Pick(previous, N, Kind.Reverse, Index,
                        [&](std::uint64_t v) { return Multisets(N - v + 1, R - i); });
        C[i] = static_cast<std::int64_t>(previous);
    }
}

void Place(std::int64_t* C, std::uint64_t R, std::uint64_t N, TKind Kind, std::uint64_t Index) {
    switch (Kind.Shape) {
    case TShape::Combination:
        PlaceCombination(C, R, N, Kind, Index);
        break;
    case TShape::Arrangement:
        PlaceArrangement(C, R, N, Kind, Index);
        break;
    case TShape::Tuple:
        PlaceTuple(C, R, N, Kind, Index);
        break;
    case TShape::Multiset:
        PlaceMultiset(C, R, N, Kind, Index);
        break;
    }
}

// The first selection of each kind, without counting: what Place gives for 0.
void PlaceFirst(std::int64_t* C, std::uint64_t R, std::uint64_t N, TKind Kind) {
    const auto n = static_cast<std::int64_t>(N);
    const auto r = static_cast<std::int64_t>(R);
    const std::uint64_t width = Kind.Shape == TShape::Arrangement ? N : R;
    for (std::uint64_t i = 1; i <= width; ++i) {
        const auto p = static_cast<std::int64_t>(i);
        switch (Kind.Shape) {
        case TShape::Combination:
            C[i] = Kind.Reverse ? n - r + p : p;
            break;
        case TShape::Arrangement:
            C[i] = Kind.Reverse ? n + 1 - p : p;
            break;
        case TShape::Tuple:
        case TShape::Multiset:
            C[i] = Kind.Reverse ? n : 1;
            break;
        }
    }
}

} // namespace

// ---- Counts and positions ---------------------------------------------------

std::uint64_t SelectionCount(std::uint64_t R, std::uint64_t N, int Kind) {
    const TWide count = CountOf(R, N, CheckedKind(Kind, "SelectionCount"));
    if (count == Beyond64)
        throw std::overflow_error("SelectionCount: the number of selections for " +
                                  Asked(R, N, Kind) + " does not fit 64 bits.");
    return static_cast<std::uint64_t>(count);
}

std::vector<std::int64_t> NthSelection(std::uint64_t R, std::uint64_t N, int Kind,
                                       std::uint64_t Index) {
    const TWide count = CheckedCount(R, N, Kind, "NthSelection");
    if (Index >= count)
        throw std::out_of_range("NthSelection: position " + std::to_string(Index) +
                                " is past the last selection for " + Asked(R, N, Kind) + " (" +
                                std::to_string(static_cast<std::uint64_t>(count)) +
                                " selections).");
    const TKind kind = KindOf(Kind);
    std::vector<std::int64_t> row((kind.Shape == TShape::Arrangement ? N : R) + 1);
    Place(row.data(), R, N, kind, Index);
    row.resize(R + 1);
    row.erase(row.begin());
    return row;
}

// ---- The ranges -------------------------------------------------------------

std::uint64_t TSelections::WholeCount(std::uint64_t R, std::uint64_t N, int Kind) {
    const TWide count = CheckedCount(R, N, Kind, "Selections");
    if (count == Beyond64)
        throw std::overflow_error("Selections: the number of selections for " + Asked(R, N, Kind) +
                                  " does not fit 64 bits; walk a part of them with "
                                  "Selections(R, N, Kind, From, To).");
    return static_cast<std::uint64_t>(count);
}

void TSelections::CheckPart(std::uint64_t R, std::uint64_t N, int Kind, std::uint64_t From,
                            std::uint64_t To) {
    const TWide count = CheckedCount(R, N, Kind, "Selections");
    if (From > To || To > count)
        throw std::out_of_range("Selections: positions [" + std::to_string(From) + ", " +
                                std::to_string(To) + ") are not within the " +
                                (count == Beyond64
                                     ? std::string("2^64 or more")
                                     : std::to_string(static_cast<std::uint64_t>(count))) +
                                " selections for " + Asked(R, N, Kind) + ".");
}

void TSelections::iterator::Reserve(std::size_t Width) {
    Heap.clear();
    Inline.fill(0);
    if (Width + 2 <= InlineSlots) {
        C = Inline.data();
    } else {
        Heap.assign(Width + 2, 0);
        C = Heap.data();
    }
}

TSelections::iterator& TSelections::iterator::operator=(const iterator& Other) {
    if (this == &Other) return *this;
    Left = Other.Left;
    R = Other.R;
    N = Other.N;
    Rule = Other.Rule;
    Ordering = Other.Ordering;
    Next = Other.Next;
    Inline = Other.Inline;
    Heap = Other.Heap;
    C = Heap.empty() ? Inline.data() : Heap.data();
    return *this;
}

TSelections::iterator& TSelections::iterator::operator=(iterator&& Other) noexcept {
    if (this == &Other) return *this;
    Left = std::exchange(Other.Left, 0);
    R = Other.R;
    N = Other.N;
    Rule = Other.Rule;
    Ordering = Other.Ordering;
    Next = Other.Next;
    Inline = Other.Inline;
    Heap = std::move(Other.Heap);
    Other.Heap.clear();
    Other.C = Other.Inline.data();
    C = Heap.empty() ? Inline.data() : Heap.data();
    return *this;
}

void TSelections::iterator::Start(std::uint64_t AR, std::uint64_t AN, int AKind,
                                  std::uint64_t AFrom) {
    const TKind kind = KindOf(AKind);
    R = static_cast<unsigned>(AR);
    N = static_cast<unsigned>(AN);
    const bool arrangement = kind.Shape == TShape::Arrangement;
    Reserve(arrangement ? N : R);
    if (AFrom == 0)
        PlaceFirst(C, AR, AN, kind);
    else
        Place(C, AR, AN, kind, AFrom);
    Rule = RuleOf(AKind, AR == AN);
    Ordering = Rule == TRule::Ordering;
    if (arrangement)
        Next = kind.Reverse ? steps::FirstAfter(C, N, R, std::greater<>())
                            : steps::FirstAfter(C, N, R, std::less<>());
}

// ---- Orderings of a multiset --------------------------------------------------

TMultisetPermutations::TMultisetPermutations(std::span<const std::int64_t> Values) {
    auto sorted = std::make_shared<std::vector<std::int64_t>>(Values.begin(), Values.end());
    std::sort(sorted->begin(), sorted->end());
    // n! / (m1! m2! ...) as a product of binomials: each run of equal values
    // takes its places among those of the runs before it and itself.
    TWide count = 1;
    std::uint64_t placed = 0;
    for (auto run = sorted->begin(); run != sorted->end();) {
        const auto next = std::upper_bound(run, sorted->end(), *run);
        const auto m = static_cast<std::uint64_t>(next - run);
        placed += m;
        count = Saturated(count * Choose(placed, m));
        if (count == Beyond64)
            throw std::overflow_error("MultisetPermutations: the number of distinct orderings "
                                      "of these " +
                                      std::to_string(sorted->size()) +
                                      " values does not fit 64 bits.");
        run = next;
    }
    Count = static_cast<std::uint64_t>(count);
    Sorted = std::move(sorted);
}

void TSelections::iterator::Start(const std::vector<std::int64_t>& Sorted) {
    R = static_cast<unsigned>(Sorted.size());
    N = R;
    Reserve(R);
    std::copy(Sorted.begin(), Sorted.end(), C + 1);
}

} // namespace quenvara
