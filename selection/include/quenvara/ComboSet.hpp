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
// In C++20 this header also brings the exact interface of Selections.hpp:
//   for (std::span<const std::int64_t> s : quenvara::Selections(2, 4, quenvara::skLexCombinations))
//       ... s[0], s[1] are 1 2, then 1 3, ..., 3 4
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <quenvara/SelectionSteps.hpp>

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
    // on the same thread does not send the message again; and the hook may
    // replace SelectionMessageHook, which takes effect from the next message.
    // Engines on several threads each send their own messages, so a hook
    // they share must be safe to call from those threads at once (and is
    // best set before they start).
    void Configure(std::uint16_t R, std::uint16_t N, std::uint8_t Kind);

    // Steps to the next selection in place; true when Chosen[1..R] holds a
    // new one, false once the kind is exhausted (and on every later call
    // until the next Configure, and before the first one). Allocates nothing;
    // a step costs the length of the suffix it changes, plus for the
    // arrangement kinds a scan of the value flags.
    bool Advance() {
        // Every ordering of 1..N (R = N) after the first is stepped here,
        // inline, the way std::next_permutation does (Chosen[0] = 0 is the
        // sentinel that finds the last one). The set of values never
        // changes, so Taken stays as it is. The last ordering, and every
        // other kind, go to the out-of-line step.
        if (InPlaceOrderings && steps::NextOrdering(Chosen.data(), R, std::less<>())) return true;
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

} // namespace quenvara

#if __cplusplus >= 202002L
// The exact interface beside the engine: Selections, SelectionCount,
// NthSelection and MultisetPermutations.
#include <quenvara/Selections.hpp>
#endif
