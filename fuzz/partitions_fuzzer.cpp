// Fuzz target of the partition engine: Generate for n up to 60 with any k and
// a stopping callback, every report checked to be a partition of n (of k parts
// when k >= 1) coming after the one before in reverse lexicographic order, the
// number of reports checked against CountAll / CountExactly, and those counts
// against a table made here by a plain recurrence. Arguments without any
// partition (n <= 0, k < 0, k > n) and the counts are also tried over the whole
// 32-bit range.
#include <quenvara/IntPartition.hpp>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

__extension__ typedef unsigned __int128 Wide;
constexpr Wide Max64 = static_cast<Wide>(INT64_MAX);
constexpr std::int32_t TableN = 300;

[[noreturn]] void Fail(const char* what, std::int32_t n, std::int32_t k) {
    std::fprintf(stderr, "partitions fuzzer: %s (n %d, k %d)\n", what, n, k);
    std::abort();
}

// Exactly[n][k] = p(n, k) for 0 <= k <= n <= TableN, by p(n, k) = p(n - 1, k - 1)
// + p(n - k, k) (a partition has a part 1, or every part shrinks by one),
// saturated above 2^63 - 1.
const std::vector<std::vector<Wide>>& Exactly() {
    static const std::vector<std::vector<Wide>> table = [] {
        std::vector<std::vector<Wide>> t(TableN + 1, std::vector<Wide>(TableN + 1, 0));
        t[0][0] = 1;
        for (std::int32_t n = 1; n <= TableN; ++n)
            for (std::int32_t k = 1; k <= n; ++k)
                t[n][k] = std::min(Max64 + 1, t[n - 1][k - 1] + t[n - k][k]);
        return t;
    }();
    return table;
}

std::int64_t Clamp(Wide v) {
    return v > Max64 ? quenvara::PartitionCountTooLarge : static_cast<std::int64_t>(v);
}

std::int64_t ExpectedCount(std::int32_t n, std::int32_t k) {
    if (k == 0) {
        Wide all = 0;
        for (std::int32_t j = 0; j <= n; ++j)
            all = std::min(Max64 + 1, all + Exactly()[n][j]);
        return Clamp(all);
    }
    return k > n ? 0 : Clamp(Exactly()[n][k]);
}

void Run(std::int32_t n, std::int32_t k, std::int64_t stopAfter) {
    quenvara::TIntPartition engine;
    std::vector<std::int32_t> previous;
    std::int64_t reports = 0;
    engine.Generate(n, k, [&] {
        ++reports;
        if (engine.PartitionCount != reports)
            Fail("PartitionCount is not the number of reports", n, k);
        const std::vector<std::int32_t>& parts = engine.Parts;
        if (engine.PartCount < 1 || static_cast<std::size_t>(engine.PartCount) != parts.size())
            Fail("PartCount does not describe Parts", n, k);
        if (k >= 1 && engine.PartCount != k) Fail("a report of the wrong size", n, k);
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (parts[i] < 1) Fail("a part below 1", n, k);
            if (i > 0 && parts[i] > parts[i - 1]) Fail("parts not in non-increasing order", n, k);
            sum += parts[i];
        }
        if (sum != n) Fail("parts do not sum to n", n, k);
        if (!previous.empty() && !std::lexicographical_compare(parts.begin(), parts.end(),
                                                               previous.begin(), previous.end()))
            Fail("a report not below the one before", n, k);
        previous = parts;
        return reports < stopAfter;
    });
    const std::int64_t expected = ExpectedCount(n, k);
    // The callback stops the run at report stopAfter, or at the first one
    // whatever stopAfter is; but the answer to [n] itself (reported first when
    // k <= 1) is ignored.
    const std::int64_t wanted =
        std::min(expected, std::max<std::int64_t>(stopAfter, k <= 1 ? 2 : 1));
    if (reports != wanted) Fail("the number of reports differs from the count", n, k);
    if (engine.CountPartitions(n, k) != expected)
        Fail("CountPartitions differs from the table", n, k);
    if (engine.PartitionCount != expected) Fail("CountPartitions did not store its count", n, k);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const auto mode = in.ConsumeIntegral<std::uint8_t>();
    quenvara::TIntPartition engine;
    if (mode < 160) {
        // Generate over ordinary arguments; most n are kept small so that an
        // input costs little, up to 60 at times (966,467 partitions).
        const std::int32_t top = mode < 16 ? 60 : 30;
        const auto n = in.ConsumeIntegralInRange<std::int32_t>(1, top);
        const auto k = in.ConsumeIntegralInRange<std::int32_t>(0, n + 2);
        const auto stopAfter = in.ConsumeIntegralInRange<std::int64_t>(0, 1 << 20);
        Run(n, k, stopAfter);
    } else if (mode < 200) {
        // Arguments with no partition to report, anywhere in 32 bits.
        auto n = in.ConsumeIntegral<std::int32_t>();
        auto k = in.ConsumeIntegral<std::int32_t>();
        if (n > 0 && k >= 0 && k <= n) {
            if (in.ConsumeBool())
                n = -n;
            else
                k = -1 - k;
        }
        engine.Generate(9, 0, quenvara::TPartitionEvent{}); // leave an earlier run behind
        std::int32_t calls = 0;
        engine.Generate(n, k, [&] { return ++calls > 0; });
        if (calls != 0 || engine.PartitionCount != 0 || !engine.Parts.empty())
            Fail("reports for arguments without partitions", n, k);
        if (engine.PartCount != (n <= 0 || k < 0 ? 0 : k))
            Fail("PartCount after an empty run", n, k);
    } else {
        // The counts over the whole 32-bit range.
        const auto n = in.ConsumeIntegral<std::int32_t>();
        const auto k = in.ConsumeIntegral<std::int32_t>();
        const std::int64_t all = engine.CountAll(n);
        const std::int64_t exactly = engine.CountExactly(n, k);
        if (all < 0 || exactly < 0) Fail("a negative count", n, k);
        if (n < 0 && all != 0) Fail("p(n) of a negative n", n, k);
        if ((n < 0 || k < 0 || k > n) && exactly != 0)
            Fail("p(n, k) of impossible arguments", n, k);
        if (n >= 0 && n <= TableN && all != ExpectedCount(n, 0))
            Fail("p(n) differs from the table", n, k);
        if (n > 405 && all != quenvara::PartitionCountTooLarge)
            Fail("p(n) beyond 64 bits not saturated", n, k);
        if (n >= 0 && n <= TableN && k >= 1 && k <= n && exactly != ExpectedCount(n, k))
            Fail("p(n, k) differs from the table", n, k);
        if (k == 0 && exactly != (n == 0 ? 1 : 0)) Fail("p(n, 0)", n, k);
        if (n >= 1 && k == n && exactly != 1) Fail("p(n, n) is not 1", n, k);
        if (n >= 1 && k == 1 && exactly != 1) Fail("p(n, 1) is not 1", n, k);
        if (n >= 2 && k == 2 && exactly != n / 2) Fail("p(n, 2) is not n / 2", n, k);
        if (n >= 2 && k == n - 1 && exactly != 1) Fail("p(n, n - 1) is not 1", n, k);
    }
    return 0;
}
