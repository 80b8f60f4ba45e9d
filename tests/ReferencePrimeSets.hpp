// An independent answer to the prime-set puzzle for the tests: primality by the
// shared Miller-Rabin oracle, sets counted over the subsets of the digits
// 1..9 instead of over orderings, listings re-derived with std::next_permutation.
#pragma once

#include "Oracles.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace reference {

using oracle::IsPrime;

// Part sizes ascending, e.g. {1, 2, 2, 2, 2}.
using Shape = std::vector<int>;

struct Answer {
    std::map<Shape, std::int64_t> SetsPerShape; // distinct prime sets of each shape
    std::int64_t Unique = 0;
    std::int64_t Duplicates = 0; // all-prime cuts of orderings ending in 1, 3, 7, 9, less Unique
};

// Every set of primes whose digits are 1..9 once each is a choice of one prime
// per block of a set partition of the digits. So: count the primes that use
// exactly the digits of each subset, then combine disjoint subsets.
inline Answer Solve() {
    std::array<std::int64_t, 512> primesOf{};
    for (unsigned mask = 1; mask < 512; ++mask) {
        std::string digits;
        for (int d = 1; d <= 9; ++d)
            if (mask & (1u << (d - 1))) digits += char('0' + d);
        do {
            if (IsPrime(std::stoull(digits))) ++primesOf[mask];
        } while (std::next_permutation(digits.begin(), digits.end()));
    }
    std::vector<std::map<Shape, std::int64_t>> ways(512);
    ways[0][{}] = 1;
    for (unsigned mask = 1; mask < 512; ++mask) {
        const unsigned low = mask & -mask;
        for (unsigned block = mask; block; block = (block - 1) & mask) {
            if (!(block & low) || primesOf[block] == 0) continue;
            for (const auto& [shape, count] : ways[mask ^ block]) {
                Shape grown = shape;
                grown.push_back(__builtin_popcount(block));
                std::sort(grown.begin(), grown.end());
                ways[mask][grown] += count * primesOf[block];
            }
        }
    }
    Answer answer;
    for (const auto& [shape, count] : ways[511]) {
        answer.SetsPerShape[shape] = count;
        answer.Unique += count;
        // An ascending cut meets a set once per order of its equal-sized
        // numbers; its last number has two or more digits, so it always ends
        // in 1, 3, 7 or 9.
        std::int64_t orders = 1;
        for (std::size_t i = 0; i < shape.size();) {
            std::size_t j = i;
            while (j < shape.size() && shape[j] == shape[i])
                ++j;
            for (std::size_t f = 2; f <= j - i; ++f)
                orders *= std::int64_t(f);
            i = j;
        }
        answer.Duplicates += count * (orders - 1);
    }
    return answer;
}

// The first Limit distinct set keys of a shape, in the lexicographic order of
// the digit orderings that first produce them.
inline std::vector<std::string> FirstSets(const Shape& shape, std::size_t limit) {
    std::vector<std::string> keys;
    std::string digits = "123456789";
    do {
        if (std::string("1379").find(digits.back()) == std::string::npos) continue;
        std::vector<std::uint64_t> numbers;
        std::size_t pos = 0;
        bool allPrime = true;
        for (int size : shape) {
            const std::uint64_t value = std::stoull(digits.substr(pos, std::size_t(size)));
            pos += std::size_t(size);
            if (!IsPrime(value)) {
                allPrime = false;
                break;
            }
            numbers.push_back(value);
        }
        if (!allPrime) continue;
        std::sort(numbers.begin(), numbers.end());
        std::string key;
        for (std::uint64_t v : numbers)
            key += (key.empty() ? "" : ",") + std::to_string(v);
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
        if (keys.size() >= limit) break;
    } while (std::next_permutation(digits.begin(), digits.end()));
    return keys;
}

} // namespace reference
