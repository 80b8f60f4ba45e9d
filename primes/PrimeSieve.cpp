// TPrimeSieve: the primes of [Low, High) by a segmented sieve of
// Eratosthenes on a wheel of 30, and CountPrimes on it.
//
// A byte stands for 30 numbers, its eight bits for the residues coprime to 30
// (1, 7, 11, 13, 17, 19, 23, 29), so a segment of 128 to 512 KB covers 4 to 16
// million numbers and stays in the level-2 cache. A sieving prime p crosses
// the multiples p * q with q coprime to 30: for q = 30k + R[j] the multiple
// lies in byte p * k + p * R[j] / 30, at a bit that depends on p mod 30 and j
// only. Within each run of p bytes the prime therefore has eight crossings at
// fixed places, which the inner loop makes eight at a time. The multiples of
// 7, 11, 13 and 17 are copied in from a pattern instead (pre-sieving).
#include <quenvara/Primes.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace quenvara {

namespace {

constexpr std::array<std::uint32_t, 8> Residue = {1, 7, 11, 13, 17, 19, 23, 29};
// Residue[j + 1] - Residue[j], and 31 - 29 from the last to the next byte's first.
constexpr std::array<std::uint32_t, 8> Gap = {6, 4, 2, 4, 2, 4, 6, 2};

// Bytes per segment: 128 KB where the sieving primes are few, up to 512 KB
// where they are many, since each prime costs a step per segment even when
// it crosses nothing there (about half a segment per prime up to sqrt(High)).
constexpr std::uint32_t SmallestSegment = 128 * 1024;
constexpr std::uint32_t LargestSegment = 512 * 1024;
// The pre-sieved primes and the length of their pattern in bytes.
constexpr std::uint32_t PatternBytes = 7 * 11 * 13 * 17;
constexpr std::uint32_t FirstSievingPrime = 19;

constexpr std::array<std::uint8_t, 30> MakeBitOf() {
    std::array<std::uint8_t, 30> bit{};
    for (auto& b : bit)
        b = 0xFF;
    for (std::uint8_t j = 0; j < 8; ++j)
        bit[Residue[j]] = j;
    return bit;
}
constexpr std::array<std::uint8_t, 30> BitOf = MakeBitOf();

// The index j of the first residue at or above r (0 <= r < 30).
constexpr std::array<std::uint8_t, 30> MakeFirstAtOrAbove() {
    std::array<std::uint8_t, 30> first{};
    for (std::uint32_t r = 0; r < 30; ++r) {
        std::uint8_t j = 0;
        while (Residue[j] < r)
            ++j;
        first[r] = j;
    }
    return first;
}
constexpr std::array<std::uint8_t, 30> FirstAtOrAbove = MakeFirstAtOrAbove();

// For a prime p = 30a + Residue[c] and each j: the byte of p * Residue[j]
// beyond a * Residue[j] (Carry), the mask that clears its bit (Mask), and the
// distance to the next crossing beyond a * Gap[j] (StepExtra).
struct TWheelTable {
    std::array<std::array<std::uint8_t, 8>, 8> Carry;
    std::array<std::array<std::uint8_t, 8>, 8> Mask;
    std::array<std::array<std::uint8_t, 8>, 8> StepExtra;
};

constexpr TWheelTable MakeWheelTable() {
    TWheelTable t{};
    for (std::size_t c = 0; c < 8; ++c) {
        for (std::size_t j = 0; j < 8; ++j) {
            const std::uint32_t product = Residue[c] * Residue[j];
            t.Carry[c][j] = static_cast<std::uint8_t>(product / 30);
            t.Mask[c][j] = static_cast<std::uint8_t>(~(1u << BitOf[product % 30]));
        }
        for (std::size_t j = 0; j < 8; ++j) {
            // From crossing j to crossing j + 1 (the next run's first after 7).
            const std::uint32_t here = t.Carry[c][j];
            const std::uint32_t next = j < 7 ? t.Carry[c][j + 1] : Residue[c] + t.Carry[c][0];
            t.StepExtra[c][j] = static_cast<std::uint8_t>(next - here);
        }
    }
    return t;
}
constexpr TWheelTable Wheel = MakeWheelTable();

// A sieving prime and where its next crossing is: Offset bytes from the
// start of the segment about to be sieved, crossing number WheelIndex (j) of
// its run.
struct TSievingPrime {
    std::uint32_t Prime;
    std::uint32_t Offset;
    std::uint8_t WheelIndex;
    std::uint8_t Class; // Prime mod 30 is Residue[Class]
};

// floor(sqrt(n)), exact for every 64-bit n.
std::uint64_t IntegerSqrt(std::uint64_t n) {
    auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(n)));
    while (r > 0 && r > n / r)
        --r;
    while ((r + 1) <= n / (r + 1))
        ++r;
    return r;
}

// The pattern of the multiples of 7, 11, 13 and 17: byte i stands for every
// byte b = i (mod PatternBytes), since 30 is coprime to each of them.
const std::vector<std::uint8_t>& Pattern() {
    static const std::vector<std::uint8_t> pattern = [] {
        std::vector<std::uint8_t> bytes(PatternBytes, 0xFF);
        for (const std::uint32_t p : {7u, 11u, 13u, 17u}) {
            for (std::uint32_t j = 0; j < 8; ++j) {
                // The multiples p * q with q = Residue[j] (mod 30): a run of
                // stride p from byte p * Residue[j] / 30.
                const std::uint32_t product = p * Residue[j];
                const auto mask = static_cast<std::uint8_t>(~(1u << BitOf[product % 30]));
                for (std::uint32_t b = product / 30; b < PatternBytes; b += p)
                    bytes[b] &= mask;
            }
        }
        return bytes;
    }();
    return pattern;
}

// The primes from FirstSievingPrime up to Limit (below 2^32), ascending.
std::vector<std::uint32_t> SievingPrimes(std::uint64_t Limit);

// One run of the sieve over [Low, High), segment after segment.
class TSieveRun {
  public:
    TSieveRun(std::uint64_t Low, std::uint64_t High) {
        if (High <= Low) return;
        FirstByte = Low / 30;
        NextByte = FirstByte;
        EndByte = (High - 1) / 30 + 1;
        LowValue = Low;
        HighValue = High;
        const std::uint64_t root = IntegerSqrt(High - 1);
        for (const std::uint32_t p : SievingPrimes(root))
            Sieving.push_back({p, 0, 0, BitOf[p % 30]});
        SegmentBytes = static_cast<std::uint32_t>(
            std::clamp<std::uint64_t>(root / 2 / 8 * 8, SmallestSegment, LargestSegment));
        Segment.assign(SegmentBytes + 8, 0);
    }

    bool Done() const { return NextByte >= EndByte; }

    // Sieves the next segment; returns its first byte index and, in Length,
    // its length in bytes (the buffer is zero past it, to a whole word).
    std::uint64_t SieveNext(std::uint32_t& Length) {
        const std::uint64_t start = NextByte;
        Length = static_cast<std::uint32_t>(std::min<std::uint64_t>(SegmentBytes, EndByte - start));
        NextByte = start + Length;
        std::uint8_t* const seg = Segment.data();
        PreSieve(seg, start, Length);
        std::memset(seg + Length, 0, Segment.size() - Length);
        Activate(start, Length);
        for (std::size_t i = 0; i < Active; ++i) {
            TSievingPrime& p = Sieving[i];
            if (p.Prime < Length)
                CrossSmall(seg, Length, p);
            else
                CrossLarge(seg, Length, p);
        }
        if (start == 0) {
            // 1 is not prime; 7, 11, 13 and 17 are, though their pattern
            // crossed them.
            seg[0] = static_cast<std::uint8_t>((seg[0] & 0xFE) | 0x1E);
        }
        if (start == FirstByte) ClearBelow(seg[0], start, LowValue);
        if (NextByte == EndByte) ClearFrom(seg[Length - 1], NextByte - 1, HighValue);
        return start;
    }

    const std::uint8_t* Bits() const { return Segment.data(); }

  private:
    static void PreSieve(std::uint8_t* seg, std::uint64_t start, std::uint32_t Length) {
        const std::uint8_t* const pattern = Pattern().data();
        auto phase = static_cast<std::uint32_t>(start % PatternBytes);
        std::uint32_t done = 0;
        while (done < Length) {
            const std::uint32_t chunk = std::min(Length - done, PatternBytes - phase);
            std::memcpy(seg + done, pattern + phase, chunk);
            done += chunk;
            phase = 0;
        }
    }

    // Brings in the primes whose square lies before the segment's end, each
    // at its first multiple p * q >= max(p^2, the segment's first number),
    // q coprime to 30.
    void Activate(std::uint64_t start, std::uint32_t Length) {
        // p^2 >= 30 * end, without forming 30 * end (which may pass 2^64).
        const std::uint64_t end = start + Length;
        const std::uint64_t base = start * 30;
        while (Active < Sieving.size()) {
            TSievingPrime& s = Sieving[Active];
            const std::uint64_t p = s.Prime;
            if (p * p / 30 >= end) break;
            std::uint64_t q = base / p + (base % p != 0 ? 1 : 0);
            q = std::max(q, p);
            const std::uint64_t k = q / 30;
            const std::uint8_t j = FirstAtOrAbove[q % 30];
            const std::uint64_t a = p / 30;
            const std::uint64_t byte = p * k + a * Residue[j] + Wheel.Carry[s.Class][j];
            s.Offset = static_cast<std::uint32_t>(byte - start);
            s.WheelIndex = j;
            ++Active;
        }
    }

    // A prime whose run of p bytes fits the segment: to the end of its
    // current run one by one, then whole runs eight crossings at a time,
    // then what is left one by one.
    static void CrossSmall(std::uint8_t* seg, std::uint32_t Length, TSievingPrime& s) {
        const std::uint32_t p = s.Prime;
        const std::uint32_t a = p / 30;
        const auto& mask = Wheel.Mask[s.Class];
        const auto& extra = Wheel.StepExtra[s.Class];
        std::uint32_t o = s.Offset;
        std::uint32_t j = s.WheelIndex;
        while (j != 0) {
            if (o >= Length) {
                s.Offset = o - Length;
                s.WheelIndex = static_cast<std::uint8_t>(j);
                return;
            }
            seg[o] &= mask[j];
            o += a * Gap[j] + extra[j];
            j = (j + 1) & 7;
        }
        // o is crossing 0 of a run; the others follow at fixed distances.
        const auto& carry = Wheel.Carry[s.Class];
        const std::uint32_t e1 = a * 6 + carry[1] - carry[0];
        const std::uint32_t e2 = a * 10 + carry[2] - carry[0];
        const std::uint32_t e3 = a * 12 + carry[3] - carry[0];
        const std::uint32_t e4 = a * 16 + carry[4] - carry[0];
        const std::uint32_t e5 = a * 18 + carry[5] - carry[0];
        const std::uint32_t e6 = a * 22 + carry[6] - carry[0];
        const std::uint32_t e7 = a * 28 + carry[7] - carry[0];
        const std::uint8_t m0 = mask[0], m1 = mask[1], m2 = mask[2], m3 = mask[3];
        const std::uint8_t m4 = mask[4], m5 = mask[5], m6 = mask[6], m7 = mask[7];
        for (; o + e7 < Length; o += p) {
            std::uint8_t* const b = seg + o;
            b[0] &= m0;
            b[e1] &= m1;
            b[e2] &= m2;
            b[e3] &= m3;
            b[e4] &= m4;
            b[e5] &= m5;
            b[e6] &= m6;
            b[e7] &= m7;
        }
        while (o < Length) {
            seg[o] &= mask[j];
            o += a * Gap[j] + extra[j];
            j = (j + 1) & 7;
        }
        s.Offset = o - Length;
        s.WheelIndex = static_cast<std::uint8_t>(j);
    }

    // A prime larger than the segment: at most a few crossings in it.
    static void CrossLarge(std::uint8_t* seg, std::uint32_t Length, TSievingPrime& s) {
        std::uint32_t o = s.Offset;
        if (o >= Length) {
            s.Offset = o - Length;
            return;
        }
        const std::uint32_t a = s.Prime / 30;
        const auto& mask = Wheel.Mask[s.Class];
        const auto& extra = Wheel.StepExtra[s.Class];
        std::uint32_t j = s.WheelIndex;
        do {
            seg[o] &= mask[j];
            o += a * Gap[j] + extra[j];
            j = (j + 1) & 7;
        } while (o < Length);
        s.Offset = o - Length;
        s.WheelIndex = static_cast<std::uint8_t>(j);
    }

    // The bits of the byte numbered Byte that stand for numbers below Low
    // (ClearBelow) or at or above High (ClearFrom) are cleared.
    static void ClearBelow(std::uint8_t& bits, std::uint64_t Byte, std::uint64_t Low) {
        const std::uint64_t base = Byte * 30;
        for (std::uint32_t j = 0; j < 8; ++j)
            if (base + Residue[j] < Low) bits = static_cast<std::uint8_t>(bits & ~(1u << j));
    }
    static void ClearFrom(std::uint8_t& bits, std::uint64_t Byte, std::uint64_t High) {
        const std::uint64_t room = High - Byte * 30; // 1..30: no overflow near 2^64
        for (std::uint32_t j = 0; j < 8; ++j)
            if (Residue[j] >= room) bits = static_cast<std::uint8_t>(bits & ~(1u << j));
    }

    std::uint32_t SegmentBytes = SmallestSegment;
    std::uint64_t FirstByte = 0;
    std::uint64_t NextByte = 0;
    std::uint64_t EndByte = 0;
    std::uint64_t LowValue = 0;
    std::uint64_t HighValue = 0;
    std::vector<TSievingPrime> Sieving;
    std::size_t Active = 0;
    std::vector<std::uint8_t> Segment;
};

// The 64-bit words of a sieved segment, in the order of its bytes.
std::uint64_t LoadWord(const std::uint8_t* From) {
    std::uint64_t word;
    std::memcpy(&word, From, sizeof word);
    if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) word = __builtin_bswap64(word);
    return word;
}

std::uint64_t CountBits(const std::uint8_t* Bits, std::uint32_t Length) {
    std::uint64_t count = 0;
    for (std::uint32_t i = 0; i < Length; i += 8)
        count += static_cast<std::uint64_t>(__builtin_popcountll(LoadWord(Bits + i)));
    return count;
}

// The primes of a segment whose first byte is Start, appended in order.
void AppendPrimes(const std::uint8_t* Bits, std::uint32_t Length, std::uint64_t Start,
                  std::vector<std::uint64_t>& Out) {
    for (std::uint32_t i = 0; i < Length; i += 8) {
        std::uint64_t word = LoadWord(Bits + i);
        const std::uint64_t base = (Start + i) * 30;
        while (word != 0) {
            const auto bit = static_cast<std::uint32_t>(__builtin_ctzll(word));
            Out.push_back(base + (bit / 8) * 30 + Residue[bit % 8]);
            word &= word - 1;
        }
    }
}

std::vector<std::uint32_t> SievingPrimes(std::uint64_t Limit) {
    std::vector<std::uint32_t> primes;
    if (Limit < FirstSievingPrime) return primes;
    if (Limit < (1u << 20)) {
        // Small enough for a plain sieve of the odd numbers.
        const auto n = static_cast<std::uint32_t>(Limit);
        std::vector<bool> composite(n / 2 + 1, false);
        for (std::uint32_t i = 3; i * i <= n; i += 2)
            if (!composite[i / 2])
                for (std::uint32_t m = i * i; m <= n; m += 2 * i)
                    composite[m / 2] = true;
        for (std::uint32_t i = FirstSievingPrime; i <= n; i += 2)
            if (!composite[i / 2]) primes.push_back(i);
        return primes;
    }
    // Otherwise by the segmented sieve itself, whose own sieving primes are
    // below 2^16.
    TSieveRun run(FirstSievingPrime, Limit + 1);
    std::vector<std::uint64_t> batch;
    while (!run.Done()) {
        std::uint32_t length = 0;
        const std::uint64_t start = run.SieveNext(length);
        batch.clear();
        AppendPrimes(run.Bits(), length, start, batch);
        for (const std::uint64_t p : batch)
            primes.push_back(static_cast<std::uint32_t>(p));
    }
    return primes;
}

// Ranges much shorter than the square root of their end cost less by a
// primality test of each candidate than by first finding every prime up to
// that root.
bool ByTesting(std::uint64_t Low, std::uint64_t High) {
    return High > Low && (High - Low) < IntegerSqrt(High - 1) / 64;
}

// Numbers tested at a time in that mode.
constexpr std::uint64_t TestedPerBatch = 30 * 4096;

} // namespace

struct TPrimeSieve::TState {
    std::uint64_t Low;
    std::uint64_t High;
    bool SmallDone = false;     // 2, 3 and 5 handled
    bool Testing = false;       // by primality tests instead of the sieve
    std::uint64_t Next = 0;     // Testing: the first number not yet tested
    std::vector<TSieveRun> Run; // the sieve, when sieving (zero or one)

    TState(std::uint64_t From, std::uint64_t To) : Low(From), High(To) {
        // 2, 3 and 5 are not on the wheel; the sieve starts past them.
        const std::uint64_t start = std::max<std::uint64_t>(Low, 7);
        Next = start;
        if (High <= start) return;
        Testing = ByTesting(start, High);
        if (!Testing) Run.emplace_back(start, High);
    }

    void AddSmall(std::vector<std::uint64_t>& Out) {
        SmallDone = true;
        for (const std::uint64_t p : {2u, 3u, 5u})
            if (p >= Low && p < High) Out.push_back(p);
    }

    bool Done() const { return Testing ? Next >= High : Run.empty() || Run[0].Done(); }

    void TestBatch(std::vector<std::uint64_t>* Out, std::uint64_t& Count) {
        const std::uint64_t end = High - Next > TestedPerBatch ? Next + TestedPerBatch : High;
        for (std::uint64_t n = Next; n < end; ++n) {
            if (BitOf[n % 30] == 0xFF || !IsPrime(n)) continue;
            ++Count;
            if (Out) Out->push_back(n);
        }
        Next = end;
    }
};

TPrimeSieve::TPrimeSieve(std::uint64_t Low, std::uint64_t High)
    : State(std::make_unique<TState>(Low, High)) {}
TPrimeSieve::~TPrimeSieve() = default;
TPrimeSieve::TPrimeSieve(TPrimeSieve&&) noexcept = default;
TPrimeSieve& TPrimeSieve::operator=(TPrimeSieve&&) noexcept = default;

bool TPrimeSieve::NextBatch(std::vector<std::uint64_t>& Out) {
    Out.clear();
    TState& s = *State;
    if (!s.SmallDone) s.AddSmall(Out);
    while (Out.empty() && !s.Done()) {
        if (s.Testing) {
            std::uint64_t count = 0;
            s.TestBatch(&Out, count);
        } else {
            std::uint32_t length = 0;
            const std::uint64_t start = s.Run[0].SieveNext(length);
            AppendPrimes(s.Run[0].Bits(), length, start, Out);
        }
    }
    return !Out.empty();
}

std::uint64_t TPrimeSieve::CountRest() {
    TState& s = *State;
    std::vector<std::uint64_t> small;
    if (!s.SmallDone) s.AddSmall(small);
    std::uint64_t count = small.size();
    while (!s.Done()) {
        if (s.Testing) {
            s.TestBatch(nullptr, count);
        } else {
            std::uint32_t length = 0;
            s.Run[0].SieveNext(length);
            count += CountBits(s.Run[0].Bits(), length);
        }
    }
    return count;
}

std::uint64_t CountPrimes(std::uint64_t Low, std::uint64_t High) {
    return TPrimeSieve(Low, High).CountRest();
}

} // namespace quenvara
