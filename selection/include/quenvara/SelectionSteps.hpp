// The successor rules of the selection kinds, shared by TComboSet and the
// Selections range: each steps C[1..r] in place to the next selection of its
// kind and order. Not an interface of its own; the two users above are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace quenvara::steps {

// Each combination, tuple and multiset rule works on C[0..r + 1] with
// C[0] = C[r + 1] = 0 as sentinels, which lets the backward scans run without
// index tests; it answers false, leaving a state that is no selection, when
// C[1..r] was the kind's last selection. Values lie in 1..n, r >= 1.

[[gnu::always_inline]] inline bool NextLexCombination(std::int64_t* C, std::int64_t n,
                                                      std::size_t r) {
    if (C[r] < n) {
        ++C[r];
        return true;
    }
    // Only the last combination, n - r + 1..n, starts above n - r; testing it
    // first also keeps the scan below from running past position 1.
    if (n - static_cast<std::int64_t>(r) < C[1]) return false;
    std::size_t i = r;
    while (C[i] - C[i - 1] == 1)
        --i;
    ++C[i - 1];
    for (std::size_t j = i; j <= r; ++j)
        C[j] = C[j - 1] + 1;
    return true;
}

[[gnu::always_inline]] inline bool NextRevLexCombination(std::int64_t* C, std::int64_t n,
                                                         std::size_t r) {
    // The last position not packed against its left neighbour can go down.
    std::size_t i = r;
    while (i >= 1 && C[i] - C[i - 1] == 1)
        --i;
    if (i == 0) return false;
    --C[i];
    for (std::size_t j = i + 1; j <= r; ++j)
        C[j] = n - static_cast<std::int64_t>(r) + static_cast<std::int64_t>(j);
    return true;
}

[[gnu::always_inline]] inline bool NextColexCombination(std::int64_t* C, std::int64_t n,
                                                        std::size_t r) {
    if (n - static_cast<std::int64_t>(r) < C[1]) return false;
    // Reset the packed prefix to 1..i - 1 and raise the first position that
    // has room below its right neighbour; C[r + 1] = 0 stops the scan at r.
    std::size_t i = 1;
    while (C[i + 1] - C[i] == 1) {
        C[i] = static_cast<std::int64_t>(i);
        ++i;
    }
    ++C[i];
    return true;
}

[[gnu::always_inline]] inline bool NextRevColexCombination(std::int64_t* C, std::size_t r) {
    if (C[r] <= static_cast<std::int64_t>(r)) return false;
    std::size_t i = 1;
    while (C[i] == static_cast<std::int64_t>(i))
        ++i;
    --C[i];
    for (std::size_t j = i - 1; j >= 1; --j)
        C[j] = C[j + 1] - 1;
    return true;
}

[[gnu::always_inline]] inline bool NextLexTuple(std::int64_t* C, std::int64_t n, std::size_t r) {
    if (C[r] < n) {
        ++C[r];
        return true;
    }
    // The trailing run of equal values is a run of n; C[0] = 0 ends it.
    std::size_t i = r;
    while (C[i] == C[i - 1])
        --i;
    if (i == 1) return false;
    ++C[i - 1];
    for (std::size_t j = i; j <= r; ++j)
        C[j] = 1;
    return true;
}

[[gnu::always_inline]] inline bool NextRevLexTuple(std::int64_t* C, std::int64_t n, std::size_t r) {
    if (C[r] > 1) {
        --C[r];
        return true;
    }
    std::size_t i = r;
    while (C[i] == C[i - 1])
        --i;
    if (i == 1) return false;
    --C[i - 1];
    for (std::size_t j = i; j <= r; ++j)
        C[j] = n;
    return true;
}

[[gnu::always_inline]] inline bool NextLexMultiset(std::int64_t* C, std::int64_t n, std::size_t r) {
    if (C[r] < n) {
        ++C[r];
        return true;
    }
    if (n <= C[1]) return false;
    std::size_t i = r;
    while (C[i] == C[i - 1])
        --i;
    ++C[i - 1];
    for (std::size_t j = i; j <= r; ++j)
        C[j] = C[i - 1];
    return true;
}

[[gnu::always_inline]] inline bool NextRevLexMultiset(std::int64_t* C, std::int64_t n,
                                                      std::size_t r) {
    // The start of the trailing run of equal values is the last position that
    // can go down without falling below its left neighbour.
    std::size_t i = r;
    while (C[i] == C[i - 1])
        --i;
    if (i <= 1) {
        i = 1;
        if (C[1] <= 1) return false;
    }
    --C[i];
    for (std::size_t j = i + 1; j <= r; ++j)
        C[j] = n;
    return true;
}

// Hides where a value (here a pointer) comes from from the optimiser. GCC's
// vectoriser would otherwise join the last two slots' loads and stores into
// 16-byte ones, which the 8-byte accesses of the neighbouring steps cannot be
// forwarded to or from: a stall on every step, which made a walk through the
// orderings take twice as long as std::next_permutation.
template <typename T> [[gnu::always_inline]] inline void Opaque(T& Value) {
#if defined(__GNUC__) && !defined(__clang__)
    __asm__("" : "+r"(Value));
#else
    (void)Value;
#endif
}

// Whether the optimiser knows Value as a constant where the function that
// asks is inlined (false where it cannot tell).
[[gnu::always_inline]] inline bool KnownAtTheCall(int Value) {
#if defined(__GNUC__)
    return __builtin_constant_p(Value);
#else
    (void)Value;
    return false;
#endif
}

// Reverses C[a..b] in place; written out, so that it stays inline in every
// build (std::reverse is not always inlined under link-time optimisation).
[[gnu::always_inline]] inline void Reverse(std::int64_t* C, std::size_t a, std::size_t b) {
    for (; a < b; ++a, --b)
        std::swap(C[a], C[b]);
}

// The next ordering of C[1..n] (n >= 2, repeats allowed) in the order that
// Before (a strict "comes before" of two values) gives lexicographically: the
// last ascent takes the next larger value of the suffix, which is then
// reversed, as std::next_permutation does. Half of all steps only swap the
// last two values, and are taken first. Answers false, with C unchanged, at
// the last ordering, which needs Before(C[0], v) for every value v of C[1..n]
// as a sentinel; a caller that never steps from the last ordering needs none.
// LastThree: the steps whose last ascent is third from the end written out
// (a third of all steps of an ordering walk; rare where the arrangements step
// their whole row, which keeps the shorter code).
template <bool LastThree = true, typename Before>
[[gnu::always_inline]] inline bool NextOrdering(std::int64_t* C, std::size_t n, Before Earlier) {
    std::int64_t* const before = C + (n - 1);
    std::int64_t* last = C + n;
    Opaque(last);
    if (Earlier(*before, *last)) {
        std::swap(*before, *last);
        return true;
    }
    std::size_t i = n - 2;
    while (!Earlier(C[i], C[i + 1]))
        --i;
    if (i == 0) return false;
    if (LastThree && i == n - 2) {
        // A third of all steps: the last three a b c, with a before b and c
        // not after b, become c a b where a comes before c, else b c a.
        const std::int64_t a = C[i];
        const std::int64_t b = C[i + 1];
        const std::int64_t c = *last;
        if (Earlier(a, c)) {
            C[i] = c;
            C[i + 1] = a;
            *last = b;
        } else {
            C[i] = b;
            C[i + 1] = c;
            *last = a;
        }
        return true;
    }
    std::size_t j = n;
    while (!Earlier(C[i], C[j]))
        --j;
    std::swap(C[i], C[j]);
    Reverse(C, i + 1, n);
    return true;
}

// The arrangements of r out of the n distinct values in C[1..n]: C[1..r] is
// the arrangement and C[r + 1..n] holds the values not in it, kept in the
// order of Before. Next is the first unused place whose value comes after
// C[r] in that order, or 0 where none does (FirstAfter finds it).
template <typename Before>
[[gnu::always_inline]] inline std::size_t FirstAfter(const std::int64_t* C, std::size_t n,
                                                     std::size_t r, Before Earlier) {
    for (std::size_t j = r + 1; j <= n; ++j)
        if (Earlier(C[r], C[j])) return j;
    return 0;
}

// Steps to the next arrangement. Usually the last position takes the value
// at Next, a swap that keeps the unused values in order and leaves the next
// candidate one place further on; otherwise the unused values, reversed,
// follow the arrangement's last descent and the whole row steps as an
// ordering, which leaves them in order again. The caller never steps from
// the last arrangement (see NextOrdering).
template <typename Before>
[[gnu::always_inline]] inline void NextArrangement(std::int64_t* C, std::size_t n, std::size_t r,
                                                   std::size_t& Next, Before Earlier) {
    if (Next != 0) {
        std::swap(C[r], C[Next]);
        Next = Next < n ? Next + 1 : 0;
        return;
    }
    Reverse(C, r + 1, n);
    NextOrdering<false>(C, n, Earlier);
    Next = FirstAfter(C, n, r, Earlier);
}

} // namespace quenvara::steps
