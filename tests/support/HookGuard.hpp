// A guard that restores the selection engine's message hook.
#pragma once

#include <quenvara/ComboSet.hpp>

#include <utility>

namespace support {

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
