// The engines' start-up and shut-down of Engines.hpp.
#include "Engines.hpp"

#include <quenvara/IntPartition.hpp>
#include <quenvara/Primes.hpp>

void support::StartEngines() {
    quenvara::StartPrimes();
    quenvara::StartSelection();
    quenvara::StartPartitions();
}

void support::StopEngines() {
    quenvara::StopPartitions();
    quenvara::StopPrimes();
}
