// The puzzles' road through the engines, without the window: the count of
// nine-digit primes of Question 1, the partition table and prime-set search
// of Question 2 with its summary, and the listing of one partition's sets.
#pragma once

#include <quenvara/ComboSet.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quenvara {

class TIntPartition;
class TPrimes;

// An entry of the partition table: slot 0 the number of prime sets found for
// it, slots 1..k its part sizes in ascending order. [0, 1, 2, 2, 2, 2] is the
// partition 1 + 2 + 2 + 2 + 2 before any set was counted.
using TPartitionEntry = std::vector<std::int32_t>;
// Entry 0 is never used; entries 1..30 are the partitions of 9 in the order
// the partition engine reports them.
using TPartitionTable = std::vector<TPartitionEntry>;
// The keys of the prime sets met in one run, sorted, with logarithmic lookup.
using TSetKeys = std::set<std::string>;

// The digits being cut: slots 1..9 of the selection engine's Chosen.
using TDigits = std::array<std::int64_t, SelectionSlots>;

// How many entries RecordPartitionInto adds when the table is too short.
inline constexpr std::size_t PartitionTableGrowth = 100;
// The most sets a listing shows.
inline constexpr std::int32_t MaxListedSets = 100;

// The engines the puzzles run on. The selector is reconfigured by every call
// that takes it; the others are only read (the partition engine's counters
// excepted).
struct TPuzzleEngines {
    TIntPartition& Partitions;
    TComboSet& Selection;
    const TPrimes& Primes;
};

// Slots 1..k of an entry joined by commas, no spaces: "1,2,2,2,2".
std::string JoinParts(const TPartitionEntry& Entry);

// The summary line of an entry: "[1,2,2,2,2] has 1 prime sets" for the
// partition 1,2,2,2,2 with a count of 1 in slot 0.
std::string SummaryLine(const TPartitionEntry& Entry);

// The partition a summary line names, the reading of SummaryLine: the text
// between its first "[" and the next "]" ("1,2,2,2,2" for the line above),
// empty where no "]" follows, and none where the line holds no "[". The
// summary area is editable, so Line may be anything typed; FindPartition
// finds the entry of the text.
std::optional<std::string> PartitionNamedBy(std::string_view Line);

// True when the ordering's last digit (Digits[9]) is 1, 3, 7 or 9; a number
// ending otherwise is even or a multiple of 5, so no cut of it can be all prime
// (except a last group 2 or 5, which is always at the front of an ascending cut
// of more than one group, and 9 alone is not prime).
bool EndsLikeAPrime(const TDigits& Digits);

// Cuts Digits[1..9] into groups of the entry's sizes, slot 1 first, reading
// each group as one number, and tests them left to right, stopping at the
// first that is not prime. When all are prime, Key receives their set key: the
// numbers ascending, joined by commas ("5,23,47,61,89"), and the answer is
// true. Key is left unspecified otherwise.
bool SplitIntoPrimes(const TDigits& Digits, const TPartitionEntry& Entry, const TPrimes& Primes,
                     std::string& Key);

// Question 1: how many orderings of the digits 1..9 read as a prime. Runs the
// selector through all 9! orderings; the partition engine is not used.
std::int32_t CountNineDigitPrimes(const TPuzzleEngines& Engines);

// Stores the partition the engine is reporting as entry PartitionCount of the
// table: parts ascending, count 0. Grows the table by PartitionTableGrowth
// entries when it is too short.
void RecordPartitionInto(TPartitionTable& Table, const TIntPartition& Partitions);

// The table of the partitions of 9 as Question 2 starts from: entry 0 empty,
// entries 1..30 recorded by RecordPartitionInto in the engine's order.
TPartitionTable RecordPartitionsOfNine(TIntPartition& Partitions);

// The counts of one prime-set search.
struct TPrimeSetTally {
    std::int32_t Unique = 0;     // distinct sets, added to the keys
    std::int32_t Duplicates = 0; // all-prime cuts whose set was already known
    std::int32_t Total = 0;      // the sum of the entries' counts (FindPrimeSets)
    double Seconds = 0;          // the search's time, from a monotonic clock (FindPrimeSets)
};

// Question 2's search: every ordering of 1..9 that ends like a prime is cut by
// every entry 1..size-1 of the table; each new set key goes into Keys and is
// counted in its entry's slot 0. Counts already in the table are added to.
// Fills Unique and Duplicates of the tally.
TPrimeSetTally CountPrimeSets(TComboSet& Selection, const TPrimes& Primes, TPartitionTable& Table,
                              TSetKeys& Keys);

// What one run of Question 2 finds.
struct TPrimeSetRun {
    // Entries 1..30, the partitions of 9 in the partition engine's order,
    // each with its number of distinct prime sets in slot 0.
    TPartitionTable Table;
    // The keys of every distinct set, sorted: as many as Tally.Unique.
    TSetKeys Keys;
    // Unique and Total agree for a correct search; Seconds covers the search
    // and the summary.
    TPrimeSetTally Tally;
    // One SummaryLine per entry 1..30, in the table's order.
    std::vector<std::string> Summary;
};

// Question 2 in one call: counts the partitions of 9, records them (entries
// ascending, counts 0), runs CountPrimeSets over all 9! orderings with a fresh
// key list, and sums and summarises the counts. About 0.1 s in an optimised
// build.
TPrimeSetRun FindPrimeSets(const TPuzzleEngines& Engines);

// The listing of one entry: Listed followed, in the order the orderings first
// produce them, by the set keys not already in it, up to MaxSets keys in all.
// Walks the orderings only while the list is short of MaxSets, and stops as
// soon as it is full, so a partition with many sets answers quickly. With
// Listed already at MaxSets or more (or MaxSets 0 or below), Listed is
// returned as it is and the selector is left alone.
std::vector<std::string> ListPrimeSetKeys(const TPuzzleEngines& Engines,
                                          const TPartitionEntry& Entry,
                                          std::int32_t MaxSets = MaxListedSets,
                                          std::vector<std::string> Listed = {});

// The entry (1..size-1) whose partition text (JoinParts) is Text, such as
// "1,2,2,2,2"; 0 when no entry has it. A summary line names its partition
// between brackets, so this finds the line's entry wherever the line stands.
std::size_t FindPartition(const TPartitionTable& Table, const std::string& Text);

} // namespace quenvara
