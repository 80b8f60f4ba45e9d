// The primes below a bound, by stepping the prime engine's NextPrime.
//   primes_below [bound]        (default 100)
#include <quenvara/Primes.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const std::int64_t bound = argc > 1 ? std::strtoll(argv[1], nullptr, 10) : 100;
    // The table of primes up to 10^6 is built once, in some tens of
    // milliseconds; beyond it NextPrime searches upward by trial division.
    const quenvara::TPrimes primes;
    std::int64_t count = 0;
    for (std::int64_t p = primes.NextPrime(1); p < bound && p != quenvara::NoNextPrime;
         p = primes.NextPrime(p)) {
        std::printf("%s%lld", count == 0 ? "" : " ", static_cast<long long>(p));
        ++count;
    }
    std::printf("\n%lld primes below %lld\n", static_cast<long long>(count),
                static_cast<long long>(bound));
}
