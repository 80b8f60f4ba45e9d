// The engines' start-up and shut-down of Engines.hpp.
#include "Engines.hpp"

#include "IntPartition.hpp"
#include "Primes.hpp"

void support::StartEngines() {
    StartPrimes();
    StartSelection();
    StartPartitions();
}

void support::StopEngines() {
    StopPartitions();
    StopPrimes();
}
