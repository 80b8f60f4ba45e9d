// A shared object of the other project (a plugin, or a language binding)
// built on the engines' static archives: the archives must hold
// position-independent code for it to link at all. plugin_loader loads it
// with dlopen and calls its one function.
#include <quenvara/ComboSet.hpp>
#include <quenvara/IntPartition.hpp>
#include <quenvara/Primes.hpp>

#include <cstdint>

// Number of failed checks against published values; 0 when all hold.
extern "C" int quenvara_plugin_failures() {
    int Failures = 0;
    // The engines' single instances live in the shared object too.
    quenvara::StartPrimes();
    // 1000033 is the first prime above 1000003; 2^31 - 1 is prime.
    if (quenvara::PrimeTable->NextPrime(1000003) != 1000033) ++Failures;
    if (!quenvara::PrimeTable->IsPrime(2147483647)) ++Failures;
    quenvara::StopPrimes();

    quenvara::TComboSet Selection;
    Selection.Configure(3, 5, quenvara::skLexCombinations);
    std::int64_t Steps = 0;
    while (Selection.Advance())
        ++Steps;
    if (Steps != 10 || Selection.Total != 10) ++Failures; // C(5, 3)

    quenvara::TIntPartition Partition;
    if (Partition.CountPartitions(20, 0) != 627) ++Failures; // p(20)
    return Failures;
}
