// Tests of the puzzles' road through the engines, without the window.
#include "PrimeSets.hpp"
#include "ProgramEngines.hpp"
#include "ReferencePrimeSets.hpp"
#include <quenvara/IntPartition.hpp>
#include <quenvara/Primes.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace quenvara;

// The 30 partitions of 9 in the order the partition engine reports them,
// written out by hand.
const std::vector<std::string> PartitionsOfNine{
    "9",         "1,8",         "2,7",           "1,1,7",           "3,6",
    "1,2,6",     "1,1,1,6",     "4,5",           "1,3,5",           "2,2,5",
    "1,1,2,5",   "1,1,1,1,5",   "1,4,4",         "2,3,4",           "1,1,3,4",
    "1,2,2,4",   "1,1,1,2,4",   "1,1,1,1,1,4",   "3,3,3",           "1,2,3,3",
    "1,1,1,3,3", "2,2,2,3",     "1,1,2,2,3",     "1,1,1,1,2,3",     "1,1,1,1,1,1,3",
    "1,2,2,2,2", "1,1,1,2,2,2", "1,1,1,1,1,2,2", "1,1,1,1,1,1,1,2", "1,1,1,1,1,1,1,1,1"};

// Shares one set of engines and one reference answer between its tests, built once for the suite.
// The engines keep state from test to test, so a test that depends on what they hold must
// configure them itself.
class PrimeSetsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        StartEngines();
        // Made only after StartEngines() has run; the reference answer is worked out here once, so
        // that later tests just read it.
        engines = new TPuzzleEngines(ProgramEngines());
        answer = new reference::Answer(reference::Solve());
    }
    static void TearDownTestSuite() {
        // The reverse of the set-up order: the object built from the running engines goes before
        // StopEngines() ends them.
        delete answer;
        delete engines;
        StopEngines();
    }

    // The partitions of 9 as Question 2 records them.
    static TPartitionTable FilledTable() { return RecordPartitionsOfNine(*quenvara::Partitioner); }

    // Digits are stored from index 1, and slot 0 stays zero: "523476189" gives digits[1] = 5 and
    // digits[9] = 9. The length is not checked, so the text must fit the slots after 0.
    static TDigits Digits(const std::string& text) {
        TDigits digits{};
        for (std::size_t i = 0; i < text.size(); ++i)
            digits[i + 1] = text[i] - '0';
        return digits;
    }

    // Static because the suite's set-up and tear-down are static; both pointers stay null until
    // the set-up has run.
    static reference::Answer* answer;
    static TPuzzleEngines* engines;
};

reference::Answer* PrimeSetsTest::answer = nullptr;
TPuzzleEngines* PrimeSetsTest::engines = nullptr;

// The digits 1 to 9 add up to 45, so every one of their orderings is a multiple of 3 and the count
// must be 0.
TEST_F(PrimeSetsTest, NoOrderingOfTheNineDigitsIsPrime) {
    EXPECT_EQ(CountNineDigitPrimes(*engines), 0);
}

// Uses a partition engine of its own, so it needs neither the fixture nor started engines.
TEST(SummaryLineTest, ThePartitionALineNamesIsReadBackFromEverySummaryLine) {
    TIntPartition partitions;
    const TPartitionTable table = RecordPartitionsOfNine(partitions);
    ASSERT_EQ(table.size(), PartitionsOfNine.size() + 1);
    for (std::size_t j = 1; j < table.size(); ++j) {
        TPartitionEntry entry = table[j];
        // Slot 0 holds the count that the line prints. A different number in each entry shows that
        // the name is taken from the brackets alone: entry 2 prints "[1,8] has 2000 prime sets"
        // and must give "1,8".
        entry[0] = static_cast<std::int32_t>(j * 1000);
        EXPECT_EQ(PartitionNamedBy(SummaryLine(entry)), PartitionsOfNine[j - 1]);
    }
}

TEST(SummaryLineTest, ALineWithoutABracketNamesNoneAndAnUnclosedOneNamesNothing) {
    const struct {
        const char* Line;
        // No opening bracket gives nullopt, while an unclosed or empty pair gives an empty string.
        // The name runs from the first '[' to the next ']' after it, so a ']' further left is
        // passed over and a second '[' becomes part of the name.
        std::optional<std::string> Named;
    } cases[] = {
        {"", std::nullopt},
        {"has 4 prime sets", std::nullopt},
        {"1,8] typed", std::nullopt},
        {"[1,8", ""},
        {"[]", ""},
        {"text [2,7] more [3,6]", "2,7"},
        {"[[1,8]]", "[1,8"},
        {"a ] before [9] has 0", "9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PartitionNamedBy(c.Line), c.Named) << '"' << c.Line << '"';
}

TEST_F(PrimeSetsTest, TableHoldsThePartitionsOfNineAscending) {
    const TPartitionTable table = FilledTable();
    ASSERT_EQ(table.size(), 31u);
    // Slot 0 of the table is an empty placeholder, so entry j matches PartitionsOfNine[j - 1].
    EXPECT_TRUE(table[0].empty());
    for (std::size_t j = 1; j < table.size(); ++j) {
        EXPECT_EQ(JoinParts(table[j]), PartitionsOfNine[j - 1]) << "entry " << j;
        // Recording leaves the count at 0; CountPrimeSets fills it in later.
        EXPECT_EQ(table[j][0], 0);
    }
}

TEST_F(PrimeSetsTest, RecordingGrowsAShortTableByAHundred) {
    TPartitionTable table;
    // Nine splits into two parts in four ways: 1,8, 2,7, 3,6 and 4,5. The first one makes the
    // empty table grow, and the other three fit in the spare slots, so the size changes only once.
    quenvara::Partitioner->Generate(9, 2, [&] {
        RecordPartitionInto(table, *quenvara::Partitioner);
        return true;
    });
    EXPECT_EQ(table.size(), 1u + PartitionTableGrowth);
    EXPECT_EQ(JoinParts(table[1]), "1,8");
    EXPECT_EQ(JoinParts(table[4]), "4,5");
}

TEST_F(PrimeSetsTest, SplitFindsThePuzzleExampleAndStopsAtTheFirstComposite) {
    // Slot 0 is the count, not a size; the sizes 1, 2, 2, 2, 2 after it use up all nine digits.
    const TPartitionEntry example{0, 1, 2, 2, 2, 2};
    std::string key;
    ASSERT_TRUE(SplitIntoPrimes(Digits("523476189"), example, *quenvara::PrimeTable, key));
    EXPECT_EQ(key, "5,23,47,61,89");
    // Cut by the same sizes this gives 1, 23, 45, 67, 89, and the leading 1 is already not prime.
    EXPECT_FALSE(SplitIntoPrimes(Digits("123456789"), example, *quenvara::PrimeTable, key));
    // Sizes that would run past the ninth digit, or are not sizes at all.
    for (const TPartitionEntry& bad :
         {TPartitionEntry{0, 5, 5}, TPartitionEntry{0, -1, 9}, TPartitionEntry{0, 0, 9},
          TPartitionEntry{0}, TPartitionEntry{}})
        EXPECT_FALSE(SplitIntoPrimes(Digits("523476189"), bad, *quenvara::PrimeTable, key));
}

TEST_F(PrimeSetsTest, CountsAgreeWithASearchOverSubsetsOfTheDigits) {
    // Not const, because CountPrimeSets writes each partition's count into slot 0 of its entry.
    TPartitionTable table = FilledTable();
    TSetKeys keys;
    const TPrimeSetTally tally =
        CountPrimeSets(*quenvara::Selector, *quenvara::PrimeTable, table, keys);

    EXPECT_EQ(tally.Unique, answer->Unique);
    EXPECT_EQ(tally.Duplicates, answer->Duplicates);
    // A set met again counts as a duplicate and adds no key, so the number of keys equals Unique.
    EXPECT_EQ(static_cast<std::int64_t>(keys.size()), answer->Unique);
    for (std::size_t j = 1; j < table.size(); ++j) {
        const reference::Shape shape(table[j].begin() + 1, table[j].end());
        // The reference has no entry for a shape without prime sets, so a missing shape means 0.
        const auto found = answer->SetsPerShape.find(shape);
        EXPECT_EQ(table[j][0], found == answer->SetsPerShape.end() ? 0 : found->second)
            << JoinParts(table[j]);
    }
    EXPECT_EQ(table[1][0], 0);  // nine digits: always a multiple of 3
    EXPECT_EQ(table[30][0], 0); // 1, 4, 6, 8, 9 are not prime
    EXPECT_EQ(keys.count("5,23,47,61,89"), 1u);
}

// The whole of Question 2 in one call: the table, the keys, the tally and the
// summary, each against the independent search and the partitions written out;
// a second run too, so that nothing of the first is left to spoil it.
TEST_F(PrimeSetsTest, FindPrimeSetsAnswersAsTheSearchOverSubsetsDoes) {
    // A failed ASSERT leaves only this lambda, so the second run is still made and checked after a
    // bad first one.
    const auto answersAsTheSearch = [](const TPrimeSetRun& run, const char* which) {
        SCOPED_TRACE(which);
        ASSERT_EQ(run.Table.size(), PartitionsOfNine.size() + 1);
        ASSERT_EQ(run.Summary.size(), 30u);
        std::int64_t total = 0;
        for (std::size_t j = 1; j < run.Table.size(); ++j) {
            const TPartitionEntry& entry = run.Table[j];
            EXPECT_EQ(JoinParts(entry), PartitionsOfNine[j - 1]) << "entry " << j;
            const reference::Shape shape(entry.begin() + 1, entry.end());
            const auto found = answer->SetsPerShape.find(shape);
            const std::int64_t expected = found == answer->SetsPerShape.end() ? 0 : found->second;
            EXPECT_EQ(entry[0], expected) << JoinParts(entry);
            EXPECT_EQ(run.Summary[j - 1], "[" + PartitionsOfNine[j - 1] + "] has " +
                                              std::to_string(expected) + " prime sets");
            total += expected;
        }
        EXPECT_EQ(run.Summary.front(), "[9] has 0 prime sets");
        EXPECT_EQ(run.Summary.back(), "[1,1,1,1,1,1,1,1,1] has 0 prime sets");
        EXPECT_EQ(run.Tally.Unique, answer->Unique);
        EXPECT_EQ(run.Tally.Total, total);
        EXPECT_EQ(run.Tally.Duplicates, answer->Duplicates);
        // Elapsed time differs between runs, so only its sign can be checked.
        EXPECT_GE(run.Tally.Seconds, 0.0);
        EXPECT_EQ(static_cast<std::int64_t>(run.Keys.size()), answer->Unique);
        EXPECT_EQ(run.Keys.count("5,23,47,61,89"), 1u);
    };
    const TPrimeSetRun run = FindPrimeSets(*engines);
    answersAsTheSearch(run, "first run");
    const TPrimeSetRun again = FindPrimeSets(*engines);
    answersAsTheSearch(again, "second run");
    EXPECT_EQ(again.Keys, run.Keys);
}

TEST_F(PrimeSetsTest, ListingMatchesFirstMetOrderUpToTheLimit) {
    const TPartitionTable table = FilledTable();
    // These entries are 9, which has no sets and must list nothing, then 1,2,2,2,2 and 2,3,4.
    for (std::size_t j : {std::size_t{1}, std::size_t{26}, std::size_t{14}}) {
        const std::vector<std::string> lines = ListPrimeSetKeys(*engines, table[j]);
        const reference::Shape shape(table[j].begin() + 1, table[j].end());
        EXPECT_EQ(lines, reference::FirstSets(shape, MaxListedSets)) << JoinParts(table[j]);
    }
}

TEST_F(PrimeSetsTest, ListingKeepsLinesAlreadyThereAndSkipsTheirKeys) {
    const TPartitionEntry example{0, 1, 2, 2, 2, 2};
    const reference::Shape shape{1, 2, 2, 2, 2};
    const std::vector<std::string> first = reference::FirstSets(shape, 3);
    // The line passed in counts towards the limit of 3, so only two are added. It keeps its place
    // in front, and its key is skipped when the walk meets it.
    const std::vector<std::string> lines = ListPrimeSetKeys(*engines, example, 3, {first[1]});
    EXPECT_EQ(lines, (std::vector<std::string>{first[1], first[0], first[2]}));
}

// A limit of zero or below, or lines already at the limit, add nothing and
// leave the selector as it was (no ordering is walked).
TEST_F(PrimeSetsTest, ListingAtOrPastItsLimitAddsNothing) {
    const TPartitionEntry example{0, 1, 2, 2, 2, 2};
    struct Case {
        const char* Name;
        std::vector<std::string> Lines;
        std::int32_t Max;
    };
    // The given lines are not real keys and must come back unchanged, even where there are already
    // more of them than the limit.
    const Case cases[] = {
        {"limit zero", {}, 0},
        {"negative limit", {"kept"}, -5},
        {"most negative limit", {}, std::numeric_limits<std::int32_t>::min()},
        {"already at the limit", {"a", "b"}, 2},
        {"beyond the limit", {"a", "b", "c"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set again for each case as a marker: 2 out of 4 gives a Total of 6, whereas configuring
        // the selector for the orderings of nine digits would leave 362880.
        Selector->Configure(2, 4, skLexCombinations);
        EXPECT_EQ(ListPrimeSetKeys(*engines, example, c.Max, c.Lines), c.Lines);
        EXPECT_EQ(Selector->Total, 6);
    }
}

} // namespace
