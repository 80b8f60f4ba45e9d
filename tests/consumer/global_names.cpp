// A file of the other project that keeps names of its own at global scope,
// the same names as the engines': MaxN, TPrimes and PrimeTable. Beside the
// engines' headers they do not clash, since every engine name is inside the
// namespace quenvara.
#include <quenvara/ComboSet.hpp>
#include <quenvara/IntPartition.hpp>
#include <quenvara/Primes.hpp>

#include <cstdint>

constexpr int MaxN = 100;

class TPrimes {
  public:
    // Trial division by odd numbers; enough for the checks below.
    bool IsPrime(std::int64_t n) const {
        if (n < 2) return false;
        for (std::int64_t d = 2; d * d <= n; ++d)
            if (n % d == 0) return false;
        return true;
    }
};

TPrimes* PrimeTable = nullptr;

// True when this file's names and the engines' answer side by side.
bool GlobalNamesStayApart() {
    TPrimes Own;
    PrimeTable = &Own;
    const quenvara::TPrimes Engine;
    bool Agree = MaxN == 100 && quenvara::MaxN == 600;
    for (std::int64_t n = -2; n <= MaxN * 10; ++n)
        Agree = Agree && PrimeTable->IsPrime(n) == Engine.IsPrime(n);
    PrimeTable = nullptr;
    return Agree && quenvara::PrimeTable != nullptr;
}
