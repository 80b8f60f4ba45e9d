// Answers the tests check the engines against, computed without the engines'
// methods: primality by a deterministic Miller-Rabin test, and the orders of
// the selection kinds by plain lexicographic comparison.
#pragma once

#include <cstdint>
#include <vector>

namespace oracle {

// True when n is prime (n < 2 never is); exact for every 64-bit n
// (Miller-Rabin with the first twelve primes as bases). About a microsecond
// per call.
bool IsPrime(std::int64_t n);
// The same for every unsigned 64-bit n.
bool IsPrimeUnsigned(std::uint64_t n);

// The orders of the selection kinds: lexicographic, its reverse, and the same
// two compared from the last position (colexicographic).
enum class SelectionOrder { Lex, RevLex, Colex, RevColex, None };

// The order a kind code steps in (see TSelectionKind); None for codes above 11.
SelectionOrder OrderOfKind(std::uint8_t Kind);

// True when a comes strictly before b in the order; false for None.
bool ComesBefore(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b,
                 SelectionOrder Order);

} // namespace oracle
