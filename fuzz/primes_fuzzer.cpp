// Fuzz target of the prime engine: IsPrime, NextPrime and FindInTable on any
// 64-bit value, checked against the shared deterministic Miller-Rabin oracle
// (exact for every 64-bit number).
// Trial division makes a large prime expensive (about 2 s near 2^63), so most
// inputs are mapped to values up to 10^13, where a prime costs milliseconds;
// a small share goes to the whole range, where only cheap calls are made.
#include "Oracles.hpp"
#include <quenvara/Primes.hpp>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, std::int64_t n) {
    std::fprintf(stderr, "primes fuzzer: %s (n %lld)\n", what, static_cast<long long>(n));
    std::abort();
}

constexpr std::int64_t LargestPrime64 = 9223372036854775783; // 2^63 - 25
// Where a prime costs IsPrime a few milliseconds under the sanitizers.
constexpr std::int64_t CheapLimit = 10000000000000; // 10^13

// True when n > 1 has a divisor d with 1 < d < n and d < 2^16.
bool HasSmallDivisor(std::int64_t n) {
    for (std::int64_t d = 2; d < 65536 && d < n; ++d)
        if (n % d == 0) return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quenvara::StartPrimes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const auto mode = in.ConsumeIntegral<std::uint8_t>();
    std::int64_t n = 0;
    if (mode < 96)
        n = in.ConsumeIntegralInRange<std::int64_t>(-1000, 3000000); // the table and a little past
    else if (mode < 192)
        n = in.ConsumeIntegralInRange<std::int64_t>(-1, CheapLimit / 10);
    else if (mode < 248)
        n = in.ConsumeIntegralInRange<std::int64_t>(CheapLimit / 10, CheapLimit);
    else if (mode < 252)
        n = LargestPrime64 - in.ConsumeIntegralInRange<std::int64_t>(-24, 2000); // near the top
    else
        n = in.ConsumeIntegral<std::int64_t>(); // anywhere
    const quenvara::TPrimes& primes = *quenvara::PrimeTable;

    // Up to CheapLimit every answer is checked. Above it only those that stay
    // cheap: IsPrime of a number with a small divisor, and NextPrime past the
    // largest 64-bit prime; the rest is run for crashes and sanitizer reports
    // only where it is cheap too, so that a large prime is never tested.
    const bool small = n <= CheapLimit;
    const bool prime = oracle::IsPrime(n);
    if (small || HasSmallDivisor(n)) {
        if (primes.IsPrime(n) != prime)
            Fail(prime ? "a prime taken for composite" : "a composite taken for prime", n);
    }
    if (n >= LargestPrime64) {
        if (primes.NextPrime(n) != quenvara::NoNextPrime)
            Fail("a next prime past the largest 64-bit prime", n);
    } else if (small) {
        const std::int64_t next = primes.NextPrime(n);
        if (next <= n || !oracle::IsPrime(next)) Fail("NextPrime is not a prime above n", n);
        for (std::int64_t m = std::max<std::int64_t>(n + 1, 2); m < next; ++m)
            if (oracle::IsPrime(m)) Fail("NextPrime skipped a prime", n);
    }

    std::int32_t index = -1;
    const bool found = primes.FindInTable(n, index);
    const std::int64_t top = primes.PrimeList[static_cast<std::size_t>(primes.PrimeCount)];
    if (index < 1 || index > primes.PrimeCount + 1)
        Fail("FindInTable's index is outside the table", n);
    const auto slot = static_cast<std::size_t>(index);
    if (found != (prime && n <= top)) Fail("FindInTable disagrees with primality", n);
    if (found && primes.PrimeList[slot] != n) Fail("FindInTable's slot does not hold n", n);
    if (!found) {
        if (index <= primes.PrimeCount && primes.PrimeList[slot] <= n)
            Fail("FindInTable's slot is not above n", n);
        if (index > 1 && primes.PrimeList[slot - 1] >= n)
            Fail("FindInTable skipped a smaller prime above n", n);
    }
    return 0;
}
