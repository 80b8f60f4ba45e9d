// TComboSet: steps in place through the selections of R values out of 1..N,
// combinations, arrangements, tuples and combinations with repetition, each
// kind in a fixed order, and counts them.
//
// Example, N = 4 and R = 2:
//   skLexCombinations    12 13 14 23 24 34
//   skLexPermutations    12 13 14 21 23 24 31 32 34 41 42 43
//   skColexCombinations  12 13 23 14 24 34
//   skLexMultisets       11 12 13 14 22 23 24 33 34 44
//
// Use: Configure(R, N, kind); then while (Advance()) read Chosen[1..R].
// Or, in C++20, walk a range with an engine of its own:
//   for (std::span<const std::int64_t> s : quenvara::Selections(2, 4, quenvara::skLexCombinations))
//       ... s[0], s[1] are 1 2, then 1 3, ..., 3 4
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#if __cplusplus >= 202002L
#include <cstddef>
#include <iterator>
#include <memory>
#include <ranges>
#include <span>
#endif

namespace quenvara {

enum TSelectionKind : std::uint8_t {
    skLexCombinations = 0,      // R-subsets, lexicographic; C(N, R)
    skLexPermutations = 1,      // arrangements of R distinct values, lexicographic; R! C(N, R)
    skRevLexCombinations = 2,   // as 0, reverse lexicographic
    skRevLexPermutations = 3,   // as 1, reverse lexicographic
    skColexCombinations = 4,    // as 0, colexicographic (compared from the last position)
    skRevColexCombinations = 5, // as 0, reverse colexicographic
    skLexTuples = 6,            // every value at every position, lexicographic; N^R
    skLexTuplesAlt = 7,         // same as 6
    skRevLexTuples = 8,         // as 6, reverse lexicographic
    skLexMultisets = 9,         // non-decreasing sequences, lexicographic; C(N + R - 1, R)
    skLexMultisetsAlt = 10,     // same as 9
    skRevLexMultisets = 11,     // as 9, reverse lexicographic
};
// Codes 12..255 are accepted by Configure and yield nothing.

// Largest N for the kinds that index Taken by value (all but 0, 2, 4, 5), and
// the largest R for every kind, so that Chosen[R + 1] exists as a sentinel.
inline constexpr std::uint16_t MaxN = 600;
inline constexpr std::size_t SelectionSlots = 602;

// Count reported when the true number of selections does not fit in a signed
// 64-bit integer.
inline constexpr std::int64_t CountTooLarge = INT64_MAX;

// Where the engine's one user message goes ("Values for N, R, and selected
// type exceed max values"). By default the text and a newline go to standard
// error; an empty hook is skipped.
using TSelectionMessageHook = std::function<void(const std::string&)>;
extern TSelectionMessageHook SelectionMessageHook;

class TComboSet {
  public:
    std::uint16_t N = 0;    // size of the value set {1..N}
    std::uint16_t R = 0;    // number of positions in a selection
    std::int64_t Total = 0; // number of selections of the configured kind
    std::uint8_t Kind = 0;  // TSelectionKind code
    // Taken[v] = 1 while value v is used by the current arrangement (kinds 1, 3).
    std::array<std::int64_t, SelectionSlots> Taken{};
    // Chosen[1..R] is the current selection; Chosen[0] and Chosen[R + 1] stay 0.
    std::array<std::int64_t, SelectionSlots> Chosen{};

    // Note the order: R first, then N. N = 0 becomes 1; N above 600 becomes
    // 600 except for the combination kinds 0, 2, 4, 5. R = 0 becomes 1; R
    // above N becomes N except for kinds 6..11. Sets the preparatory state
    // (not a selection) and Total.
    // A request that still has more than 600 positions (kinds 6..11, or a
    // combination kind with N above 600), or whose count overflows extended
    // precision, is refused: the limit message goes to SelectionMessageHook,
    // N = R = Total = 0 with both arrays cleared, and Advance answers false.
    // The hook may call Configure: its configuration is the one that stands
    // when the outer call returns. While the hook runs, a refused Configure
    // does not send the message again; and the hook may replace
    // SelectionMessageHook, which takes effect from the next message.
    void Configure(std::uint16_t R, std::uint16_t N, std::uint8_t Kind);

    // Steps to the next selection in place; true when Chosen[1..R] holds a
    // new one, false once the kind is exhausted (and on every later call
    // until the next Configure, and before the first one). Allocates nothing;
    // a step costs the length of the suffix it changes, plus for the
    // arrangement kinds a scan of the value flags.
    bool Advance() {
        // Every ordering of 1..N (R = N) after the first is stepped here,
        // inline, the way std::next_permutation does: find the last ascent,
        // swap in the next larger value of the suffix, reverse the suffix.
        // The set of values never changes, so Taken stays as it is. The last
        // ordering, and every other kind, go to the out-of-line step.
        if (InPlaceOrderings) {
            const std::size_t n = R;
            std::size_t i = n - 1;
            while (Chosen[i] > Chosen[i + 1])
                --i; // Chosen[0] = 0 ends the scan
            if (i != 0) {
                std::size_t j = n;
                while (Chosen[j] < Chosen[i])
                    --j;
                std::swap(Chosen[i], Chosen[j]);
                for (std::size_t a = i + 1, b = n; a < b; ++a, --b)
                    std::swap(Chosen[a], Chosen[b]);
                return true;
            }
        }
        return Step();
    }

    // Number of selections of a kind (see TSelectionKind); 0 for codes above
    // 11; CountTooLarge when it exceeds the signed 64-bit range, which for the
    // arrangement kinds includes every R above 20 (R! alone passes 2^63).
    // Throws std::overflow_error when the extended-precision binomial itself
    // overflows.
    static std::int64_t CountSelections(std::uint16_t R, std::uint16_t N, std::uint8_t Kind);
    // n! for 2 <= n <= 20; 1 for every other n.
    static std::int64_t Factorial(std::int64_t n);
    // n choose k, exact; 1 when n <= k and when k <= 0 (negative k included:
    // the product over i = 1..k is empty); CountTooLarge beyond 64 bits;
    // throws std::overflow_error when the extended-precision product
    // overflows, which only large k and n reach (e.g. k = 30000, n = 65535).
    // At most about 16400 steps whatever the arguments.
    static std::int64_t Binomial(std::int64_t k, std::int64_t n);
    // N^R, exact; CountTooLarge beyond 64 bits. N^0 = 1 (0^0 included) and
    // 0^R = 0 for R > 0; a negative R or N gives 1. At most 63 steps.
    static std::int64_t PowerCount(std::int64_t R, std::int64_t N);

  private:
    bool Step();
    bool Exhausted = true;         // set by a false answer, cleared by Configure
    bool InPlaceOrderings = false; // stepping the orderings of 1..N, past the first
};

// The program's one enumerator, made by StartSelection() (a second call keeps
// the existing one) and released by StopSelection(), which leaves nullptr; the
// program keeps it until the process ends.
extern TComboSet* Selector;

void StartSelection();
void StopSelection();

#if __cplusplus >= 202002L

// The selections of one configuration as a C++20 range: Selections(R, N,
// Kind) walks exactly what Configure(R, N, Kind) followed by Advance() until
// false would give, in the same order, each element a span over Chosen[1..R]
// (R as Configure adjusted it). A refused request (see Configure) and codes
// above 11 give an empty range; a refusal sends the limit message to
// SelectionMessageHook, as Configure does.
//
// The range owns a TComboSet of its own (about 9.7 KB, allocated once by the
// range's constructor), so two ranges can be walked side by side and neither
// touches Selector. begin() configures that engine and steps to the first
// selection: calling it again starts the walk afresh, and the iterators of a
// range share its one engine (an input range, walked once per begin()).
//
// A view: range-for and std::ranges::distance work on it, and so do the
// standard views (std::views::take, filter, ...) where the compiler handles
// its standard library's views (GCC 12 does, clang 14 with libstdc++ 12 not).
//
// Lifetime: the span an iterator gives views the engine's slots; it is valid
// until that iterator (or another of the same range) moves, and never past
// the range itself. Copy the values to keep them.
// Cost: each step is one Advance (no allocation); std::ranges::distance
// walks the whole range; the count without walking is
// TComboSet::CountSelections.
class TSelections : public std::ranges::view_base {
  public:
    class iterator {
      public:
        using value_type = std::span<const std::int64_t>;
        using difference_type = std::ptrdiff_t;
        using iterator_concept = std::input_iterator_tag;

        iterator() = default;
        value_type operator*() const { return {Engine->Chosen.data() + 1, Engine->R}; }
        iterator& operator++() {
            if (!Engine->Advance()) Engine = nullptr;
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& It, std::default_sentinel_t) {
            return It.Engine == nullptr;
        }

      private:
        friend class TSelections;
        explicit iterator(TComboSet* Walked) : Engine(Walked) {}
        TComboSet* Engine = nullptr; // nullptr once the walk is over
    };

    TSelections(std::uint16_t R, std::uint16_t N, std::uint8_t Kind)
        : Engine(std::make_unique<TComboSet>()), AskedR(R), AskedN(N), AskedKind(Kind) {}

    iterator begin() {
        Engine->Configure(AskedR, AskedN, AskedKind);
        iterator First(Engine.get());
        ++First;
        return First;
    }
    std::default_sentinel_t end() const { return {}; }

  private:
    std::unique_ptr<TComboSet> Engine;
    std::uint16_t AskedR;
    std::uint16_t AskedN;
    std::uint8_t AskedKind;
};

// The selections of R values out of 1..N of a kind, in the engine's order
// (note the argument order of Configure: R first). See TSelections.
inline TSelections Selections(std::uint16_t R, std::uint16_t N, std::uint8_t Kind) {
    return {R, N, Kind};
}

#endif

} // namespace quenvara
