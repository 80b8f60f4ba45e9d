// The oracles of Oracles.hpp.
#include "Oracles.hpp"

#include <algorithm>

namespace {

// Tests primality by modular exponentiation and compares sequences with one standard algorithm,
// swapping its arguments or reading them backwards. IsPrime hands values from 2 up to
// IsPrimeUnsigned, which divides by the small bases, then runs PassesRound, built on PowMod and
// MulMod. The 128-bit type holds a product of two 64-bit factors before it is reduced. OrderOfKind
// supplies the order that ComesBefore takes.
__extension__ typedef unsigned __int128 TWide;

std::uint64_t MulMod(std::uint64_t a, std::uint64_t b, std::uint64_t m) {
    return static_cast<std::uint64_t>(static_cast<TWide>(a) * b % m);
}

// Square and multiply: exponent 5 (binary 101) multiplies base^1 and base^4 into the result.
std::uint64_t PowMod(std::uint64_t base, std::uint64_t exponent, std::uint64_t m) {
    std::uint64_t result = 1;
    base %= m;
    for (; exponent != 0; exponent >>= 1) {
        if ((exponent & 1) != 0) result = MulMod(result, base, m);
        base = MulMod(base, base, m);
    }
    return result;
}

// One round: false when a proves n composite. n - 1 = d 2^s with d odd.
bool PassesRound(std::uint64_t n, std::uint64_t a, std::uint64_t d, int s) {
    std::uint64_t x = PowMod(a, d, n);
    if (x == 1 || x == n - 1) return true;
    // At most s - 1 squarings follow. For n = 41, d = 5, s = 3 and a = 2, x starts at 32 and one
    // squaring gives 40 = n - 1, a pass.
    for (int i = 1; i < s; ++i) {
        x = MulMod(x, x, n);
        if (x == n - 1) return true;
    }
    return false;
}

} // namespace

bool oracle::IsPrime(std::int64_t Value) {
    // The sign check must precede the cast, which would turn -1 into 2^64 - 1.
    return Value >= 2 && IsPrimeUnsigned(static_cast<std::uint64_t>(Value));
}

bool oracle::IsPrimeUnsigned(std::uint64_t n) {
    // These bases decide every n below 3.3e24, so every 64-bit n.
    static constexpr std::uint64_t Bases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    if (n < 2) return false;
    // Settles even n and n equal to a base, which would otherwise reduce that base to 0 and fail
    // its round.
    for (const std::uint64_t p : Bases)
        if (n % p == 0) return n == p;
    std::uint64_t d = n - 1;
    int s = 0;
    while (d % 2 == 0) {
        d /= 2;
        ++s;
    }
    return std::all_of(std::begin(Bases), std::end(Bases),
                       [&](std::uint64_t a) { return PassesRound(n, a, d, s); });
}

oracle::SelectionOrder oracle::OrderOfKind(std::uint8_t Kind) {
    // Kind codes 0..11: combinations, arrangements, tuples and multisets in
    // the orders their names give.
    static constexpr SelectionOrder Orders[12] = {
        SelectionOrder::Lex,    SelectionOrder::Lex,   SelectionOrder::RevLex,
        SelectionOrder::RevLex, SelectionOrder::Colex, SelectionOrder::RevColex,
        SelectionOrder::Lex,    SelectionOrder::Lex,   SelectionOrder::RevLex,
        SelectionOrder::Lex,    SelectionOrder::Lex,   SelectionOrder::RevLex,
    };
    return Kind < 12 ? Orders[Kind] : SelectionOrder::None;
}

bool oracle::ComesBefore(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b,
                         SelectionOrder Order) {
    switch (Order) {
    case SelectionOrder::Lex:
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
    case SelectionOrder::RevLex:
        // Swapping the arguments, not negating the result, keeps equal sequences false.
        return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end());
    case SelectionOrder::Colex:
        // Here {3, 2} precedes {1, 4}, since 2 < 4 in the last position decides.
        return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
    case SelectionOrder::RevColex:
        return std::lexicographical_compare(b.rbegin(), b.rend(), a.rbegin(), a.rend());
    case SelectionOrder::None:
        break;
    }
    return false;
}
