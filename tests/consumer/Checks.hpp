// The consumer's checks of the engines' interfaces, one file each
// (interfaces_*.cpp, picked up by the consumer's build): a file registers
// its check with a static TRegisteredCheck, and main runs every one.
#pragma once

#include <cstdio>
#include <vector>

struct TConsumerCheck {
    const char* Name;
    int (*Failures)(); // the number of wrong answers
};

// Every registered check, in no particular order.
std::vector<TConsumerCheck>& ConsumerChecks();

struct TRegisteredCheck {
    TRegisteredCheck(const char* Name, int (*Failures)()) {
        ConsumerChecks().push_back({Name, Failures});
    }
};

// Counts a wrong answer, with its description on standard error.
inline int Wrong(bool Holds, const char* What) {
    if (Holds) return 0;
    std::fprintf(stderr, "consumer: %s\n", What);
    return 1;
}
