// Fuzz target of the selection engine: any R, N and kind code, Configure, then
// a bounded number of Advance calls. Every selection must keep its values in
// 1..N and its sentinels at 0, have the shape of its kind and come strictly
// after the one before in the kind's order; where Total is small the number
// of selections must equal it, and Total itself must match a count made here.
#include "Oracles.hpp"
#include <quenvara/ComboSet.hpp>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

__extension__ typedef unsigned __int128 Wide;
constexpr Wide Max64 = static_cast<Wide>(INT64_MAX);

[[noreturn]] void Fail(const char* what, unsigned r, unsigned n, unsigned kind) {
    std::fprintf(stderr, "selection fuzzer: %s (R %u, N %u, kind %u)\n", what, r, n, kind);
    std::abort();
}

Wide Saturate(Wide v) {
    return v > Max64 ? Max64 + 1 : v;
}

// C(n, k) by the product formula over the smaller side, saturated just above
// 2^63 - 1: the partial products C(n - k + i, i) only grow, so once one passes
// the limit the result does.
Wide Choose(Wide n, Wide k) {
    if (k > n) return 0;
    k = std::min(k, n - k);
    Wide c = 1;
    for (Wide i = 1; i <= k; ++i) {
        c = c * (n - k + i) / i;
        if (c > Max64) return Max64 + 1;
    }
    return c;
}

Wide Power(Wide base, unsigned exponent) {
    Wide p = 1;
    for (unsigned i = 0; i < exponent; ++i) {
        p *= base;
        if (p > Max64) return Max64 + 1;
    }
    return p;
}

// The number of selections, from the definitions of the kinds; CountTooLarge
// beyond 64 bits.
std::int64_t ExpectedTotal(unsigned r, unsigned n, unsigned kind) {
    Wide count = 0;
    switch (kind) {
    case 0:
    case 2:
    case 4:
    case 5:
        count = Choose(n, r);
        break;
    case 1:
    case 3: {
        Wide f = 1;
        for (unsigned i = 2; i <= r && f <= Max64; ++i)
            f *= i;
        const Wide c = Choose(n, r);
        count = f > Max64 || c > Max64 ? Max64 + 1 : Saturate(f * c);
        break;
    }
    case 6:
    case 7:
    case 8:
        count = Power(n, r);
        break;
    case 9:
    case 10:
    case 11:
        count = Choose(n + r - 1, r);
        break;
    default:
        count = 0;
    }
    return count > Max64 ? quenvara::CountTooLarge : static_cast<std::int64_t>(count);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const auto r = in.ConsumeIntegral<std::uint16_t>();
    const auto n = in.ConsumeIntegral<std::uint16_t>();
    const auto kind = in.ConsumeIntegral<std::uint8_t>();
    const auto steps = in.ConsumeIntegralInRange<unsigned>(0, 3000);
    const bool twice = in.ConsumeBool(); // configure a second time, mid-way

    static std::vector<std::string> messages;
    static const bool hooked = [] {
        quenvara::SelectionMessageHook = [](const std::string& text) { messages.push_back(text); };
        return true;
    }();
    (void)hooked;
    messages.clear();

    quenvara::TComboSet s;
    if (twice) {
        s.Configure(3, 5, static_cast<std::uint8_t>(kind % 12));
        for (int i = 0; i < 4; ++i)
            s.Advance();
    }
    s.Configure(r, n, kind);

    // The adjustments, restated from the contract.
    const bool combination = kind == 0 || kind == 2 || kind == 4 || kind == 5;
    const bool repeating = kind >= 6 && kind <= 11;
    unsigned wantN = n == 0 ? 1 : n;
    if (wantN > quenvara::MaxN && !combination) wantN = quenvara::MaxN;
    unsigned wantR = r == 0 ? 1 : r;
    if (wantR > wantN && !repeating) wantR = wantN;

    if (wantR > quenvara::MaxN) {
        if (messages.size() != 1 ||
            messages[0] != "Values for N, R, and selected type exceed max values")
            Fail("a request beyond 600 positions was not refused with the limit message", r, n,
                 kind);
        if (s.N != 0 || s.R != 0 || s.Total != 0)
            Fail("a refused request left values behind", r, n, kind);
        if (std::any_of(s.Chosen.begin(), s.Chosen.end(), [](auto v) { return v != 0; }) ||
            std::any_of(s.Taken.begin(), s.Taken.end(), [](auto v) { return v != 0; }))
            Fail("a refused request left the arrays dirty", r, n, kind);
        if (s.Advance() || s.Advance()) Fail("Advance answered true after a refusal", r, n, kind);
        return 0;
    }
    if (!messages.empty()) Fail("a request within the limits was refused", r, n, kind);
    if (s.N != wantN || s.R != wantR) Fail("N or R adjusted unlike the contract", r, n, kind);
    if (s.Total != ExpectedTotal(wantR, wantN, kind))
        Fail("Total differs from the count", r, n, kind);

    const oracle::SelectionOrder order = oracle::OrderOfKind(kind);
    const std::size_t R = s.R;
    std::vector<std::int64_t> previous, current(R);
    std::int64_t seen = 0;
    bool ended = false;
    for (unsigned step = 0; step < steps; ++step) {
        if (!s.Advance()) {
            ended = true;
            break;
        }
        ++seen;
        if (s.Chosen[0] != 0 || s.Chosen[R + 1] != 0)
            Fail("a sentinel was overwritten", r, n, kind);
        for (std::size_t i = 1; i <= R; ++i) {
            const std::int64_t v = s.Chosen[i];
            if (v < 1 || v > static_cast<std::int64_t>(s.N))
                Fail("a value outside 1..N", r, n, kind);
            current[i - 1] = v;
        }
        for (std::size_t i = 1; i < R; ++i) {
            const bool ok = combination               ? current[i - 1] < current[i]
                            : kind >= 9 && kind <= 11 ? current[i - 1] <= current[i]
                                                      : true;
            if (!ok) Fail("a selection without its kind's shape", r, n, kind);
        }
        if (kind == 1 || kind == 3) {
            std::vector<std::int64_t> sorted = current;
            std::sort(sorted.begin(), sorted.end());
            if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
                Fail("an arrangement repeats a value", r, n, kind);
            std::int64_t flagged = 0;
            for (std::size_t v = 1; v <= s.N; ++v)
                flagged += s.Taken[v];
            if (flagged != static_cast<std::int64_t>(R))
                Fail("Taken does not flag the selection", r, n, kind);
            for (const std::int64_t v : current)
                if (s.Taken[static_cast<std::size_t>(v)] != 1)
                    Fail("a value not flagged", r, n, kind);
        }
        if (!previous.empty() && !oracle::ComesBefore(previous, current, order))
            Fail("a selection not after the one before in the kind's order", r, n, kind);
        previous = current;
    }
    if (ended) {
        if (seen != s.Total) Fail("the number of selections differs from Total", r, n, kind);
        if (s.Advance() || s.Advance()) Fail("Advance answered true after false", r, n, kind);
    } else if (s.Total < seen) {
        Fail("more selections than Total", r, n, kind);
    }
    return 0;
}
