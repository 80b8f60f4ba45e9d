// The puzzles' road through the engines: Question 1's count, Question 2's
// prime-set search and summary, and the listing of one partition's sets.
#include "PrimeSets.hpp"

#include <quenvara/IntPartition.hpp>
#include <quenvara/Primes.hpp>

#include <algorithm>
#include <chrono>
#include <utility>

namespace quenvara {

namespace {

// Writes the decimal digits of Value (at least 0) at Out and returns the end;
// at most ten characters.
char* AppendDecimal(char* Out, std::int32_t Value) {
    std::array<char, 10> reversed;
    std::size_t count = 0;
    auto v = static_cast<std::uint32_t>(Value);
    do {
        reversed[count++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (count > 0)
        *Out++ = reversed[--count];
    return Out;
}

} // namespace

std::string JoinParts(const TPartitionEntry& Entry) {
    std::string text;
    for (std::size_t j = 1; j < Entry.size(); ++j) {
        if (j > 1) text += ',';
        text += std::to_string(Entry[j]);
    }
    return text;
}

std::string SummaryLine(const TPartitionEntry& Entry) {
    return '[' + JoinParts(Entry) + "] has " + std::to_string(Entry.empty() ? 0 : Entry[0]) +
           " prime sets";
}

std::optional<std::string> PartitionNamedBy(std::string_view Line) {
    const std::size_t open = Line.find('[');
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t close = Line.find(']', open + 1);
    if (close == std::string_view::npos) return std::string();
    return std::string(Line.substr(open + 1, close - open - 1));
}

bool EndsLikeAPrime(const TDigits& Digits) {
    const std::int64_t last = Digits[9];
    return last == 1 || last == 3 || last == 7 || last == 9;
}

namespace {

// The numbers of a cut, in the order of its groups.
struct TCut {
    std::array<std::int32_t, 9> Numbers;
    std::size_t Count = 0;
};

// The test half of SplitIntoPrimes, inline in Question 2's loop: cuts and
// tests, and leaves the numbers of an all-prime cut in Cut.
[[gnu::always_inline]] inline bool CutIntoPrimes(const TDigits& Digits,
                                                 const TPartitionEntry& Entry,
                                                 const TPrimes& Primes, TCut& Cut) {
    std::size_t found = 0;
    std::size_t pos = 1;
    const std::int32_t* const sizes = Entry.data();
    const std::size_t count = Entry.size();
    for (std::size_t j = 1; j < count; ++j) {
        // Sizes come from the partition table; anything that would read past
        // the ninth digit is refused rather than trusted.
        if (sizes[j] < 1 || static_cast<std::size_t>(sizes[j]) > 10 - pos) return false;
        const std::size_t end = pos + static_cast<std::size_t>(sizes[j]);
        std::int32_t value = 0;
        for (; pos < end; ++pos)
            value = value * 10 + static_cast<std::int32_t>(Digits[pos]);
        if (!Primes.IsPrime(value)) return false;
        Cut.Numbers[found++] = value;
    }
    Cut.Count = found;
    return found > 0;
}

// The key of a cut's numbers: ascending, joined by commas. It is written into
// a buffer on the stack and copied into Key in one go, so a caller that
// reuses Key allocates nothing once it has grown to the longest key (nine
// digits and eight commas).
void WriteKey(TCut& Cut, std::string& Key) {
    auto& numbers = Cut.Numbers;
    const std::size_t found = Cut.Count;
    // Ascending, by exchange: nine numbers at most.
    for (std::size_t a = 0; a + 1 < found; ++a)
        for (std::size_t b = a + 1; b < found; ++b)
            if (numbers[b] < numbers[a]) std::swap(numbers[a], numbers[b]);
    std::array<char, 9 * 11> text;
    char* end = text.data();
    for (std::size_t i = 0; i < found; ++i) {
        if (i > 0) *end++ = ',';
        end = AppendDecimal(end, numbers[i]);
    }
    Key.assign(text.data(), static_cast<std::size_t>(end - text.data()));
}

} // namespace

bool SplitIntoPrimes(const TDigits& Digits, const TPartitionEntry& Entry, const TPrimes& Primes,
                     std::string& Key) {
    TCut cut;
    if (!CutIntoPrimes(Digits, Entry, Primes, cut)) return false;
    WriteKey(cut, Key);
    return true;
}

std::int32_t CountNineDigitPrimes(const TPuzzleEngines& Engines) {
    TComboSet& Selection = Engines.Selection;
    const TPrimes& Primes = Engines.Primes;
    std::int32_t count = 0;
    Selection.Configure(9, 9, skLexPermutations);
    while (Selection.Advance()) {
        if (!EndsLikeAPrime(Selection.Chosen)) continue;
        std::int64_t value = Selection.Chosen[1];
        for (std::size_t i = 2; i <= 9; ++i)
            value = value * 10 + Selection.Chosen[i];
        if (Primes.IsPrime(value)) ++count;
    }
    return count;
}

void RecordPartitionInto(TPartitionTable& Table, const TIntPartition& Partitions) {
    const auto c = static_cast<std::size_t>(Partitions.PartitionCount);
    const auto k = static_cast<std::size_t>(Partitions.PartCount);
    if (Table.size() <= c) Table.resize(c + PartitionTableGrowth);
    TPartitionEntry& entry = Table[c];
    entry.assign(k + 1, 0);
    for (std::size_t j = 1; j <= k; ++j)
        entry[j] = Partitions.Parts[k - j];
}

TPrimeSetTally CountPrimeSets(TComboSet& Selection, const TPrimes& Primes, TPartitionTable& Table,
                              TSetKeys& Keys) {
    TPrimeSetTally tally;
    TCut cut;
    std::string key;
    Selection.Configure(9, 9, skLexPermutations);
    while (Selection.Advance()) {
        if (!EndsLikeAPrime(Selection.Chosen)) continue;
        for (std::size_t j = 1; j < Table.size(); ++j) {
            if (!CutIntoPrimes(Selection.Chosen, Table[j], Primes, cut)) continue;
            WriteKey(cut, key);
            if (Keys.insert(key).second) {
                ++tally.Unique;
                ++Table[j][0];
            } else {
                ++tally.Duplicates;
            }
        }
    }
    return tally;
}

TPartitionTable RecordPartitionsOfNine(TIntPartition& Partitions) {
    TPartitionTable table(static_cast<std::size_t>(Partitions.CountPartitions(9, 0)) + 1);
    Partitions.Generate(9, 0, [&table, &Partitions] {
        RecordPartitionInto(table, Partitions);
        return true;
    });
    return table;
}

TPrimeSetRun FindPrimeSets(const TPuzzleEngines& Engines) {
    TPrimeSetRun run;
    run.Table = RecordPartitionsOfNine(Engines.Partitions);

    // A monotonic clock, so that a change of the wall clock during the run
    // cannot show a negative or wrong time.
    const auto start = std::chrono::steady_clock::now();
    run.Tally = CountPrimeSets(Engines.Selection, Engines.Primes, run.Table, run.Keys);
    for (std::size_t j = 1; j < run.Table.size(); ++j) {
        run.Summary.push_back(SummaryLine(run.Table[j]));
        run.Tally.Total += run.Table[j][0];
    }
    run.Tally.Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

std::vector<std::string> ListPrimeSetKeys(const TPuzzleEngines& Engines,
                                          const TPartitionEntry& Entry, std::int32_t MaxSets,
                                          std::vector<std::string> Listed) {
    const auto limit = static_cast<std::size_t>(std::max<std::int32_t>(MaxSets, 0));
    if (Listed.size() >= limit) return Listed;
    TComboSet& selection = Engines.Selection;
    std::string key;
    selection.Configure(9, 9, skLexPermutations);
    while (selection.Advance()) {
        if (!EndsLikeAPrime(selection.Chosen)) continue;
        if (!SplitIntoPrimes(selection.Chosen, Entry, Engines.Primes, key)) continue;
        // A listing never exceeds 100 lines, so a linear search is enough.
        if (std::find(Listed.begin(), Listed.end(), key) == Listed.end()) Listed.push_back(key);
        if (Listed.size() >= limit) break;
    }
    return Listed;
}

std::size_t FindPartition(const TPartitionTable& Table, const std::string& Text) {
    for (std::size_t j = 1; j < Table.size(); ++j)
        if (JoinParts(Table[j]) == Text) return j;
    return 0;
}

} // namespace quenvara
