// The distinct orderings of a word's letters, in alphabetical order, through
// the Selections range: the arrangements of all the letters' positions.
//   word_orderings [word]       (default "tree"; at most 10 letters)
#include <quenvara/ComboSet.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

int main(int argc, char** argv) {
    std::string word = argc > 1 ? argv[1] : "tree";
    if (word.empty() || word.size() > 10) {
        std::fprintf(stderr, "word_orderings: give a word of 1 to 10 letters\n");
        return 2;
    }
    std::sort(word.begin(), word.end());
    const auto n = static_cast<std::uint16_t>(word.size());
    // Positions 1..n in lexicographic order give the letters' orderings in
    // alphabetical order; a repeated letter makes neighbouring repeats, so
    // an ordering equal to the one before is skipped.
    std::string previous;
    long count = 0;
    for (std::span<const std::int64_t> order :
         quenvara::Selections(n, n, quenvara::skLexPermutations)) {
        std::string ordering;
        for (const std::int64_t position : order)
            ordering += word[static_cast<std::size_t>(position - 1)];
        if (ordering <= previous) continue;
        std::printf("%s\n", ordering.c_str());
        previous = ordering;
        ++count;
    }
    std::printf("%ld orderings\n", count);
}
