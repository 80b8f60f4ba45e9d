// The selections of R values out of 1..N as exact C++20 ranges, their exact
// counts, the selection at any position, and the distinct orderings of a
// multiset. Beside TComboSet, which keeps its own adjustments: these take the
// arguments as they are, and refuse with an exception what they cannot give.
//
// The kinds and orders are those of TSelectionKind. Example, R = 2, N = 4:
//   Selections(2, 4, skLexCombinations)       12 13 14 23 24 34
//   Selections(2, 4, skRevColexCombinations)  34 24 14 23 13 12
//   SelectionCount(2, 4, skLexPermutations)   12
//   NthSelection(2, 4, skLexPermutations, 5)  2 4 (after 12 13 14 21 23)
//   Selections(2, 4, skLexCombinations, 2, 5) 14 23 24
//   MultisetPermutations({2, 1, 1})           112 121 211
//
// Exactly the mathematical selections: none where R > N for the kinds without
// repetition (0..5), none where N = 0 < R, one empty selection where R = 0.
// Arguments, throughout:
//   a kind code outside 0..11                       std::invalid_argument
//   R or N above 65535 (the engine's 16-bit range),
//   or an arrangement kind (1, 3) with N above
//   MaxN (600, as TComboSet)                        std::length_error
// (the limits hold only where there is a selection with a value to give, so
// R > N without repetition is simply empty; SelectionCount has none).
// Sentences say what was asked.
//
// Threads: nothing here is shared; ranges, iterators and calls may be used by
// any number of threads at once, each range or iterator by one at a time.
#pragma once

#if __cplusplus < 202002L
#error "quenvara/Selections.hpp needs C++20"
#endif

#include <quenvara/ComboSet.hpp>

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <ranges>
#include <span>
#include <utility>
#include <vector>

namespace quenvara {

// The number of selections of R values out of 1..N of a kind, exactly, for
// any R and N (0 where there are none, 1 for R = 0). Throws
// std::overflow_error when it does not fit 64 bits, std::invalid_argument for
// a kind code outside 0..11. Cost: at most about 70 multiplications and
// divisions of 128-bit integers. Example: SelectionCount(6, 12,
// skLexCombinations) = 924; SelectionCount(64, 2, skLexTuples) throws.
std::uint64_t SelectionCount(std::uint64_t R, std::uint64_t N, int Kind);

// The selection at zero-based position Index in the kind's order, without
// walking to it: R values (an empty vector for R = 0). Throws
// std::out_of_range when Index is not below the count (which may exceed 64
// bits: every 64-bit Index is then valid), and as above for the arguments.
// Cost: O(N) counts of O(min(R, 70)) steps each for the combination and
// multiset kinds, O(N R) for the arrangement kinds, O(R) for the tuples.
// Example: NthSelection(3, 5, skLexCombinations, 6) = {2, 3, 4}.
std::vector<std::int64_t> NthSelection(std::uint64_t R, std::uint64_t N, int Kind,
                                       std::uint64_t Index);

// The selections of R values out of 1..N of a kind, or those at positions
// [From, To) of the kind's order, as a range: Selections(R, N, Kind) for all
// of them, Selections(R, N, Kind, From, To) for a part (to split the work
// between threads, say: the parts are walked independently and together give
// the whole). Each element is a std::span<const std::int64_t> of the R values,
// valid until its iterator moves or is destroyed: copy them to keep them.
//
// A copyable view (an lvalue pipes into the standard views:
//   auto r = Selections(2, 4, skLexCombinations); r | std::views::take(2)
// gives 12 13) and a sized range: std::ranges::size is the exact count
// (To - From). Its iterators are input iterators, each with its own state, so
// two of them walk side by side; begin() may be called again for a new walk.
//
// Throws as above, and, for the whole range, std::overflow_error when its
// count does not fit 64 bits (walk a part instead); for a part,
// std::out_of_range unless From <= To <= the count.
// Cost: begin() is O(R) for the first selection (O(N) for the arrangement
// kinds; for From > 0 it is NthSelection's cost); each ++ is the kind's
// successor rule, which changes the suffix of positions that differs, inline,
// with no allocation; the arrangement kinds keep the unused values beside the
// arrangement, in order, so that the usual step is one swap. A walk of R + 2
// <= 32 slots (N + 2 for the arrangement kinds) allocates nothing at all.
// ++ on an iterator at the end leaves it at the end.
class TSelections : public std::ranges::view_base {
  public:
    class iterator {
      public:
        using value_type = std::span<const std::int64_t>;
        using difference_type = std::ptrdiff_t;
        using iterator_concept = std::input_iterator_tag;

        iterator() = default;
        iterator(const iterator& Other) { *this = Other; }
        iterator& operator=(const iterator& Other);
        iterator(iterator&& Other) noexcept { *this = std::move(Other); }
        iterator& operator=(iterator&& Other) noexcept;
        ~iterator() = default;

        value_type operator*() const {
            assert(Left != 0 && "dereferenced a Selections iterator at its end");
            return {C + 1, R};
        }
        [[gnu::always_inline]] iterator& operator++() {
            // The end stays the end; the count down also ends the walk, so
            // that no rule ever steps from the last selection.
            if (Left != 0 && --Left != 0) Step();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& It, std::default_sentinel_t) { return It.Left == 0; }
        friend difference_type operator-(std::default_sentinel_t, const iterator& It) {
            return static_cast<difference_type>(It.Left);
        }
        friend difference_type operator-(const iterator& It, std::default_sentinel_t) {
            return -static_cast<difference_type>(It.Left);
        }

      private:
        friend class TSelections;
        friend class TMultisetPermutations;
        // How each step is taken; chosen once, by begin(). Not a character
        // type, which every store may alias.
        enum class TRule : unsigned {
            LexCombination,
            RevLexCombination,
            ColexCombination,
            RevColexCombination,
            LexArrangement,
            RevLexArrangement,
            LexTuple,
            RevLexTuple,
            LexMultiset,
            RevLexMultiset,
            Ordering, // every value of the row in the selection, repeats allowed
        };
        static constexpr std::size_t InlineSlots = 32;

        // The rule of a kind code (0..11, checked by the range), for a walk
        // whose R equals its N (Square) or not.
        static constexpr TRule RuleOf(int Kind, bool Square) {
            switch (Kind) {
            case skLexCombinations:
                return TRule::LexCombination;
            case skLexPermutations:
                return Square ? TRule::Ordering : TRule::LexArrangement;
            case skRevLexCombinations:
                return TRule::RevLexCombination;
            case skRevLexPermutations:
                return TRule::RevLexArrangement;
            case skColexCombinations:
                return TRule::ColexCombination;
            case skRevColexCombinations:
                return TRule::RevColexCombination;
            case skLexTuples:
            case skLexTuplesAlt:
                return TRule::LexTuple;
            case skRevLexTuples:
                return TRule::RevLexTuple;
            case skLexMultisets:
            case skLexMultisetsAlt:
                return TRule::LexMultiset;
            default:
                return TRule::RevLexMultiset;
            }
        }

        // Slots for a row of Width values (C[0] and C[Width + 1] included).
        void Reserve(std::size_t Width);
        // R, N, the rule, the row's slots, the selection at position From of
        // a kind and, for the arrangement kinds, Next.
        void Start(std::uint64_t AR, std::uint64_t AN, int AKind, std::uint64_t AFrom);
        // R and N, the row's slots and the first ordering of sorted values.
        void Start(const std::vector<std::int64_t>& Sorted);
        // The rule set again, in the open, where the kind is a constant at
        // the call (see the range's constructors).
        [[gnu::always_inline]] void Settle(int AKind, bool Square) {
            if (steps::KnownAtTheCall(AKind)) {
                Rule = RuleOf(AKind, Square);
                Ordering = Rule == TRule::Ordering;
            }
        }

        // Every rule inline, so that no call in a walk's loop keeps the
        // iterator's state out of registers; the rules a walk is usually
        // timed on are tested first, as plain tests of a value that stays the
        // same through the walk, which the compilers take out of the loop.
        [[gnu::always_inline]] void Step() {
            const auto n = static_cast<std::int64_t>(N);
            if (Ordering) {
                steps::NextOrdering(C, R, std::less<>());
                return;
            }
            if (Rule == TRule::LexCombination) {
                steps::NextLexCombination(C, n, R);
                return;
            }
            if (Rule == TRule::LexArrangement) {
                steps::NextArrangement(C, N, R, Next, std::less<>());
                return;
            }
            switch (Rule) {
            case TRule::RevLexCombination:
                steps::NextRevLexCombination(C, n, R);
                break;
            case TRule::ColexCombination:
                steps::NextColexCombination(C, n, R);
                break;
            case TRule::RevColexCombination:
                steps::NextRevColexCombination(C, R);
                break;
            case TRule::RevLexArrangement:
                steps::NextArrangement(C, N, R, Next, std::greater<>());
                break;
            case TRule::LexTuple:
                steps::NextLexTuple(C, n, R);
                break;
            case TRule::RevLexTuple:
                steps::NextRevLexTuple(C, n, R);
                break;
            case TRule::LexMultiset:
                steps::NextLexMultiset(C, n, R);
                break;
            case TRule::RevLexMultiset:
                steps::NextRevLexMultiset(C, n, R);
                break;
            default: // stepped above
                break;
            }
        }

        // The row's slots are 64-bit integers; the counts below are of
        // other widths (128 bits, and 32 for R and N), which stores to the row cannot
        // alias, so that they stay in registers while it steps. Another
        // 64-bit integer type is not enough: under link-time optimisation
        // GCC gives every integer type of a width one alias set, so a 64-bit
        // count would be stored and reloaded around each step.
        __extension__ using TCount = unsigned __int128;
        std::array<std::int64_t, InlineSlots> Inline{};
        std::vector<std::int64_t> Heap;  // the row when it does not fit Inline
        std::int64_t* C = Inline.data(); // the row: C[1..R] the selection
        TCount Left = 0;                 // selections from here to the end, this one included
        unsigned R = 0;
        unsigned N = 0;
        std::size_t Next = 0; // the arrangement kinds' next unused value (steps::NextArrangement)
        TRule Rule = TRule::LexCombination;
        // Rule == TRule::Ordering, apart: a test of its own, which clang does
        // not fold with the tests of Rule into a table jump on every step.
        bool Ordering = false;
    };

    // The range's fields are set here, in the open, and the checks and the
    // first row are calls that are not given the range. Where the kind is a
    // constant at the call, as it usually is, begin() sets the iterator's
    // rule again after its call, in the open: the compilers then know the
    // rule in the walk's loop and drop the tests of the other rules from each
    // step. A kind known only at run time leaves the loop as it was, with the
    // rule from the call.
    TSelections() = default; // no selections
    TSelections(std::uint64_t AR, std::uint64_t AN, int AKind)
        : R(AR), N(AN), Kind(AKind), To(WholeCount(AR, AN, AKind)) {}
    TSelections(std::uint64_t AR, std::uint64_t AN, int AKind, std::uint64_t AFrom,
                std::uint64_t ATo)
        : R(AR), N(AN), Kind(AKind), From(AFrom), To(ATo) {
        CheckPart(AR, AN, AKind, AFrom, ATo);
    }

    iterator begin() const {
        iterator it;
        if (To == From) return it;
        it.Start(R, N, Kind, From);
        it.Left = To - From;
        it.Settle(Kind, R == N);
        return it;
    }
    std::default_sentinel_t end() const { return {}; }
    std::uint64_t size() const { return To - From; }
    bool empty() const { return To == From; }

  private:
    // The count of all the selections; throws as above.
    static std::uint64_t WholeCount(std::uint64_t R, std::uint64_t N, int Kind);
    // Throws as above unless From <= To <= the count.
    static void CheckPart(std::uint64_t R, std::uint64_t N, int Kind, std::uint64_t From,
                          std::uint64_t To);

    std::uint64_t R = 0;
    std::uint64_t N = 0;
    int Kind = skLexCombinations;
    std::uint64_t From = 0;
    std::uint64_t To = 0;
};

// See TSelections; note the argument order, R first, as in Configure.
inline TSelections Selections(std::uint64_t R, std::uint64_t N, int Kind) {
    return {R, N, Kind};
}
inline TSelections Selections(std::uint64_t R, std::uint64_t N, int Kind, std::uint64_t From,
                              std::uint64_t To) {
    return {R, N, Kind, From, To};
}

// Each distinct ordering of the values (any order, repeats allowed) once, in
// lexicographic order, as a range of std::span<const std::int64_t> with the
// lifetime rules of TSelections. A copyable, sized view: std::ranges::size is
// the multinomial count n! / (m1! m2! ...) of n values with multiplicities
// m1, m2, ...; the constructor throws std::overflow_error when it does not
// fit 64 bits. No values give one empty ordering.
// Example: MultisetPermutations({2, 1, 1}) gives 1 1 2, 1 2 1, 2 1 1; the
// letters of "aaaaaaaaab" give 10 orderings in 10 steps, not 10!.
// Cost: the constructor copies and sorts the values (O(n log n)) and
// computes the count (O(n) 128-bit steps); each ++ is a step of
// std::next_permutation over the row (the last two values swapped in half of
// the steps), O(1) amortised on distinct values and O(n) at worst, so the
// whole walk costs in proportion to what it gives. The values are shared by
// the view's copies, never changed.
class TMultisetPermutations : public std::ranges::view_base {
  public:
    using iterator = TSelections::iterator;

    TMultisetPermutations() = default; // no orderings
    explicit TMultisetPermutations(std::span<const std::int64_t> Values);

    // As TSelections::begin(), the rule set in the open after the first row.
    iterator begin() const {
        iterator it;
        if (Count == 0) return it;
        it.Start(*Sorted);
        it.Left = Count;
        it.Rule = iterator::TRule::Ordering;
        it.Ordering = true;
        return it;
    }
    std::default_sentinel_t end() const { return {}; }
    std::uint64_t size() const { return Count; }
    bool empty() const { return Count == 0; }

  private:
    std::shared_ptr<const std::vector<std::int64_t>> Sorted;
    std::uint64_t Count = 0;
};

// See TMultisetPermutations.
inline TMultisetPermutations MultisetPermutations(std::span<const std::int64_t> Values) {
    return TMultisetPermutations(Values);
}
inline TMultisetPermutations MultisetPermutations(std::initializer_list<std::int64_t> Values) {
    return TMultisetPermutations(std::span<const std::int64_t>(Values.begin(), Values.size()));
}

} // namespace quenvara

template <> inline constexpr bool std::ranges::enable_borrowed_range<quenvara::TSelections> = true;
template <>
inline constexpr bool std::ranges::enable_borrowed_range<quenvara::TMultisetPermutations> = true;
