// TComboSet: configuration, the preparatory states and successor rules of the
// twelve selection kinds, the counts behind Total; plus Selector and the hook.
#include <quenvara/ComboSet.hpp>
#include <quenvara/SelectionSteps.hpp>

#include <cmath>
#include <iostream>
#include <stdexcept>
#include <utility>

namespace quenvara {

TSelectionMessageHook SelectionMessageHook = [](const std::string& Text) {
    std::cerr << Text << '\n';
};

TComboSet* Selector = nullptr;

void StartSelection() {
    if (!Selector) Selector = new TComboSet();
}

void StopSelection() {
    delete Selector;
    Selector = nullptr;
}

namespace {

using TSlots = std::array<std::int64_t, SelectionSlots>;

// 128-bit intermediates keep the exact binomial free of overflow: a partial
// result is at most INT64_MAX before it is multiplied by a factor below 2^63.
__extension__ typedef unsigned __int128 TWide;

constexpr const char* LimitMessage = "Values for N, R, and selected type exceed max values";

// True while this thread delivers the limit message, so that a refused
// Configure made by the hook itself does not deliver it again (and again).
// One flag per thread: engines on other threads deliver their own messages
// meanwhile.
thread_local bool DeliveringLimitMessage = false;

// Sends the limit message to the hook through a copy of it, so that a hook
// that replaces SelectionMessageHook while it runs is not destroyed under
// itself.
void DeliverLimitMessage() {
    if (DeliveringLimitMessage || !SelectionMessageHook) return;
    struct TDelivering {
        TDelivering() { DeliveringLimitMessage = true; }
        ~TDelivering() { DeliveringLimitMessage = false; }
        TDelivering(const TDelivering&) = delete;
        TDelivering& operator=(const TDelivering&) = delete;
    } delivering;
    const TSelectionMessageHook Hook = SelectionMessageHook;
    Hook(LimitMessage);
}

bool IsCombinationKind(std::uint8_t Kind) {
    return Kind == skLexCombinations || Kind == skRevLexCombinations ||
           Kind == skColexCombinations || Kind == skRevColexCombinations;
}

bool IsRepeatingKind(std::uint8_t Kind) {
    return Kind >= skLexTuples && Kind <= skRevLexMultisets;
}

std::size_t Slot(std::int64_t Value) {
    return static_cast<std::size_t>(Value);
}

// Smallest v' >= v with T[v'] = 0, or some value above n when none is free.
// The bound is tested once per five flags: T[n + 1] is never set, so a pass
// that starts at v <= n stops at n + 1 at the latest and never reads beyond it.
std::int64_t FreeAtOrAbove(const TSlots& T, std::int64_t v, std::int64_t n) {
    while (v <= n) {
        if (!T[Slot(v)]) return v;
        if (!T[Slot(v + 1)]) return v + 1;
        if (!T[Slot(v + 2)]) return v + 2;
        if (!T[Slot(v + 3)]) return v + 3;
        if (!T[Slot(v + 4)]) return v + 4;
        v += 5;
    }
    return v;
}

// Largest v' <= v with T[v'] = 0, or a value below 1 when none is free. The
// reverse arrangements never set T[0], which bounds a pass the same way.
std::int64_t FreeAtOrBelow(const TSlots& T, std::int64_t v) {
    while (v >= 1) {
        if (!T[Slot(v)]) return v;
        if (!T[Slot(v - 1)]) return v - 1;
        if (!T[Slot(v - 2)]) return v - 2;
        if (!T[Slot(v - 3)]) return v - 3;
        if (!T[Slot(v - 4)]) return v - 4;
        v -= 5;
    }
    return v;
}

bool NextLexPermutation(TSlots& C, TSlots& T, std::int64_t n, std::size_t r) {
    std::size_t i = r;
    std::int64_t v = FreeAtOrAbove(T, C[i] + 1, n);
    while (v > n) {
        // Nothing further is released at position 1, so T is left holding
        // C[1] alone; the caller's Exhausted flag keeps it from being reused.
        if (i <= 1) return false;
        T[Slot(C[i])] = 0;
        --i;
        v = FreeAtOrAbove(T, C[i] + 1, n);
    }
    T[Slot(C[i])] = 0;
    T[Slot(v)] = 1;
    C[i] = v;
    std::int64_t w = 1;
    for (std::size_t j = i + 1; j <= r; ++j) {
        w = FreeAtOrAbove(T, w, n);
        C[j] = w;
        T[Slot(w)] = 1;
        ++w;
    }
    return true;
}

// The lexicographic arrangements of all n values (R = N): every value is in
// use in every selection, so Taken never changes between two of them and the
// successor is the classic one (the last ascent takes the smallest larger
// value of the suffix, which is then reversed); Advance takes that step
// inline (see the header). What is left for here is the first arrangement,
// from the preparatory state, and the end, after the last one, n, ..., 1,
// which has no ascent. Together they give the same sequence as the flag scan
// of NextLexPermutation.
bool NextLexOrdering(TSlots& C, TSlots& T, std::size_t n) {
    // The preparatory state (0, n, n - 1, ..., 2, with 0 flagged in place of
    // 1) is the only one with C[1] = 0; its successor is 1, 2, ..., n.
    if (C[1] == 0) {
        T[0] = 0;
        for (std::size_t i = 1; i <= n; ++i) {
            C[i] = static_cast<std::int64_t>(i);
            T[i] = 1;
        }
        return true;
    }
    // Past the last arrangement: leave only C[1] flagged, as the flag scan
    // does when it runs out.
    for (std::size_t v = 1; v < n; ++v)
        T[v] = 0;
    return false;
}

bool NextRevLexPermutation(TSlots& C, TSlots& T, std::int64_t n, std::size_t r) {
    std::size_t i = r;
    std::int64_t v = FreeAtOrBelow(T, C[i] - 1);
    while (v < 1) {
        if (i <= 1) return false;
        T[Slot(C[i])] = 0;
        --i;
        v = FreeAtOrBelow(T, C[i] - 1);
    }
    T[Slot(C[i])] = 0;
    T[Slot(v)] = 1;
    C[i] = v;
    std::int64_t w = n;
    for (std::size_t j = i + 1; j <= r; ++j) {
        w = FreeAtOrBelow(T, w);
        C[j] = w;
        T[Slot(w)] = 1;
        --w;
    }
    return true;
}

// Sets the state one step before each kind's first selection, so that the
// first Advance runs the ordinary successor rule instead of a special case.
void Prepare(TSlots& C, TSlots& T, std::int64_t n, std::size_t r, std::uint8_t Kind) {
    const auto Pos = [](std::size_t i) { return static_cast<std::int64_t>(i); };
    switch (Kind) {
    case skLexPermutations:
        C[1] = 0;
        T[0] = 1;
        for (std::size_t i = 2; i <= r; ++i) {
            C[i] = n - Pos(i) + 2;
            T[Slot(C[i])] = 1;
        }
        break;
    case skRevLexCombinations:
        for (std::size_t i = 1; i <= r; ++i)
            C[i] = n - Pos(r) + Pos(i);
        ++C[r];
        break;
    case skRevLexPermutations:
        for (std::size_t i = 1; i <= r; ++i) {
            C[i] = n - Pos(i) + 1;
            T[Slot(C[i])] = 1;
        }
        T[Slot(C[r])] = 0;
        C[r] = n + 1;
        break;
    case skColexCombinations:
        for (std::size_t i = 1; i <= r; ++i)
            C[i] = Pos(i) - 1;
        break;
    case skRevColexCombinations:
        for (std::size_t i = 1; i < r; ++i)
            C[i] = Pos(i);
        C[r] = n + 1;
        break;
    case skLexTuples:
    case skLexTuplesAlt:
    case skLexMultisets:
    case skLexMultisetsAlt:
        for (std::size_t i = 1; i < r; ++i)
            C[i] = 1;
        C[r] = 0;
        break;
    case skRevLexTuples:
    case skRevLexMultisets:
        for (std::size_t i = 1; i < r; ++i)
            C[i] = n;
        C[r] = n + 1;
        break;
    default: // skLexCombinations and the codes that yield nothing
        for (std::size_t i = 1; i < r; ++i)
            C[i] = Pos(i);
        C[r] = Pos(r) - 1;
        break;
    }
}

} // namespace

void TComboSet::Configure(std::uint16_t AR, std::uint16_t AN, std::uint8_t AKind) {
    // The combination kinds never index Taken by value, so only they may go
    // beyond MaxN values.
    N = AN == 0 ? 1 : AN;
    if (N > MaxN && !IsCombinationKind(AKind)) N = MaxN;
    R = AR == 0 ? 1 : AR;
    if (R > N && !IsRepeatingKind(AKind)) R = N;
    Kind = AKind;
    Taken.fill(0);
    Chosen.fill(0);
    Exhausted = true;
    InPlaceOrderings = false;
    // More than MaxN positions would leave no room for the sentinel
    // Chosen[R + 1]; such a request is refused like a count that overflows.
    bool refused = R > MaxN;
    if (!refused) {
        try {
            Total = CountSelections(R, N, Kind);
        } catch (const std::overflow_error&) {
            refused = true;
        }
    }
    if (refused) {
        // Leave an empty configuration behind before telling the user, so the
        // object is consistent even if the hook does not return normally, and
        // touch nothing after it: a Configure the hook makes stands.
        N = 0;
        R = 0;
        Total = 0;
        DeliverLimitMessage();
        return;
    }
    Prepare(Chosen, Taken, N, R, Kind);
    Exhausted = false;
}

bool TComboSet::Step() {
    // Once a rule has answered false its state is no longer a selection (the
    // arrangement rules have released most of Taken), so stepping again from
    // it would produce junk: the answer stays false until the next Configure.
    if (Exhausted) return false;
    const std::int64_t n = N;
    const std::size_t r = R;
    bool More = false;
    switch (Kind) {
    case skLexCombinations:
        More = steps::NextLexCombination(Chosen.data(), n, r);
        break;
    case skLexPermutations:
        More = static_cast<std::int64_t>(r) == n ? NextLexOrdering(Chosen, Taken, r)
                                                 : NextLexPermutation(Chosen, Taken, n, r);
        break;
    case skRevLexCombinations:
        More = steps::NextRevLexCombination(Chosen.data(), n, r);
        break;
    case skRevLexPermutations:
        More = NextRevLexPermutation(Chosen, Taken, n, r);
        break;
    case skColexCombinations:
        More = steps::NextColexCombination(Chosen.data(), n, r);
        break;
    case skRevColexCombinations:
        More = steps::NextRevColexCombination(Chosen.data(), r);
        break;
    case skLexTuples:
    case skLexTuplesAlt:
        More = steps::NextLexTuple(Chosen.data(), n, r);
        break;
    case skRevLexTuples:
        More = steps::NextRevLexTuple(Chosen.data(), n, r);
        break;
    case skLexMultisets:
    case skLexMultisetsAlt:
        More = steps::NextLexMultiset(Chosen.data(), n, r);
        break;
    case skRevLexMultisets:
        More = steps::NextRevLexMultiset(Chosen.data(), n, r);
        break;
    default:
        break;
    }
    if (!More) Exhausted = true;
    // From the first ordering on, Advance steps the orderings of 1..N itself
    // (see the header); the last one still comes here.
    InPlaceOrderings = More && Kind == skLexPermutations && R == N && R >= 2;
    return More;
}

std::int64_t TComboSet::CountSelections(std::uint16_t AR, std::uint16_t AN, std::uint8_t AKind) {
    switch (AKind) {
    case skLexCombinations:
    case skRevLexCombinations:
    case skColexCombinations:
    case skRevColexCombinations:
        return Binomial(AR, AN);
    case skLexPermutations:
    case skRevLexPermutations: {
        const std::int64_t Ways = Binomial(AR, AN);
        // Factorial answers 1 above 20, but R! itself passes 2^63 there.
        if (AR > 20 || Ways == CountTooLarge) return CountTooLarge;
        std::int64_t Count = 0;
        if (__builtin_mul_overflow(Factorial(AR), Ways, &Count)) return CountTooLarge;
        return Count;
    }
    case skLexTuples:
    case skLexTuplesAlt:
    case skRevLexTuples:
        return PowerCount(AR, AN);
    case skLexMultisets:
    case skLexMultisetsAlt:
    case skRevLexMultisets:
        return Binomial(AR, std::int64_t{AN} + AR - 1);
    default:
        return 0;
    }
}

std::int64_t TComboSet::Factorial(std::int64_t n) {
    std::int64_t Result = 1;
    if (n >= 2 && n <= 20)
        for (std::int64_t i = 2; i <= n; ++i)
            Result *= i;
    return Result;
}

std::int64_t TComboSet::Binomial(std::int64_t k, std::int64_t n) {
    if (n <= k || k <= 0) return 1;
    if (k > n - k) k = n - k;

    // The extended-precision product decides whether the count is beyond
    // representation at all. Its partial values approximate C(n, i) >= 2^i
    // (as i <= k <= n / 2), so it reaches infinity within about 16400 steps
    // however large k is, and stays there; stopping at infinity is enough.
    long double a = 1.0L;
    for (std::int64_t i = 1; i <= k; ++i) {
        const std::int64_t u = n - (i - 1);
        if (u % i == 0)
            a *= static_cast<long double>(u / i);
        else
            a = a / static_cast<long double>(i) * static_cast<long double>(u);
        if (std::isinf(a))
            throw std::overflow_error("binomial coefficient overflows extended precision");
    }

    // The value itself comes from integers: after step i the partial result
    // is C(n - k + i, i), so every division is exact. Partial results grow
    // with i, so the first one past INT64_MAX settles the answer (by step 63,
    // since C(n - k + i, i) >= C(2i, i) >= 2^i).
    TWide Result = 1;
    for (std::int64_t i = 1; i <= k; ++i) {
        Result = Result * static_cast<TWide>(n - k + i) / static_cast<TWide>(i);
        if (Result > static_cast<TWide>(CountTooLarge)) return CountTooLarge;
    }
    return static_cast<std::int64_t>(Result);
}

std::int64_t TComboSet::PowerCount(std::int64_t Exponent, std::int64_t Base) {
    if (Exponent < 0 || Base < 0) return 1;
    if (Exponent == 0) return 1;
    if (Base <= 1) return Base;
    // Base >= 2 overflows within 63 factors, so the loop is short for any R.
    std::int64_t Result = 1;
    for (std::int64_t i = 0; i < Exponent; ++i)
        if (__builtin_mul_overflow(Result, Base, &Result)) return CountTooLarge;
    return Result;
}

} // namespace quenvara
