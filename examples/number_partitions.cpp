// The partitions of a number, through the Partitions range, largest parts
// first, and their count from the engine's counting.
//   number_partitions [n [k]]   (default 6; k parts exactly, 0 for all)
#include <quenvara/IntPartition.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

int main(int argc, char** argv) {
    const auto n = static_cast<std::int32_t>(argc > 1 ? std::atoi(argv[1]) : 6);
    const auto k = static_cast<std::int32_t>(argc > 2 ? std::atoi(argv[2]) : 0);
    for (std::span<const std::int32_t> parts : quenvara::Partitions(n, k)) {
        std::printf("%d =", static_cast<int>(n));
        for (std::size_t i = 0; i < parts.size(); ++i)
            std::printf("%s%d", i == 0 ? " " : " + ", static_cast<int>(parts[i]));
        std::printf("\n");
    }
    quenvara::TIntPartition counter;
    std::printf("%lld partitions\n", static_cast<long long>(counter.CountPartitions(n, k)));
}
