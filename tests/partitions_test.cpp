// Tests of TIntPartition: the order and content of Generate's reports, its
// stopping rules, and the counts p(n) and p(n, k), checked against a plain
// recursive generator, a 128-bit dynamic programme and published values.
#include "Threads.hpp"
#include <quenvara/IntPartition.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <new>
#include <numeric>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using quenvara::PartitionCountTooLarge;
using quenvara::Partitioner;
using quenvara::StartPartitions;
using quenvara::StopPartitions;
using quenvara::TIntPartition;
using quenvara::TPartitionEvent;

// ---------------------------------------------------------------------------
// Allocation meter: while Metering is on, every operator new adds its size to
// MeteredBytes and a request above MeterCap throws std::bad_alloc instead of
// touching gigabytes, so a count that allocates per unit of n fails cleanly.
// The replacements are kept out of line: inlined, GCC pairs the new in the
// caller with the free in the body and warns of a mismatch.
namespace {
// Constant-initialised, so both atomics are valid even for allocations made while other globals
// are still being constructed.
std::atomic<bool> Metering{false};
std::atomic<std::size_t> MeteredBytes{0};
// 64 MiB. A table with one 32-bit entry per unit of n at n = 2000000000 would ask for 8 GB in one
// request and be refused at once.
constexpr std::size_t MeterCap = std::size_t{64} << 20;
} // namespace

[[gnu::noinline]] void* operator new(std::size_t Size) {
    if (Metering.load(std::memory_order_relaxed)) {
        // The size is added before the cap is checked, so a refused request also shows in the
        // total. Deletes subtract nothing: MeteredBytes is the sum of all requests, not a peak.
        MeteredBytes += Size;
        if (Size > MeterCap) throw std::bad_alloc();
    }
    // malloc(0) may return null, so a zero-size request asks for one byte; a null result then
    // means out of memory and nothing else.
    if (void* Block = std::malloc(Size ? Size : 1)) return Block;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t Size) {
    // Forwards to the single-object form, so an array request is metered exactly once.
    return ::operator new(Size);
}
[[gnu::noinline]] void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
    try {
        // Goes through the throwing form to be metered too; the bad_alloc raised by the cap or by
        // malloc becomes the null result that nothrow callers expect.
        return ::operator new(Size);
    } catch (...) {
        return nullptr;
    }
}
[[gnu::noinline]] void* operator new[](std::size_t Size, const std::nothrow_t& Tag) noexcept {
    return ::operator new(Size, Tag);
}
[[gnu::noinline]] void operator delete(void* Block) noexcept {
    std::free(Block);
}
[[gnu::noinline]] void operator delete[](void* Block) noexcept {
    std::free(Block);
}
[[gnu::noinline]] void operator delete(void* Block, std::size_t) noexcept {
    std::free(Block);
}
[[gnu::noinline]] void operator delete[](void* Block, std::size_t) noexcept {
    std::free(Block);
}
[[gnu::noinline]] void operator delete(void* Block, const std::nothrow_t&) noexcept {
    std::free(Block);
}
[[gnu::noinline]] void operator delete[](void* Block, const std::nothrow_t&) noexcept {
    std::free(Block);
}

namespace {

using TParts = std::vector<std::int32_t>;
// __extension__ keeps pedantic builds from warning about the non-standard 128-bit type.
__extension__ typedef __int128 TBig;

constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();

// Turns a 128-bit reference count into what the engine is expected to return. Max64 itself still
// converts exactly; only values from 2^63 up become PartitionCountTooLarge.
std::int64_t Clamp(TBig Value) {
    return Value > Max64 ? PartitionCountTooLarge : static_cast<std::int64_t>(Value);
}

// Joins the parts with single spaces, so {7, 1, 1} gives "7 1 1" and no parts give an empty
// string. It only serves failure messages.
std::string Text(const TParts& Parts) {
    std::ostringstream Out;
    for (std::size_t i = 0; i < Parts.size(); ++i)
        Out << (i ? " " : "") << Parts[i];
    return Out.str();
}

// The partition of n into n ones, which is the last one in reverse lexicographic order. n must not
// be negative, as the cast would turn it into a huge size.
TParts Ones(std::int32_t n) {
    return TParts(static_cast<std::size_t>(n), 1);
}

// --- Independent references ------------------------------------------------

// Partitions of Rest with parts at most MaxPart, largest first; trying the
// first part from large to small yields reverse lexicographic order.
void Descend(std::int32_t Rest, std::int32_t MaxPart, TParts& Prefix, std::vector<TParts>& Out) {
    // Nothing is left to split, so Prefix is a complete partition. It is copied, because the
    // callers up the recursion go on changing it.
    if (Rest == 0) {
        Out.push_back(Prefix);
        return;
    }
    // Starting at min(Rest, MaxPart) keeps the parts from increasing and the sum from passing n.
    // For n = 4 the order is {4}, {3, 1}, {2, 2}, {2, 1, 1}, {1, 1, 1, 1}: after First = 2 the
    // inner call has Rest = 2 and MaxPart = 2, so it tries 2 before 1.
    for (std::int32_t First = std::min(Rest, MaxPart); First >= 1; --First) {
        Prefix.push_back(First);
        Descend(Rest - First, First, Prefix, Out);
        // Restores Prefix for the next smaller First; without it parts of earlier branches would
        // pile up.
        Prefix.pop_back();
    }
}

// All partitions of n (k = 0) or those with exactly k parts, in order.
std::vector<TParts> ReferencePartitions(std::int32_t n, std::int32_t k) {
    std::vector<TParts> All;
    TParts Prefix;
    Descend(n, n, Prefix, All);
    if (k == 0) return All;
    std::vector<TParts> Sized;
    // Filtering the full list by length keeps its order, and k above n simply leaves the result
    // empty. This costs all p(n) partitions whatever k is, so it suits small n only.
    for (const TParts& P : All)
        if (static_cast<std::int32_t>(P.size()) == k) Sized.push_back(P);
    return Sized;
}

// Counts far beyond 64 bits only need to stay "too large": the references
// stop growing at 2^100, which also keeps the 128-bit sums from overflowing.
constexpr TBig RefCap = TBig{1} << 100;
// Both arguments are at most 2^100, so the sum is at most 2^101 and fits. A count that reaches the
// cap stays there, far above Max64, so Clamp still reports it as too large.
TBig Add(TBig a, TBig b) {
    return std::min(a + b, RefCap);
}

// q[j] = number of partitions of j into parts of size at most Largest, for
// j = 0..Limit, by adding one part size at a time (coin-change counting).
std::vector<TBig> AtMostParts(std::int32_t Largest, std::int32_t Limit) {
    std::vector<TBig> q(static_cast<std::size_t>(Limit) + 1, 0);
    // The empty partition of 0, from which all the other entries grow.
    q[0] = 1;
    // Part sizes must be the outer loop, or different orders of the same parts would be counted
    // separately. j runs upwards so that q[j - s] already includes size s and a part can repeat.
    // With Limit = 4, size 1 gives 1 1 1 1 1 and size 2 then gives 1 1 2 2 3, the 3 being 2+2,
    // 2+1+1 and 1+1+1+1.
    for (std::int32_t s = 1; s <= Largest; ++s)
        for (std::int32_t j = s; j <= Limit; ++j)
            q[j] = Add(q[j], q[j - s]);
    return q;
}

// Row[k] = p(n, k) for k = 0..n. By conjugation, partitions of n into exactly
// k parts correspond to those with largest part k; removing that part leaves a
// partition of n - k into parts at most k.
std::vector<TBig> ExactlyRow(std::int32_t n) {
    std::vector<TBig> Row(static_cast<std::size_t>(n) + 1, 0);
    std::vector<TBig> q(static_cast<std::size_t>(n) + 1, 0);
    q[0] = 1;
    // Only 0 has a partition into no parts.
    Row[0] = (n == 0) ? 1 : 0;
    for (std::int32_t s = 1; s <= n; ++s) {
        for (std::int32_t j = s; j <= n; ++j)
            q[j] = Add(q[j], q[j - s]);
        // Must be read right after size s is added, while q counts parts of at most s; after later
        // sizes it would be too large. For n = 5, s = 2 it takes q[3] = 2, which stands for 4+1
        // and 3+2. One pass over the sizes thus fills the whole row.
        Row[s] = q[n - s];
    }
    return Row;
}

// --- Recording Generate ----------------------------------------------------

struct TReport {
    // Holds copies of the engine's fields at the moment of one report, since the engine reuses
    // those fields for the next.
    TParts Parts;
    std::int32_t PartCount;
    std::int64_t PartitionCount;
};

// Default for StopFrom: the number of recorded reports stays below it, so the callback keeps
// answering true.
constexpr std::int32_t Never = std::numeric_limits<std::int32_t>::max();

// Runs Generate(n, k) with a callback that records each report and answers
// false from its StopFrom-th call on.
std::vector<TReport> Record(TIntPartition& Engine, std::int32_t n, std::int32_t k,
                            std::int32_t StopFrom = Never) {
    std::vector<TReport> Reports;
    // The callback takes no arguments; it reads the current partition from the engine's public
    // fields.
    Engine.Generate(n, k, [&] {
        Reports.push_back({Engine.Parts, Engine.PartCount, Engine.PartitionCount});
        // The size is taken after the push, so it equals the number of this call. With StopFrom =
        // 3 the calls answer true, true, false, and any later call would answer false as well.
        return static_cast<std::int32_t>(Reports.size()) < StopFrom;
    });
    return Reports;
}

// Drops the counters so that a run can be compared directly with a plain list of partitions.
std::vector<TParts> PartsOf(const std::vector<TReport>& Reports) {
    std::vector<TParts> Out;
    for (const TReport& R : Reports)
        Out.push_back(R.Parts);
    return Out;
}

// ---------------------------------------------------------------------------
// Generate

TEST(IntPartitionTest, ReportsTheThirtyPartitionsOfNineInOrder) {
    // The order is part of the contract: the reports are compared with this list position by
    // position, not as a set.
    const std::vector<TParts> Expected = {{9},
                                          {8, 1},
                                          {7, 2},
                                          {7, 1, 1},
                                          {6, 3},
                                          {6, 2, 1},
                                          {6, 1, 1, 1},
                                          {5, 4},
                                          {5, 3, 1},
                                          {5, 2, 2},
                                          {5, 2, 1, 1},
                                          {5, 1, 1, 1, 1},
                                          {4, 4, 1},
                                          {4, 3, 2},
                                          {4, 3, 1, 1},
                                          {4, 2, 2, 1},
                                          {4, 2, 1, 1, 1},
                                          {4, 1, 1, 1, 1, 1},
                                          {3, 3, 3},
                                          {3, 3, 2, 1},
                                          {3, 3, 1, 1, 1},
                                          {3, 2, 2, 2},
                                          {3, 2, 2, 1, 1},
                                          {3, 2, 1, 1, 1, 1},
                                          {3, 1, 1, 1, 1, 1, 1},
                                          {2, 2, 2, 2, 1},
                                          {2, 2, 2, 1, 1, 1},
                                          {2, 2, 1, 1, 1, 1, 1},
                                          {2, 1, 1, 1, 1, 1, 1, 1},
                                          {1, 1, 1, 1, 1, 1, 1, 1, 1}};
    TIntPartition Engine;
    const std::vector<TReport> Reports = Record(Engine, 9, 0);

    // An assertion rather than an expectation, because the loop below indexes Expected by report
    // number.
    ASSERT_EQ(Reports.size(), 30u);
    for (std::size_t i = 0; i < Reports.size(); ++i) {
        SCOPED_TRACE("report " + std::to_string(i + 1));
        EXPECT_EQ(Reports[i].Parts, Expected[i]);
        EXPECT_EQ(Reports[i].PartCount, static_cast<std::int32_t>(Expected[i].size()));
        EXPECT_EQ(Reports[i].PartitionCount, static_cast<std::int64_t>(i + 1));
    }
    // After a full run the fields keep the last report, the nine ones, and are not cleared.
    EXPECT_EQ(Engine.PartitionCount, 30);
    EXPECT_EQ(Engine.Parts, Ones(9));
    EXPECT_EQ(Engine.PartCount, 9);
}

TEST(IntPartitionTest, ReportsTheRequestedSizeOnly) {
    struct TCase {
        const char* Name;
        std::int32_t n, k;
        std::vector<TParts> Expected;
    };
    // The rows include the edges of k: one part gives [n] alone, n parts give only ones, and n - 1
    // parts leave a single unit to add, hence one partition with a 2. k = 0 asks for all sizes.
    const TCase Cases[] = {
        {"nine into three",
         9,
         3,
         {{7, 1, 1}, {6, 2, 1}, {5, 3, 1}, {5, 2, 2}, {4, 4, 1}, {4, 3, 2}, {3, 3, 3}}},
        {"nine into one", 9, 1, {{9}}},
        {"nine into nine", 9, 9, {Ones(9)}},
        {"nine into eight", 9, 8, {{2, 1, 1, 1, 1, 1, 1, 1}}},
        {"one, all sizes", 1, 0, {{1}}},
        {"one into one", 1, 1, {{1}}},
        {"two, all sizes", 2, 0, {{2}, {1, 1}}},
        {"six, all sizes",
         6,
         0,
         {{6},
          {5, 1},
          {4, 2},
          {4, 1, 1},
          {3, 3},
          {3, 2, 1},
          {3, 1, 1, 1},
          {2, 2, 2},
          {2, 2, 1, 1},
          {2, 1, 1, 1, 1},
          Ones(6)}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TIntPartition Engine;
        const std::vector<TReport> Reports = Record(Engine, C.n, C.k);
        EXPECT_EQ(PartsOf(Reports), C.Expected);
        // Numbering counts the reports of the requested size only. {6, 2, 1} is number 2 among the
        // partitions of nine into three, although it is number 6 among all of them.
        for (std::size_t i = 0; i < Reports.size(); ++i)
            EXPECT_EQ(Reports[i].PartitionCount, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(Engine.PartitionCount, static_cast<std::int64_t>(C.Expected.size()));
    }
}

TEST(IntPartitionTest, StopsAtTheFirstFalseAfterTheFirstReport) {
    struct TCase {
        const char* Name;
        std::int32_t n, k, StopFrom;
        std::vector<TParts> Expected;
    };
    // The answer to the report [n] is ignored. With k = 0 and false from the first call, {9} does
    // not stop the run but {8, 1} does, giving two reports. With k = 3 the first report is {7, 1,
    // 1}, not [n], so its false ends the run at once. False at the seventh report of five comes
    // when p(5) = 7 is already reached.
    const TCase Cases[] = {
        {"false at the third call", 9, 0, 3, {{9}, {8, 1}, {7, 2}}},
        {"false always: [n] is not stopped by it", 9, 0, 1, {{9}, {8, 1}}},
        {"false always, one part: [n] only", 9, 1, 1, {{9}}},
        {"false at the first report of size three", 9, 3, 1, {{7, 1, 1}}},
        {"false at the third report of size three", 9, 3, 3, {{7, 1, 1}, {6, 2, 1}, {5, 3, 1}}},
        {"false at the last report: nothing changes",
         5,
         0,
         7,
         {{5}, {4, 1}, {3, 2}, {3, 1, 1}, {2, 2, 1}, {2, 1, 1, 1}, Ones(5)}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TIntPartition Engine;
        const std::vector<TReport> Reports = Record(Engine, C.n, C.k, C.StopFrom);
        EXPECT_EQ(PartsOf(Reports), C.Expected);
        // The report that was answered with false is counted, and its parts stay in the engine.
        EXPECT_EQ(Engine.PartitionCount, static_cast<std::int64_t>(C.Expected.size()));
        EXPECT_EQ(Engine.Parts, C.Expected.back());
    }
}

TEST(IntPartitionTest, RunsWithoutACallback) {
    struct TCase {
        const char* Name;
        std::int32_t n, k;
        std::int64_t Count;
        TParts Last;
    };
    const TCase Cases[] = {
        {"all sizes", 9, 0, 30, Ones(9)},
        {"three parts", 9, 3, 7, {3, 3, 3}},
        {"one part", 9, 1, 1, {9}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TIntPartition Engine;
        // An empty callback is allowed: the run still goes to its end, leaving the final partition
        // and the full count in the fields.
        Engine.Generate(C.n, C.k, TPartitionEvent{});
        EXPECT_EQ(Engine.PartitionCount, C.Count);
        EXPECT_EQ(Engine.Parts, C.Last);
        EXPECT_EQ(Engine.PartCount, static_cast<std::int32_t>(C.Last.size()));
    }
}

TEST(IntPartitionTest, ReportsNothingForArgumentsWithoutPartitions) {
    struct TCase {
        const char* Name;
        std::int32_t n, k;
        std::int32_t PartCountAfter; // a request that cannot be met is kept
    };
    // Two outcomes differ in PartCount: arguments that are zero or negative leave 0, while a
    // positive n with k above n leaves k itself. Parts and PartitionCount are cleared in both.
    const TCase Cases[] = {
        {"n = 0", 0, 0, 0},
        {"n = 0, k = 1", 0, 1, 0},
        {"negative n", -5, 0, 0},
        {"negative k", 9, -1, 0},
        {"both negative", -5, -1, 0},
        {"more parts than n", 3, 4, 4},
        {"far more parts than n", 9, std::numeric_limits<std::int32_t>::max(),
         std::numeric_limits<std::int32_t>::max()},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TIntPartition Engine;
        // Fills every field with the results for nine first, so an early return that forgot to
        // reset them would show.
        Engine.Generate(9, 0, TPartitionEvent{}); // leave an earlier run behind
        std::int32_t Calls = 0;
        // Counts its calls and always answers true, so a wrongly started run would not be cut
        // short.
        Engine.Generate(C.n, C.k, [&] { return ++Calls > 0; });
        EXPECT_EQ(Calls, 0);
        EXPECT_EQ(Engine.PartitionCount, 0);
        EXPECT_TRUE(Engine.Parts.empty());
        EXPECT_EQ(Engine.PartCount, C.PartCountAfter);
    }
}

// The first way the report in Engine fails to be the successor of Prev among

// Generate called again from inside its own callback, on the same instance,
// is refused: the inner call reports nothing and leaves every field as the
// outer report set it, and the outer run goes on to its end unharmed. Counts
// asked for inside the callback do not disturb the outer run's numbering.
// Runs under the sanitizers, which would see the working array freed under
// the outer run.
TEST(IntPartitionTest, GenerateFromItsOwnCallbackIsRefused) {
    struct Case {
        const char* name;
        std::int32_t n, k, innerN, innerK;
    };
    // The inner requests vary what a nested start could damage: a much larger n, the same request
    // again, arguments that would otherwise just clear the fields, and a callback that would stop
    // early.
    const Case cases[] = {
        {"all of 9, inner all of 30", 9, 0, 30, 0},
        {"9 into 3, inner 9 into 3", 9, 3, 9, 3},
        {"12 into 4, inner nothing to enumerate", 12, 4, -1, 0},
        {"20, inner a larger n with a stopping callback", 20, 0, 60, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIntPartition Engine;
        std::vector<TReport> Reports;
        std::int32_t InnerCalls = 0;
        bool Unchanged = true;
        Engine.Generate(c.n, c.k, [&] {
            // Taken before the inner call, so it is the outer report as the engine delivered it.
            const TReport Before{Engine.Parts, Engine.PartCount, Engine.PartitionCount};
            // The internal state matters as much as the visible report: the outer run continues
            // from Work, LastIndex and LastBig, so a change there would spoil later partitions
            // even if this one looked right.
            const TParts WorkBefore = Engine.Work;
            const std::int32_t LastIndex = Engine.LastIndex, LastBig = Engine.LastBig;
            Engine.Generate(c.innerN, c.innerK, [&] { return ++InnerCalls < 3; });
            // Ands with its earlier value, so one changed field in any report keeps the flag false
            // until the end.
            Unchanged =
                Unchanged && Engine.Parts == Before.Parts && Engine.PartCount == Before.PartCount &&
                Engine.PartitionCount == Before.PartitionCount && Engine.Work == WorkBefore &&
                Engine.LastIndex == LastIndex && Engine.LastBig == LastBig &&
                Engine.Target == c.n && Engine.AllSizes == (c.k == 0);
            Reports.push_back(Before);
            return true;
        });
        EXPECT_EQ(InnerCalls, 0);
        EXPECT_TRUE(Unchanged) << "the refused call changed a field";
        // The whole sequence must match the independent generator, which shows that the outer run
        // neither skipped nor repeated a partition after the refused calls.
        EXPECT_EQ(PartsOf(Reports), ReferencePartitions(c.n, c.k));
        for (std::size_t i = 0; i < Reports.size(); ++i)
            EXPECT_EQ(Reports[i].PartitionCount, static_cast<std::int64_t>(i) + 1);
        // Once the run is over the instance enumerates again.
        EXPECT_EQ(PartsOf(Record(Engine, 6, 3)), ReferencePartitions(6, 3));
    }
}

TEST(IntPartitionTest, CountsInsideTheCallbackKeepTheReportNumbers) {
    TIntPartition Engine;
    std::vector<std::int64_t> Numbers, Counts;
    Engine.Generate(9, 0, [&] {
        // Read before the counts are made, so a count that overwrote the numbering would show in
        // the number of the following report.
        Numbers.push_back(Engine.PartitionCount);
        Counts.push_back(Engine.CountPartitions(20, 0) + Engine.CountPartitions(20, 4));
        return true;
    });
    std::vector<std::int64_t> Expected(30);
    std::iota(Expected.begin(), Expected.end(), 1);
    EXPECT_EQ(Numbers, Expected);
    // Each of the 30 reports must get the same sum, 627 + 64 = 691, wherever the outer run stands.
    EXPECT_EQ(Counts, std::vector<std::int64_t>(30, 627 + 64)); // p(20), p(20, 4)
    EXPECT_EQ(Engine.PartitionCount, 30);
}

// A callback that throws ends the run; the instance is usable afterwards,
// and a call from the next run's callback is refused again.
TEST(IntPartitionTest, AThrowingCallbackLeavesTheInstanceUsable) {
    TIntPartition Engine;
    // The exception has to pass through Generate to the caller; it is thrown at the first report,
    // [9].
    EXPECT_THROW(Engine.Generate(9, 0, []() -> bool { throw std::runtime_error("stop"); }),
                 std::runtime_error);
    // If the mark that a run is active survived the exception, this call would be refused and
    // record nothing.
    EXPECT_EQ(PartsOf(Record(Engine, 5, 0)), ReferencePartitions(5, 0));
    std::int32_t Inner = 0;
    Engine.Generate(4, 0, [&] {
        // The refusal of nested calls must also still work after the exception, not just be
        // switched off by it.
        Engine.Generate(4, 0, [&] { return ++Inner > 0; });
        return true;
    });
    EXPECT_EQ(Inner, 0);
}

// the partitions of n, or nullptr.
const char* Misfit(const TIntPartition& Engine, std::int32_t n, const TParts& Prev,
                   std::int64_t Seen) {
    // Checks one report against n, its number and the previous report, and returns a text for the
    // first rule broken. The order matters: emptiness is ruled out before back() is read.
    const TParts& P = Engine.Parts;
    if (Engine.PartitionCount != Seen) return "PartitionCount is not the report number";
    if (Engine.PartCount != static_cast<std::int32_t>(P.size()) || P.empty())
        return "PartCount does not match Parts";
    // Together with the next check this covers every part: if the last one is at least 1 and parts
    // never increase, none is below 1.
    if (P.back() < 1) return "a part below 1";
    // Sorted upwards when read from the back means never increasing from the front; equal
    // neighbours are allowed.
    if (!std::is_sorted(P.rbegin(), P.rend())) return "parts increase";
    if (std::accumulate(P.begin(), P.end(), std::int64_t{0}) != n) return "parts do not sum to n";
    if (Seen == 1 && P != TParts{n}) return "the first report is not [n]";
    // Strictly below, so an equal partition fails too. Since each report is below the one before,
    // no partition can appear twice in a run.
    if (Seen > 1 && !std::lexicographical_compare(P.begin(), P.end(), Prev.begin(), Prev.end()))
        return "not below the previous report";
    return nullptr;
}

TEST(IntPartitionTest, EveryReportIsAPartitionBelowThePreviousUpToSixty) {
    // One table serves every n up to 60: with parts of at most 60, entry n has no real limit on
    // part size and is p(n).
    const std::vector<TBig> p = AtMostParts(60, 60);
    TIntPartition Engine;
    for (std::int32_t n = 1; n <= 60; ++n) {
        SCOPED_TRACE("n = " + std::to_string(n));
        TParts Prev;
        std::int64_t Seen = 0;
        const char* Failure = nullptr;
        Engine.Generate(n, 0, [&] {
            Failure = Misfit(Engine, n, Prev, ++Seen);
            // Updated even when the check fails, so the failure message shows the offending
            // partition and not the one before it.
            Prev = Engine.Parts;
            return Failure == nullptr;
        });
        ASSERT_EQ(Failure, nullptr) << Failure << " at [" << Text(Prev) << "]";
        // Completes the argument: the reports are valid and all different, so if there are p(n) of
        // them, none is missing. This avoids storing the lists, which for n = 60 would hold 966467
        // partitions.
        EXPECT_EQ(Seen, Clamp(p[n]));
        EXPECT_EQ(Engine.CountAll(n), Seen);
        EXPECT_EQ(Prev, Ones(n)); // strictly decreasing and complete: ends at 1 + ... + 1
    }
}

TEST(IntPartitionTest, MatchesARecursiveGenerator) {
    TIntPartition Engine;
    for (std::int32_t n = 1; n <= 22; ++n) {
        // Covers k = 0 for all sizes and k = n + 1, where both sides must be empty. The same
        // engine serves every pair, so leftovers of one run would disturb the next.
        for (std::int32_t k = 0; k <= n + 1; ++k) {
            SCOPED_TRACE("n = " + std::to_string(n) + ", k = " + std::to_string(k));
            EXPECT_EQ(PartsOf(Record(Engine, n, k)), ReferencePartitions(n, k));
        }
    }
}

TEST(IntPartitionTest, ReportsOfEachSizeAsManyAsCounted) {
    TIntPartition Engine;
    for (std::int32_t n = 1; n <= 40; ++n) {
        const std::vector<TBig> Row = ExactlyRow(n);
        for (std::int32_t k = 1; k <= n; ++k) {
            SCOPED_TRACE("n = " + std::to_string(n) + ", k = " + std::to_string(k));
            std::int64_t Seen = 0;
            bool SizesOk = true;
            Engine.Generate(n, k, [&] {
                ++Seen;
                // Both the counter and the real length must equal k in each report; the flag
                // gathers them so that a bad run gives one failure instead of thousands.
                SizesOk = SizesOk && Engine.PartCount == k &&
                          Engine.Parts.size() == static_cast<std::size_t>(k);
                return true;
            });
            EXPECT_TRUE(SizesOk);
            EXPECT_EQ(Seen, Clamp(Row[k]));
            // Ties three sources together: the number of reports, the reference row and the
            // engine's own count.
            EXPECT_EQ(Engine.CountExactly(n, k), Seen);
        }
    }
}

// ---------------------------------------------------------------------------
// Counts

TEST(IntPartitionTest, CountAllKnownValues) {
    struct TCase {
        const char* Name;
        std::int32_t n;
        std::int64_t Expected;
    };
    // p(0) is 1, for the empty partition, although Generate reports nothing for n = 0. Negative n
    // gives 0, down to the smallest value of the type, and the largest n must give the too-large
    // mark rather than an overflowed number.
    const TCase Cases[] = {
        {"p(0)", 0, 1},
        {"p(1)", 1, 1},
        {"p(5)", 5, 7},
        {"p(9)", 9, 30},
        {"p(100)", 100, 190569292},
        {"p(200)", 200, 3972999029388},
        {"negative n", -1, 0},
        {"most negative n", std::numeric_limits<std::int32_t>::min(), 0},
        {"p(1000), about 2.4e31", 1000, PartitionCountTooLarge},
        {"largest n", std::numeric_limits<std::int32_t>::max(), PartitionCountTooLarge},
    };
    TIntPartition Engine;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(Engine.CountAll(C.n), C.Expected);
    }
}

TEST(IntPartitionTest, CountAllMatchesTheDpUpToThe64BitLimit) {
    const std::vector<TBig> p = AtMostParts(410, 410);
    // Where p(n) leaves 64 bits, found from the reference alone.
    std::int32_t FirstTooLarge = 0;
    while (p[FirstTooLarge] <= Max64)
        ++FirstTooLarge;
    // Pins the limit: p(405) still fits in 64 bits and p(406) does not. The table must reach past
    // 406, or the search above would run off its end.
    ASSERT_EQ(FirstTooLarge, 406);

    TIntPartition Engine;
    for (std::int32_t n = 0; n <= 410; ++n) {
        SCOPED_TRACE("n = " + std::to_string(n));
        EXPECT_EQ(Engine.CountAll(n), Clamp(p[n]));
    }
    // States both sides of the limit directly, without Clamp, so an error in Clamp cannot hide one
    // in the engine.
    EXPECT_EQ(Engine.CountAll(405), static_cast<std::int64_t>(p[405]));
    EXPECT_EQ(Engine.CountAll(406), PartitionCountTooLarge);
}

TEST(IntPartitionTest, CountExactlyKnownValues) {
    constexpr std::int32_t Big = 2000000000;
    constexpr std::int32_t Top = std::numeric_limits<std::int32_t>::max();
    struct TCase {
        const char* Name;
        std::int32_t n, k;
        std::int64_t Expected;
    };
    // When k is at least n - k, the limit on part size no longer binds and p(n, k) = p(n - k). So
    // n - 300 parts give p(300), n - 2 parts give p(2) = 2, and n/2 parts give p(1000000000),
    // which is too large. For three parts n^2/12 is 333333333333333333.33, rounded to the nearest
    // integer. These rows need an answer without work in proportion to n.
    const TCase Cases[] = {
        {"nine into three", 9, 3, 7},
        {"nine into nine", 9, 9, 1},
        {"nine into ten", 9, 10, 0},
        {"zero into zero", 0, 0, 1},
        {"five into zero", 5, 0, 0},
        {"zero into three", 0, 3, 0},
        {"one into one", 1, 1, 1},
        {"negative n", -1, 2, 0},
        {"negative k", 5, -1, 0},
        {"both negative", -1, -1, 0},
        {"more parts than n", 3, Top, 0},
        {"huge n into one", Big, 1, 1},
        {"huge n into two: floor(n/2)", Big, 2, 1000000000},
        {"huge n into three: nearest to n^2/12", Big, 3, 333333333333333333},
        {"huge n into four: about n^3/144", Big, 4, PartitionCountTooLarge},
        {"huge n into n/2 parts: p(n/2)", Big, Big / 2, PartitionCountTooLarge},
        {"huge n, n - 300 parts: p(300)", Big, Big - 300, 9253082936723602},
        {"largest n into n parts", Top, Top, 1},
        {"largest n into n - 1 parts", Top, Top - 1, 1},
        {"largest n into n - 2 parts", Top, Top - 2, 2},
    };
    TIntPartition Engine;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(Engine.CountExactly(C.n, C.k), C.Expected);
    }
}

TEST(IntPartitionTest, CountExactlyMatchesTheDp) {
    TIntPartition Engine;
    // Every cell of a small grid, k beyond n included.
    for (std::int32_t n = 0; n <= 90; ++n) {
        const std::vector<TBig> Row = ExactlyRow(n);
        for (std::int32_t k = 0; k <= n + 2; ++k) {
            SCOPED_TRACE("n = " + std::to_string(n) + ", k = " + std::to_string(k));
            // Row ends at index n, so k above n is answered with 0 here instead of being looked
            // up.
            EXPECT_EQ(Engine.CountExactly(n, k), k <= n ? Clamp(Row[k]) : 0);
        }
    }
    // Larger n, with values on both sides of 64 bits.
    for (std::int32_t n : {300, 405, 406, 500, 811, 1000, 3000}) {
        const std::vector<TBig> Row = ExactlyRow(n);
        for (std::int32_t k : {1, 2, 3, 4, 7, 50, 150, 200, 300, 405, 406, 499, 500, 800}) {
            // Row has no entry beyond n.
            if (k > n) continue;
            SCOPED_TRACE("n = " + std::to_string(n) + ", k = " + std::to_string(k));
            EXPECT_EQ(Engine.CountExactly(n, k), Clamp(Row[k]));
        }
    }
    // Large n into few parts, values still within 64 bits.
    struct TCase {
        std::int32_t n, k;
    };
    for (const TCase C : {TCase{300001, 1}, TCase{300001, 2}, TCase{300001, 3}, TCase{299998, 3},
                          TCase{1000003, 4}, TCase{100000, 5}, TCase{50001, 6}}) {
        SCOPED_TRACE("n = " + std::to_string(C.n) + ", k = " + std::to_string(C.k));
        // p(n, k) is the number of partitions of n - k into parts of at most k, so only k passes
        // over one table are needed. A full ExactlyRow for n = 1000003 would take a pass for each
        // part size up to n.
        EXPECT_EQ(Engine.CountExactly(C.n, C.k), Clamp(AtMostParts(C.k, C.n - C.k)[C.n - C.k]));
    }
}

TEST(IntPartitionTest, CountExactlySaturatesFromTheFirstTooLargeN) {
    TIntPartition Engine;
    for (std::int32_t k : {6, 10, 200, 500}) {
        SCOPED_TRACE("k = " + std::to_string(k));
        // p(n, k) = partitions of n - k into parts at most k; grow the range
        // until it leaves 64 bits.
        std::vector<TBig> q;
        std::int32_t j = 0;
        // Doubles the table until it contains a value beyond 64 bits. The search ends because with
        // two or more part sizes the counts grow without bound.
        for (std::int32_t Limit = 1024;; Limit *= 2) {
            q = AtMostParts(k, Limit);
            j = 0;
            // Entries never fall as j grows, since adding a part 1 turns each partition of j into
            // one of j + 1. The first entry above Max64 is therefore the true limit. The bound on
            // j is tested first to stay inside the table.
            while (j <= Limit && q[j] <= Max64)
                ++j;
            if (j <= Limit) break;
        }
        // Goes back from n - k to n. For k = 500 the part limit does not bind yet, so j is 406 and
        // the first n that is too large is 906.
        const std::int32_t FirstTooLarge = k + j;
        // j is at least 1 here because q[0] = 1 fits, so q[j - 1] exists and is the largest exact
        // value.
        EXPECT_EQ(Engine.CountExactly(FirstTooLarge - 1, k), static_cast<std::int64_t>(q[j - 1]));
        EXPECT_EQ(Engine.CountExactly(FirstTooLarge, k), PartitionCountTooLarge);
        // Well past the limit the result must stay at the mark; arithmetic that wrapped round
        // could come back as a plausible number.
        EXPECT_EQ(Engine.CountExactly(FirstTooLarge + 1000, k), PartitionCountTooLarge);
    }
}

TEST(IntPartitionTest, HugeArgumentsNeedLittleMemory) {
    constexpr std::int32_t Big = 2000000000;
    TIntPartition Engine;
    // Cleared before metering starts, so the total covers only the calls below.
    MeteredBytes = 0;
    Metering = true;
    // Catches the bad_alloc thrown at the cap, so that a failure is reported here and metering is
    // still switched off afterwards. The calls include k = 405 and 406, on either side of where
    // p(n) leaves 64 bits, and a Generate whose k exceeds n; Big + 1 still fits in 32 bits.
    EXPECT_NO_THROW({
        EXPECT_EQ(Engine.CountAll(Big), PartitionCountTooLarge);
        EXPECT_EQ(Engine.CountExactly(Big, 2), 1000000000);
        EXPECT_EQ(Engine.CountExactly(Big, 4), PartitionCountTooLarge);
        EXPECT_EQ(Engine.CountExactly(Big, 405), PartitionCountTooLarge);
        EXPECT_EQ(Engine.CountExactly(Big, 406), PartitionCountTooLarge);
        EXPECT_EQ(Engine.CountExactly(Big, Big / 2 + 1), PartitionCountTooLarge);
        EXPECT_EQ(Engine.CountPartitions(Big, 0), PartitionCountTooLarge);
        Engine.Generate(Big, Big + 1, TPartitionEvent{});
        EXPECT_EQ(Engine.PartitionCount, 0);
    });
    // Switched off before the check, so allocations made while reporting a failure are not
    // metered.
    Metering = false;
    // At most 4 MiB requested in total across all the calls. Even one bit per unit of n would take
    // 250 MB.
    EXPECT_LT(MeteredBytes.load(), std::size_t{4} << 20);
}

TEST(IntPartitionTest, CountPartitionsStoresItsResult) {
    struct TCase {
        const char* Name;
        std::int32_t n, k;
        std::int64_t Expected;
    };
    const TCase Cases[] = {
        {"all partitions of nine", 9, 0, 30},
        {"nine into three", 9, 3, 7},
        {"negative k", 9, -1, 0},
        {"negative n", -3, 0, 0},
        {"p(406)", 406, 0, PartitionCountTooLarge},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TIntPartition Engine;
        // A value no count can return, so the rows expecting 0 prove that the field was written
        // and not merely left at zero.
        Engine.PartitionCount = -7;
        EXPECT_EQ(Engine.CountPartitions(C.n, C.k), C.Expected);
        EXPECT_EQ(Engine.PartitionCount, C.Expected);
    }
}

TEST(IntPartitionTest, StartAndStopManageTheGlobalInstance) {
    // The tests share one process and one global, so any test that starts the instance has to stop
    // it again for this to hold.
    ASSERT_EQ(Partitioner, nullptr);
    StartPartitions();
    ASSERT_NE(Partitioner, nullptr);
    TIntPartition* const First = Partitioner;
    // A new instance is idle: no working array, zero counters and no callback.
    EXPECT_TRUE(First->Work.empty());
    EXPECT_EQ(First->PartCount, 0);
    EXPECT_EQ(First->PartitionCount, 0);
    EXPECT_FALSE(First->OnPartition);
    StartPartitions();
    // Starting twice keeps the existing object, so pointers to it stay valid and its state is not
    // lost.
    EXPECT_EQ(Partitioner, First);
    EXPECT_EQ(Partitioner->CountPartitions(9, 0), 30);
    StopPartitions();
    EXPECT_EQ(Partitioner, nullptr);
    // A second stop finds a null pointer and does nothing. Starts are not counted: one stop ended
    // both starts above.
    StopPartitions();
    EXPECT_EQ(Partitioner, nullptr);
}

// ---------------------------------------------------------------------------
// The Partitions range

// Every element of the range is the partition Generate reports at the same
// place, the number of elements is the engine's count (std::ranges::distance
// agrees), and arguments without partitions give an empty range.
TEST(PartitionsTest, WalksWhatGenerateReports) {
    struct Row {
        const char* Name;
        std::int32_t N, K;
        std::int64_t Count; // published p(n) or p(n, k)
    };
    const Row Rows[] = {
        {"One", 1, 0, 1},
        {"AllOfNine", 9, 0, 30},
        {"NineInThree", 9, 3, 7},
        {"NineInOne", 9, 1, 1},
        {"NineInNine", 9, 9, 1},
        {"NineInTen", 9, 10, 0},
        {"AllOfTwenty", 20, 0, 627},
        {"TwentyInFive", 20, 5, 84},
        {"TwoInTwo", 2, 2, 1},
        {"ZeroInOne", 0, 1, 0},
        {"Negative", -3, 0, 0},
        {"NegativeK", 5, -1, 0},
    };
    for (const Row& Row : Rows) {
        SCOPED_TRACE(Row.Name);
        TIntPartition Engine;
        const std::vector<TParts> Reported = PartsOf(Record(Engine, Row.N, Row.K));

        std::vector<TParts> Walked;
        for (std::span<const std::int32_t> P : quenvara::Partitions(Row.N, Row.K))
            Walked.emplace_back(P.begin(), P.end());
        EXPECT_EQ(Walked, Reported);
        EXPECT_EQ(static_cast<std::int64_t>(Walked.size()), Row.Count);
        EXPECT_EQ(std::ranges::distance(quenvara::Partitions(Row.N, Row.K)), Row.Count);
        EXPECT_EQ(std::ranges::size(quenvara::Partitions(Row.N, Row.K)),
                  static_cast<std::size_t>(Row.Count));
        if (Row.N >= 1 && Row.K >= 0) {
            EXPECT_EQ(Engine.CountPartitions(Row.N, Row.K), Row.Count);
        }
    }
    std::int64_t AllOfSix = 0;
    for (std::span<const std::int32_t> P : quenvara::Partitions(6)) {
        EXPECT_EQ(std::accumulate(P.begin(), P.end(), 0), 6);
        ++AllOfSix;
    }
    EXPECT_EQ(AllOfSix, 11); // K defaults to 0: every partition
}

// Two ranges walked in turn keep their own places, and neither touches the
// shared Partitioner; begin() again starts over.
TEST(PartitionsTest, TwoRangesWalkSideBySideWithoutTheSharedInstance) {
    StartPartitions();
    ASSERT_EQ(Partitioner->CountPartitions(9, 0), 30);
    // Leaves a known state behind: {4, 1} and {3, 2} are the partitions of five into two, so
    // PartitionCount goes from 30 to 2.
    Partitioner->Generate(5, 2, TPartitionEvent{});
    const TParts Parts = Partitioner->Parts;
    const TParts Work = Partitioner->Work;

    auto Sixes = quenvara::Partitions(6, 2);
    auto Fours = quenvara::Partitions(4);
    std::string Walked;
    auto S = Sixes.begin();
    // Advances both ranges in step and stops when either ends. Six into two has three partitions,
    // 5+1, 4+2 and 3+3, beside {4}, {3, 1} and {2, 2} from the other range, whose sizes are 1, 2
    // and 2. Shared state between them would mix up the text.
    for (auto F = Fours.begin(); F != Fours.end() && S != Sixes.end(); ++F, ++S)
        Walked += std::to_string((*S)[0]) + std::to_string((*S)[1]) + ":" +
                  std::to_string((*F).size()) + " ";
    EXPECT_EQ(Walked, "51:1 42:2 33:2 ");
    // The shorter range is exactly used up, while the partitions of four still have two to go.
    EXPECT_EQ(S, Sixes.end());
    EXPECT_EQ((*Sixes.begin())[0], 5); // started afresh

    // Parts, Work and PartitionCount are all as Generate(5, 2) left them, so walking the ranges
    // did not go through the global instance.
    EXPECT_EQ(Partitioner->Parts, Parts);
    EXPECT_EQ(Partitioner->Work, Work);
    EXPECT_EQ(Partitioner->PartitionCount, 2);
    // Puts the global back to null, which StartAndStopManageTheGlobalInstance requires whatever
    // the order of the tests.
    StopPartitions();
}

// Partitions(0) is the empty partition, one element without parts, as
// PartitionCount(0) = p(0) = 1 counts it; Generate(0, ...) reports nothing.
TEST(PartitionsTest, ZeroHasTheEmptyPartition) {
    std::vector<TParts> Walked;
    for (std::span<const std::int32_t> P : quenvara::Partitions(0))
        Walked.emplace_back(P.begin(), P.end());
    EXPECT_EQ(Walked, std::vector<TParts>{TParts{}});
    EXPECT_EQ(quenvara::PartitionCount(0), 1u);
    EXPECT_EQ(std::ranges::size(quenvara::Partitions(0)), 1u);
    TIntPartition Engine;
    EXPECT_TRUE(Record(Engine, 0, 0).empty());
}

// ---------------------------------------------------------------------------
// PartitionCount and PartitionCountAtMost

// The exact counts against published p(n) and against the 128-bit coin-change
// references above: for every n up to 600, and for every k of the n up to 120
// and of some past the 64-bit limit, the count where the reference fits 64
// bits and std::overflow_error where it does not; the first n whose p(n)
// passes 2^64 - 1 found by the reference, not assumed.
TEST(PartitionCountTest, AgreesWithPublishedValuesAndTheReferenceAtAndPast64Bits) {
    struct Row {
        std::int32_t N, K;
        std::uint64_t Count; // published (OEIS A000041, A008284)
    };
    const Row Rows[] = {
        {0, 0, 1},
        {1, 0, 1},
        {5, 0, 7},
        {9, 0, 30},
        {100, 0, 190569292},
        {200, 0, 3972999029388},
        {405, 0, 9147679068859117602u},
        {416, 0, 17873792969689876004u},
        {9, 3, 7},
        {20, 5, 84},
        {0, 3, 0},
        {3, 5, 0},
        {-4, 0, 0},
        {-4, 2, 0},
    };
    for (const Row& R : Rows)
        EXPECT_EQ(quenvara::PartitionCount(R.N, R.K), R.Count) << "p(" << R.N << ", " << R.K << ")";

    const TBig Limit = (TBig{1} << 64) - 1;
    const std::vector<TBig> All = AtMostParts(600, 600);
    std::int32_t FirstTooLarge = -1;
    for (std::int32_t n = 0; n <= 600; ++n) {
        const TBig Expected = All[static_cast<std::size_t>(n)];
        if (Expected > Limit) {
            if (FirstTooLarge < 0) FirstTooLarge = n;
            EXPECT_THROW(quenvara::PartitionCount(n), std::overflow_error) << "p(" << n << ")";
        } else {
            EXPECT_EQ(TBig{quenvara::PartitionCount(n)}, Expected) << "p(" << n << ")";
        }
        const bool EveryK = n <= 120 || n == 416 || n == 417 || n == 600;
        if (!EveryK) continue;
        const std::vector<TBig> Exactly = ExactlyRow(n);
        TBig AtMost = 0;
        for (std::int32_t k = 1; k <= n; ++k) {
            const TBig E = Exactly[static_cast<std::size_t>(k)];
            AtMost = Add(AtMost, E);
            if (E > Limit) {
                EXPECT_THROW(quenvara::PartitionCount(n, k), std::overflow_error) << n << ", " << k;
            } else {
                ASSERT_EQ(TBig{quenvara::PartitionCount(n, k)}, E) << "p(" << n << ", " << k << ")";
            }
            if (AtMost > Limit) {
                EXPECT_THROW(quenvara::PartitionCountAtMost(n, k), std::overflow_error);
            } else {
                ASSERT_EQ(TBig{quenvara::PartitionCountAtMost(n, k)}, AtMost) << n << ", " << k;
            }
        }
    }
    EXPECT_EQ(FirstTooLarge, 417);
    // Huge arguments are answered at once: by closed forms, or as too large.
    constexpr std::int32_t Huge = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(quenvara::PartitionCount(Huge, 1), 1u);
    EXPECT_EQ(quenvara::PartitionCount(Huge, 2), std::uint64_t{Huge / 2});
    // p(n, 3) is the integer nearest to n^2 / 12.
    const TBig Square = TBig{Huge} * Huge;
    EXPECT_EQ(TBig{quenvara::PartitionCount(Huge, 3)}, (Square + 6) / 12);
    EXPECT_THROW(quenvara::PartitionCount(Huge, 4), std::overflow_error);
    EXPECT_THROW(quenvara::PartitionCount(Huge), std::overflow_error);
    EXPECT_THROW(quenvara::PartitionCount(Huge, Huge / 2), std::overflow_error);
    EXPECT_EQ(quenvara::PartitionCount(Huge, Huge), 1u);
    EXPECT_EQ(quenvara::PartitionCountAtMost(Huge, 1), 1u);
    EXPECT_THROW(quenvara::PartitionCount(5, -1), std::invalid_argument);
    EXPECT_THROW(quenvara::PartitionCountAtMost(5, -1), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// PartitionsAtMost

// Every n up to 18 and K up to 20 against the recursive generator above,
// filtered to at most K parts: the same partitions in the same order, and
// size() the number walked; then the edges.
TEST(PartitionsAtMostTest, AgreesWithBruteForce) {
    for (std::int32_t n = 0; n <= 18; ++n) {
        const std::vector<TParts> All =
            n == 0 ? std::vector<TParts>{TParts{}} : ReferencePartitions(n, 0);
        for (std::int32_t k = 0; k <= 20; ++k) {
            std::vector<TParts> Expected;
            for (const TParts& P : All)
                if (static_cast<std::int32_t>(P.size()) <= k) Expected.push_back(P);
            std::vector<TParts> Walked;
            for (std::span<const std::int32_t> P : quenvara::PartitionsAtMost(n, k))
                Walked.emplace_back(P.begin(), P.end());
            ASSERT_EQ(Walked, Expected) << n << " into at most " << k;
            ASSERT_EQ(std::ranges::size(quenvara::PartitionsAtMost(n, k)), Expected.size());
        }
    }
    struct Row {
        const char* Name;
        std::int32_t N, K;
        std::vector<TParts> Expected;
    };
    const Row Rows[] = {
        {"SixInTwo", 6, 2, {{6}, {5, 1}, {4, 2}, {3, 3}}},
        {"ZeroInNone", 0, 0, {{}}},
        {"ZeroInThree", 0, 3, {{}}},
        {"FiveInNone", 5, 0, {}},
        {"Negative", -2, 3, {}},
        {"FourInHuge", 4, std::numeric_limits<std::int32_t>::max(), ReferencePartitions(4, 0)},
    };
    for (const Row& R : Rows) {
        SCOPED_TRACE(R.Name);
        std::vector<TParts> Walked;
        auto Range = quenvara::PartitionsAtMost(R.N, R.K);
        for (std::span<const std::int32_t> P : Range)
            Walked.emplace_back(P.begin(), P.end());
        EXPECT_EQ(Walked, R.Expected);
        // begin() again starts afresh.
        EXPECT_EQ(std::ranges::distance(Range), static_cast<std::ptrdiff_t>(R.Expected.size()));
    }
    EXPECT_THROW(quenvara::PartitionsAtMost(5, -1), std::invalid_argument);
    // Larger cases against the count: 90 into at most 5, 60 into at most 60.
    for (const auto& [n, k] : {std::pair{90, 5}, std::pair{60, 60}, std::pair{40, 7}}) {
        std::uint64_t Walked = 0;
        for (std::span<const std::int32_t> P : quenvara::PartitionsAtMost(n, k)) {
            ++Walked;
            ASSERT_LE(P.size(), static_cast<std::size_t>(k));
            ASSERT_EQ(std::accumulate(P.begin(), P.end(), 0), n);
            ASSERT_TRUE(std::is_sorted(P.begin(), P.end(), std::greater<>()));
        }
        EXPECT_EQ(TBig{Walked}, AtMostParts(k, n)[static_cast<std::size_t>(n)]);
    }
}

// ---------------------------------------------------------------------------
// StopPartitions from inside the callback

// Deferred until the walk ends: the callback goes on reading a live
// Partitioner, the walk reports all it would have, and then the instance is
// gone. (Before, the instance was deleted under the running walk.)
TEST(StopPartitionsTest, FromTheCallbackTakesEffectWhenTheWalkEnds) {
    StartPartitions();
    std::int32_t Calls = 0;
    std::int32_t SumOfFirstParts = 0;
    Partitioner->Generate(9, 0, [&] {
        if (++Calls == 3) StopPartitions();
        EXPECT_NE(Partitioner, nullptr);
        SumOfFirstParts += Partitioner->Parts[0];
        return true;
    });
    EXPECT_EQ(Calls, 30);
    EXPECT_EQ(SumOfFirstParts,
              9 + 8 + 7 + 7 + 6 + 6 + 6 + 5 + 5 + 5 + 5 + 5 + 4 * 6 + 3 * 7 + 2 * 4 + 1);
    EXPECT_EQ(Partitioner, nullptr);

    // A callback that stops and then throws: the instance is still released.
    StartPartitions();
    EXPECT_THROW(Partitioner->Generate(6, 0,
                                       [&]() -> bool {
                                           StopPartitions();
                                           throw std::runtime_error("callback failed");
                                       }),
                 std::runtime_error);
    EXPECT_EQ(Partitioner, nullptr);

    // Stop and start again inside the callback: the instance is kept.
    StartPartitions();
    TIntPartition* const Kept = Partitioner;
    Partitioner->Generate(5, 0, [&] {
        StopPartitions();
        StartPartitions();
        return true;
    });
    EXPECT_EQ(Partitioner, Kept);
    EXPECT_EQ(Partitioner->PartitionCount, 7);

    // From the callback of another instance, Partitioner is not running: it
    // goes at once.
    TIntPartition Other;
    Other.Generate(4, 0, [&] {
        StopPartitions();
        return true;
    });
    EXPECT_EQ(Partitioner, nullptr);
}

// Each thread with its own engine and ranges: the answers of one thread
// alone, also when four run at once (ThreadSanitizer runs this suite).
TEST(PartitionsThreadsTest, FourThreadsGenerateWalkAndCountAtOnce) {
    struct Work {
        std::int32_t N;
        std::int64_t Reports = 0, Walked = 0, AtMost = 0;
        std::uint64_t Count = 0;
    };
    std::vector<Work> Alone = {{30}, {35}, {40}, {45}};
    const auto Run = [](Work& W) {
        TIntPartition Engine;
        W.Reports = 0;
        Engine.Generate(W.N, 0, [&] {
            W.Reports += Engine.Parts[0];
            return true;
        });
        W.Walked = 0;
        for (std::span<const std::int32_t> P : quenvara::Partitions(W.N, 4))
            W.Walked += P[0];
        W.AtMost = 0;
        for (std::span<const std::int32_t> P : quenvara::PartitionsAtMost(W.N + 30, 5))
            W.AtMost += static_cast<std::int64_t>(P.size());
        W.Count = quenvara::PartitionCount(W.N * 9) + quenvara::PartitionCount(W.N * 40, 6);
    };
    const std::vector<Work> Together = threads::AloneThenTogether(Alone, Run);
    for (std::size_t i = 0; i < Alone.size(); ++i) {
        EXPECT_EQ(Together[i].Reports, Alone[i].Reports);
        EXPECT_EQ(Together[i].Walked, Alone[i].Walked);
        EXPECT_EQ(Together[i].AtMost, Alone[i].AtMost);
        EXPECT_EQ(Together[i].Count, Alone[i].Count);
    }
}

} // namespace
