// The distinct orderings of a word's letters, in alphabetical order, through
// the MultisetPermutations range: each ordering once, repeated letters or not.
//   word_orderings [word]       (default "tree"; at most 20 letters)
#include <quenvara/ComboSet.hpp>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::string word = argc > 1 ? argv[1] : "tree";
    if (word.empty() || word.size() > 20) {
        std::fprintf(stderr, "word_orderings: give a word of 1 to 20 letters\n");
        return 2;
    }
    // The letters as values: their order is the alphabetical order of the
    // orderings, and equal letters make no orderings twice.
    const std::vector<std::int64_t> letters(word.begin(), word.end());
    long count = 0;
    for (std::span<const std::int64_t> ordering : quenvara::MultisetPermutations(letters)) {
        std::string text;
        for (const std::int64_t letter : ordering)
            text += static_cast<char>(letter);
        std::printf("%s\n", text.c_str());
        ++count;
    }
    std::printf("%ld orderings\n", count);
}
