// The prime and partition engines' interfaces beyond the classes: IsPrime and
// CountPrimes over 64 bits, the Primes and PartitionsAtMost ranges with the
// standard views, the exact counts, the version, and StopPartitions from a
// callback. Expected values are published ones.
#include "Checks.hpp"

#include <quenvara/IntPartition.hpp>
#include <quenvara/Primes.hpp>
#include <quenvara/Version.hpp>

#include <cstdint>
#include <cstring>
#include <ranges>
#include <span>
#include <stdexcept>
#include <vector>

namespace {

// Three functions put questions to the engines and return how many answers were wrong, adding up
// the 0 or 1 that Wrong gives for each. Static objects at the end hand them to the list that main
// walks, so no other file names them. Main has stopped its own partition engine by then, and the
// check that needs one starts it again.
int PrimesAnswer() {
    int failures = 0;
    failures += Wrong(quenvara::IsPrime(std::uint64_t{18446744073709551557u}),
                      "2^64 - 59 is the largest 64-bit prime");
    // A strong pseudoprime test with too few bases would call this number prime.
    failures += Wrong(!quenvara::IsPrime(std::uint64_t{3825123056546413051u}),
                      "3825123056546413051 is a strong pseudoprime, not a prime");
    failures += Wrong(quenvara::IsPrime(97) && !quenvara::IsPrime(-7), "97 is prime, -7 is not");
    failures += Wrong(quenvara::CountPrimes(0, 10000000) == 664579, "pi(10^7) = 664579");
    std::vector<std::uint64_t> walked;
    for (const std::uint64_t p : quenvara::Primes(100, 130))
        walked.push_back(p);
    // Neither 100 nor 130 is prime, so the list is the same whether or not the ends count.
    failures += Wrong(walked == std::vector<std::uint64_t>{101, 103, 107, 109, 113, 127},
                      "the primes from 100 to 130");
    // The standard views, where the compiler handles them: clang 14 does not
    // compile libstdc++ 12's views even over a std::vector.
#if !defined(__clang__) || __clang_major__ >= 15
    std::vector<std::uint64_t> first;
    for (const std::uint64_t p :
         quenvara::Primes(1000000000000, 1000000001000) | std::views::take(2))
        first.push_back(p);
    // The size is tested first, so first[0] is not read from an empty vector.
    failures += Wrong(first.size() == 2 && first[0] == 1000000000039,
                      "10^12 + 39 is the first prime above 10^12");
#endif
    return failures;
}

int PartitionsAnswer() {
    int failures = 0;
    failures += Wrong(quenvara::PartitionCount(100) == 190569292, "p(100) = 190569292");
    // These are the partitions into exactly three parts, from 7+1+1 to 3+3+3; PartitionsAtMost
    // below also counts those with fewer.
    failures += Wrong(quenvara::PartitionCount(9, 3) == 7, "p(9, 3) = 7");
    bool overflowed = false;
    try {
        (void)quenvara::PartitionCount(417);
    } catch (const std::overflow_error&) {
        overflowed = true;
    }
    failures += Wrong(overflowed, "p(417) does not fit 64 bits");
    std::vector<std::vector<std::int32_t>> walked;
    // The range is kept in a variable because it is walked and then asked for its size. Each span
    // is copied, since it does not own its numbers.
    auto atMost = quenvara::PartitionsAtMost(6, 2);
    for (std::span<const std::int32_t> p : atMost)
        walked.emplace_back(p.begin(), p.end());
    failures += Wrong(walked == std::vector<std::vector<std::int32_t>>{{6}, {5, 1}, {4, 2}, {3, 3}},
                      "the partitions of 6 into at most 2 parts");
    failures += Wrong(std::ranges::size(atMost) == 4, "four partitions of 6 into at most 2 parts");
    std::size_t zero = 0;
    // One empty partition adds 1 + 0; a second partition or any part would push the sum past 1.
    for (std::span<const std::int32_t> p : quenvara::Partitions(0))
        zero += 1 + p.size();
    failures += Wrong(zero == 1, "0 has one partition, the empty one");
#if !defined(__clang__) || __clang_major__ >= 15
    std::size_t twoParts = 0;
    for (std::span<const std::int32_t> p :
         quenvara::Partitions(8) |
             std::views::filter([](std::span<const std::int32_t> q) { return q.size() == 2; }))
        twoParts += p.size() / 2;
    failures += Wrong(twoParts == 4, "8 has four partitions into two parts");
#endif

    quenvara::StartPartitions();
    std::int32_t reports = 0;
    // 5 has seven partitions. The stop comes at the second report, yet the callback still sees a
    // Partitioner and returns true until the seventh; only after Generate returns is the pointer
    // null.
    quenvara::Partitioner->Generate(5, 0, [&] {
        if (++reports == 2) quenvara::StopPartitions();
        return quenvara::Partitioner != nullptr;
    });
    failures += Wrong(reports == 7 && quenvara::Partitioner == nullptr,
                      "StopPartitions from the callback waits for the walk's end");
    return failures;
}

int VersionAnswers() {
    // strcmp compares the characters, where == would compare two addresses.
    return Wrong(QUENVARA_VERSION_MAJOR == 1 && QUENVARA_VERSION_NUMBER >= 10000 &&
                     std::strcmp(quenvara::Version(), QUENVARA_VERSION) == 0,
                 "the version macros and quenvara::Version() agree on 1.x");
}

// Only the function's address is stored here; main makes the call later and prints the name if the
// count is not 0.
const TRegisteredCheck Primes("primes: IsPrime, CountPrimes, Primes", PrimesAnswer);
const TRegisteredCheck Partitions("partitions: counts, PartitionsAtMost, Partitions(0)",
                                  PartitionsAnswer);
const TRegisteredCheck Version("version", VersionAnswers);

} // namespace
