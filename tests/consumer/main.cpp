// Starts the three engines, calls each one and checks the answers against
// published values, then runs the checks of the interfaces_*.cpp files
// (Checks.hpp); exits with 0 when all agree.
#include "Checks.hpp"

#include <quenvara/ComboSet.hpp>
#include <quenvara/IntPartition.hpp>
#include <quenvara/Primes.hpp>

#include <cstdio>
#include <string>
#include <vector>

// global_names.cpp: names of this program's own at global scope.
bool GlobalNamesStayApart();

namespace {

int Failures = 0;

void Expect(bool Holds, const char* What) {
    if (!Holds) {
        std::fprintf(stderr, "consumer: %s\n", What);
        ++Failures;
    }
}

} // namespace

std::vector<TConsumerCheck>& ConsumerChecks() {
    static std::vector<TConsumerCheck> checks;
    return checks;
}

int main() {
    quenvara::StartPrimes();
    quenvara::StartSelection();
    quenvara::StartPartitions();

    // 1000003 is the first prime above 10^6 and 10^12 + 39 the first above 10^12.
    Expect(quenvara::PrimeTable->IsPrime(1000003), "1000003 is prime");
    Expect(quenvara::PrimeTable->IsPrime(1000000000039), "10^12 + 39 is prime");
    Expect(!quenvara::PrimeTable->IsPrime(1000000000001),
           "10^12 + 1 = 73 * 137 * 99990001 is not prime");
    Expect(quenvara::PrimeTable->NextPrime(13) == 17, "the prime after 13 is 17");

    std::string pairs;
    quenvara::Selector->Configure(2, 4, quenvara::skLexCombinations);
    while (quenvara::Selector->Advance())
        pairs += std::to_string(quenvara::Selector->Chosen[1]) +
                 std::to_string(quenvara::Selector->Chosen[2]) + ' ';
    Expect(pairs == "12 13 14 23 24 34 ", "the 2-subsets of 1..4 in lexicographic order");
    Expect(quenvara::Selector->Total == 6, "C(4, 2) = 6");

    Expect(quenvara::Partitioner->CountPartitions(9, 0) == 30, "p(9) = 30");
    std::int64_t reports = 0;
    quenvara::Partitioner->Generate(9, 3, [&] {
        ++reports;
        return true;
    });
    Expect(reports == 7, "9 has seven partitions into three parts");

    Expect(GlobalNamesStayApart(),
           "MaxN, TPrimes and PrimeTable of this program beside the engines'");

    quenvara::StopPartitions();
    quenvara::StopPrimes();
    for (const TConsumerCheck& check : ConsumerChecks())
        if (check.Failures() != 0) {
            std::fprintf(stderr, "consumer: wrong answers from the check of %s\n", check.Name);
            ++Failures;
        }
    if (Failures == 0) std::puts("consumer: every engine answered");
    return Failures == 0 ? 0 : 1;
}
