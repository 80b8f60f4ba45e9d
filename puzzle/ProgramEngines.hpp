// The program's engines: their start-up and shut-down in the program's order,
// shared by the program, its tests, the fuzz targets and the benchmarks, and
// the one way the puzzles reach them.
#pragma once

#include "PrimeSets.hpp"

namespace quenvara {

// Starts the prime, selection and partition engines in that order
// (PrimeTable, Selector, Partitioner); each start keeps an instance that
// already exists.
void StartEngines();
// Releases Partitioner, then PrimeTable, as the program does at shut-down;
// Selector lives until the process ends.
void StopEngines();

// The instances StartEngines made, as the puzzles take them.
TPuzzleEngines ProgramEngines();

} // namespace quenvara
