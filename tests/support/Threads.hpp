// The engines' threaded tests: the same work done once item by item on one
// thread, and once on copies of the items all at once, one thread each, so
// that a test compares what each item got both ways (and ThreadSanitizer,
// which runs the suites named *ThreadsTest, sees the threads meet).
#pragma once

#include <functional>
#include <thread>
#include <vector>

namespace threads {

// Runs Run(item) on each of Items in turn, then on a copy of each in a thread
// of its own; returns the copies.
template <class TItem, class TRun>
std::vector<TItem> AloneThenTogether(std::vector<TItem>& Items, TRun Run) {
    std::vector<TItem> together = Items;
    for (TItem& item : Items)
        Run(item);
    std::vector<std::thread> running;
    for (TItem& item : together)
        running.emplace_back(Run, std::ref(item));
    for (std::thread& thread : running)
        thread.join();
    return together;
}

} // namespace threads
