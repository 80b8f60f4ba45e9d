// The window's fixed texts of Texts.hpp.
#include "Texts.hpp"

#include <cstddef>

namespace {

// Fixed wording kept as constant data. The two line tables become a new QStringList at each call,
// one entry per array element, so line breaks are changed by editing the arrays. The messages are
// format strings instead, whose placeholders must agree in order and type with the arguments their
// users pass.
const char* const PuzzleLines[] = {
    "Quenvara:",
    "",
    "Here's another program answering fairly ",
    "meaningless questions but providing a good ",
    "programming exercise.  ",
    "",
    "Question  1:",
    " How many ways can digits 1 through 9 be ",
    "rearranged to form 9 digit prime numbers?",
    "",
    "Question  2:",
    "Using the digits 1 through 9, how many ",
    "ways can they be arranged into sets of ",
    "numbers containing only primes? (Each ",
    "concatenation of N digits is treated as an ",
    "N-digit  number.)  For example, one of the  ",
    "qualifying sets for partition [1,2,2,2,2] is the ",
    "prime set {5, 23, 47, 61, 89}",
};

// The 100 in this text is typed by hand, so a change to the cap on listed sets has to be repeated
// here.
const char* const InstructionLines[] = {
    "The \"Answer Question  2\" ",
    "button will show here a ",
    "summary of prime sets for ",
    "each possible partitioning ",
    "for each arrangement  of  ",
    "the digits 1 through 9.",
    "",
    "Click on any summary line ",
    "to see the prime sets for ",
    "that partitioning.  ",
    "",
    "For each partition clicked, ",
    "a maximum of 100 sets will ",
    "be displayed in the area at ",
    "right.",
};

// Count is deduced from the array argument, so lines can be added or removed without updating a
// length.
template <std::size_t Count> QStringList ToLines(const char* const (&lines)[Count]) {
    QStringList list;
    for (const char* line : lines)
        list << QString::fromUtf8(line);
    return list;
}

} // namespace

QStringList PuzzleStatement() {
    return ToLines(PuzzleLines);
}

QStringList Instructions() {
    return ToLines(InstructionLines);
}

// Since 45 is 3 times 15, each arrangement is divisible by 3 and the number filled in is 0.
const char* const Question1Message =
    "There are %d primes containing exactly one occurrence of the digits 1 through 9.\r"
    "No matter how they are arranged, the sum of digits 1 though 9 is 45, a multiple of 3.\r"
    "Any number whose digits sum to a multiple of 3 is divisible by 3. i.e. is not prime";
// Arguments go in the order distinct sets, seconds, duplicates.
const char* const Question2Message =
    "%.0n unique prime sets found in %.1f seconds\r%d duplicate prime sets found";
const char* const CountMismatchMessage = "Program error! Detail count(%.0n) <> Total count (%.0n)";
const char* const NoPartitionMessage = "No partition found on clicked line";
const char* const PartitionNotFoundMessage = "Program error: Partition %s not found";
