// Where the command line's answers reach a user of Windows. quenvara.exe is a
// GUI program: Windows opens no console for it, and cmd or PowerShell do not
// give it theirs, so what it writes to its standard output goes nowhere.
#pragma once

#include "CommandLine.hpp"

#include <string>
#include <vector>

// The program's arguments in UTF-8, from the command line as Windows keeps it
// (main's argv holds them in the ANSI code page, which loses letters).
std::vector<std::string> WindowsArguments();

// Whether Argument (UTF-8) names an existing file or folder.
bool NamesExistingFile(const std::string& Argument);

// Answers Line (--help, --version, a refused argument) where the user sees
// it: on the standard output, or error, when it leads somewhere (a file, a
// pipe, a console); else on the console of the program that started this one
// (cmd, PowerShell); else, started from Explorer or a shortcut, in a message
// box. Returns the exit status, as AnswerCommandLine does.
int AnswerWhereSeen(const TCommandLine& Line);
