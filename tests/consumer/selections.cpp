// The exact selection interface as another project uses it: Selections (whole,
// in parts, piped into the standard views), SelectionCount, NthSelection and
// MultisetPermutations, each checked against values counted by hand or
// published; exits with 0 when all agree.
#include <quenvara/ComboSet.hpp>

#include <cstdint>
#include <cstdio>
#include <ranges>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Raised only in Expect and read once by main for the exit code, so one run reports each mismatch
// instead of stopping at the first.
int Failures = 0;

void Expect(bool Holds, const char* What) {
    if (!Holds) {
        std::fprintf(stderr, "consumer_selections: %s\n", What);
        ++Failures;
    }
}

// "12 13 14" for single-digit values.
template <typename Range> std::string Render(Range&& Selections) {
    // An empty selection adds nothing, so a range holding one empty selection renders as "" just
    // like a range holding none; the 0-subset check has to ask for size() as well.
    std::string text;
    for (std::span<const std::int64_t> s : Selections) {
        if (!text.empty()) text += ' ';
        for (const std::int64_t v : s)
            text += std::to_string(v);
    }
    return text;
}

// An exception of another type is not caught and ends the program; false means Body returned
// normally.
template <typename Exception, typename Call> bool Throws(Call Body) {
    try {
        Body();
    } catch (const Exception&) {
        return true;
    }
    return false;
}

} // namespace

int main() {
    using quenvara::skLexCombinations;
    using quenvara::skLexPermutations;
    using quenvara::skRevColexCombinations;

    auto pairs = quenvara::Selections(2, 4, skLexCombinations);
    Expect(Render(pairs) == "12 13 14 23 24 34", "the pairs of 1..4");
    Expect(std::ranges::size(pairs) == 6, "six pairs of 1..4");
#if !(defined(__clang__) && defined(__GLIBCXX__) && __clang_major__ <= 14)
    // clang 14 cannot compile libstdc++ 12's views at all.
    Expect(Render(pairs | std::views::take(2)) == "12 13", "the first two pairs through a view");
#endif
    Expect(Render(quenvara::Selections(2, 4, skRevColexCombinations)) == "34 24 14 23 13 12",
           "the pairs of 1..4 in reverse colexicographic order");
    Expect(quenvara::Selections(5, 3, skLexCombinations).empty(), "no 5-subsets of 1..3");
    Expect(Render(quenvara::Selections(0, 5, skLexCombinations)).empty() &&
               quenvara::Selections(0, 5, skLexCombinations).size() == 1,
           "one empty 0-subset of 1..5");
    // The 700 * 699 = 489,300 arrangements would fit 64 bits easily, yet building the range must
    // throw.
    Expect(Throws<std::length_error>([] { (void)quenvara::Selections(2, 700, skLexPermutations); }),
           "arrangements out of 700 refused");
    Expect(Throws<std::invalid_argument>([] { (void)quenvara::Selections(2, 4, 12); }),
           "kind code 12 refused");

    // C(52, 5) = 2,598,960 poker hands; 20! arrangements of 20.
    Expect(quenvara::SelectionCount(5, 52, skLexCombinations) == 2598960, "C(52, 5)");
    // 20! still fits 64 bits; 21!, about 5.1e19, is above 2^64, about 1.8e19, and must throw
    // rather than wrap.
    Expect(quenvara::SelectionCount(20, 20, skLexPermutations) == 2432902008176640000u, "20!");
    Expect(Throws<std::overflow_error>(
               [] { (void)quenvara::SelectionCount(21, 21, skLexPermutations); }),
           "21! does not fit 64 bits");

    // Positions count from 0: 12, 13, 14, 21, 23, so position 4 is the fifth.
    Expect(quenvara::NthSelection(2, 4, skLexPermutations, 4) == std::vector<std::int64_t>{2, 3},
           "the fifth arrangement of 2 out of 4");
    // The end is exclusive: 2 and 5 select positions 2, 3 and 4.
    Expect(Render(quenvara::Selections(2, 4, skLexCombinations, 2, 5)) == "14 23 24",
           "positions 2 to 4 of the pairs of 1..4");

    // Given out of order on purpose: the orderings still start from the smallest, and the repeated
    // 1 leaves 3!/2! = 3 of them.
    const std::vector<std::int64_t> letters{2, 1, 1};
    Expect(Render(quenvara::MultisetPermutations(letters)) == "112 121 211",
           "the distinct orderings of 2 1 1");
    return Failures == 0 ? 0 : 1;
}
