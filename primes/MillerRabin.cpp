// quenvara::IsPrime(std::uint64_t): trial division by the primes below 50,
// then the strong-probable-prime test of Miller and Rabin with a set of bases
// known to leave no 64-bit composite, in Montgomery arithmetic.
#include <quenvara/Primes.hpp>

#include <cstdint>

namespace quenvara {

namespace {

__extension__ typedef unsigned __int128 TWide;

// Arithmetic modulo an odd n in Montgomery form (x stands for x * 2^64 mod n).
// NInverse is n^-1 modulo 2^64, so that the low halves of t and m * n agree
// in Reduce and their difference needs no carry out of 128 bits: this holds
// for every odd n below 2^64, the largest included.
class TMontgomery {
  public:
    explicit TMontgomery(std::uint64_t Modulus) : N(Modulus) {
        // Newton's iteration doubles the correct low bits: an odd n is its own
        // inverse modulo 8, then 6, 12, 24, 48 and 96 bits.
        std::uint64_t inverse = Modulus;
        for (int step = 0; step < 5; ++step)
            inverse *= 2 - Modulus * inverse;
        NInverse = inverse;
        One = (0 - Modulus) % Modulus; // 2^64 mod n
        const auto r2 = static_cast<std::uint64_t>((TWide{One} * One) % Modulus);
        R2 = r2;
        MinusOne = N - One;
    }

    std::uint64_t Reduce(TWide t) const {
        const auto m = static_cast<std::uint64_t>(t) * NInverse;
        const auto high = static_cast<std::uint64_t>(t >> 64);
        const auto mn = static_cast<std::uint64_t>((TWide{m} * N) >> 64);
        return high >= mn ? high - mn : high - mn + N;
    }
    std::uint64_t Multiply(std::uint64_t a, std::uint64_t b) const { return Reduce(TWide{a} * b); }
    std::uint64_t ToForm(std::uint64_t a) const { return Multiply(a % N, R2); }

    std::uint64_t N;
    std::uint64_t NInverse;
    std::uint64_t One;
    std::uint64_t MinusOne;
    std::uint64_t R2;
};

// True when n (odd, above the base) is a strong probable prime to Base:
// with n - 1 = d * 2^s and d odd, Base^d = 1 or Base^(d * 2^i) = -1 for some
// i < s.
bool StrongProbablePrime(const TMontgomery& M, std::uint64_t Base, std::uint64_t d, int s) {
    const std::uint64_t a = M.ToForm(Base);
    if (a == 0) return true; // a multiple of n says nothing
    std::uint64_t x = M.One;
    std::uint64_t power = a;
    for (std::uint64_t e = d; e != 0; e >>= 1) {
        if ((e & 1) != 0) x = M.Multiply(x, power);
        power = M.Multiply(power, power);
    }
    if (x == M.One || x == M.MinusOne) return true;
    for (int i = 1; i < s; ++i) {
        x = M.Multiply(x, x);
        if (x == M.MinusOne) return true;
        if (x == M.One) return false;
    }
    return false;
}

} // namespace

bool IsPrime(std::uint64_t n) {
    if (n < 2) return false;
    for (const std::uint64_t p :
         {2u, 3u, 5u, 7u, 11u, 13u, 17u, 19u, 23u, 29u, 31u, 37u, 41u, 43u, 47u}) {
        if (n % p == 0) return n == p;
    }
    if (n < 53 * 53) return true;

    std::uint64_t d = n - 1;
    int s = 0;
    while ((d & 1) == 0) {
        d >>= 1;
        ++s;
    }
    const TMontgomery M(n);
    // Below 4,759,123,141 the bases 2, 7 and 61 leave no composite (Jaeschke);
    // for every 64-bit number the seven bases found by Jim Sinclair do. A
    // base that is a multiple of n is skipped by StrongProbablePrime.
    if (n < 4759123141u) {
        for (const std::uint64_t base : {2u, 7u, 61u})
            if (!StrongProbablePrime(M, base, d, s)) return false;
        return true;
    }
    for (const std::uint64_t base :
         {2ull, 325ull, 9375ull, 28178ull, 450775ull, 9780504ull, 1795265022ull})
        if (!StrongProbablePrime(M, base, d, s)) return false;
    return true;
}

} // namespace quenvara
