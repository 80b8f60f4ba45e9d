// The engines' start-up and shut-down, and the program's instances.
#include "ProgramEngines.hpp"

#include <quenvara/ComboSet.hpp>
#include <quenvara/IntPartition.hpp>
#include <quenvara/Primes.hpp>

namespace quenvara {

void StartEngines() {
    StartPrimes();
    StartSelection();
    StartPartitions();
}

void StopEngines() {
    StopPartitions();
    StopPrimes();
}

TPuzzleEngines ProgramEngines() {
    return {*Partitioner, *Selector, *PrimeTable};
}

} // namespace quenvara
