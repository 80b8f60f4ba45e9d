// The window's fixed texts: the puzzle statement and the instructions as
// they were broken into lines for their areas, and the messages of the
// questions and the listing, as format strings (FormatText).
#pragma once

#include <QStringList>

// The lines of Memo1, trailing spaces included.
QStringList PuzzleStatement();
// The lines of Memo2 until Question 2 replaces them.
QStringList Instructions();

// Question 1's answer: %d the number of nine-digit primes found.
extern const char* const Question1Message;
// Question 2's answer: %.0n distinct sets, %.1f seconds, %d duplicates.
extern const char* const Question2Message;
// Question 2's answer should the entries' counts not add up to the number of
// distinct sets: %.0n each. The search counts each set once, in one entry,
// so the program never shows it; it stays as the check the answer was
// designed with.
extern const char* const CountMismatchMessage;
// A summary line clicked that holds no "[".
extern const char* const NoPartitionMessage;
// A summary line clicked whose bracketed text (%s) names no partition of 9.
extern const char* const PartitionNotFoundMessage;
