// The engines' start-up for tests, fuzz targets and benchmarks, and a guard
// that restores the selection engine's message hook.
#pragma once

#include <quenvara/ComboSet.hpp>

#include <string>
#include <utility>

namespace support {

// Starts the prime, selection and partition engines in the program's order
// (PrimeTable, Selector, Partitioner); each start keeps an instance that
// already exists.
void StartEngines();
// Releases Partitioner and PrimeTable, as the program does at shut-down;
// Selector lives on.
void StopEngines();

// Saves SelectionMessageHook, installs another one, and puts the saved hook
// back when it goes out of scope, also when a failed assertion leaves the
// test early.
class SelectionHookGuard {
  public:
    explicit SelectionHookGuard(quenvara::TSelectionMessageHook Hook)
        : Saved(std::exchange(quenvara::SelectionMessageHook, std::move(Hook))) {}
    ~SelectionHookGuard() { quenvara::SelectionMessageHook = std::move(Saved); }
    SelectionHookGuard(const SelectionHookGuard&) = delete;
    SelectionHookGuard& operator=(const SelectionHookGuard&) = delete;

  private:
    quenvara::TSelectionMessageHook Saved;
};

} // namespace support
