// TCommandLine: what quenvara's command line asks for, read before the display
// is opened, so that --help and --version answer without one.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

struct TCommandLine {
    enum TAction : std::uint8_t {
        clRun = 0, // open the window (Qt's own options, if any, go to Qt)
        clHelp,    // -h, --help: the usage text, exit status 0
        clVersion, // -v, --version: the version, exit status 0
        clRefuse,  // an argument neither this program nor Qt takes: exit status 2
    };
    TAction Action = clRun;
    std::string Refused;       // the argument refused
    bool MissingValue = false; // a Qt option that takes a value came last, without one
    std::string Platform;      // the value of Qt's -platform (the last one), empty without
    std::string Display;       // the value of Qt's -display (the last one), empty without
};

// The system whose conventions the command line follows: on Windows "/?" asks
// for the usage text too, an argument naming a file or folder (a file dropped
// on the program's icon) is ignored, as the program reads no files, and the
// usage text names only what applies there.
enum class TCommandLineSystem : std::uint8_t { Unix, Windows };
#ifdef _WIN32
inline constexpr TCommandLineSystem ThisSystem = TCommandLineSystem::Windows;
#else
inline constexpr TCommandLineSystem ThisSystem = TCommandLineSystem::Unix;
#endif
// Whether an argument names an existing file or folder.
using TNamesFile = bool (*)(const std::string& Argument);

// Reads Argv[1..Argc-1]. The program's own options are -h/--help and
// -v/--version; Qt's documented options (-platform NAME, -style NAME or
// -style=NAME, -display DISPLAY, -reverse, ...; also with two dashes, as Qt
// reads them) are left to Qt, their values skipped but for -platform's and
// -display's, kept in Platform and Display as Qt takes them. The first option asking
// for help or the version decides, unless an argument before it was refused.
// On Windows, an argument that is not an option and for which NamesFile
// answers true is skipped.
TCommandLine ReadCommandLine(int Argc, const char* const* Argv,
                             TCommandLineSystem System = ThisSystem,
                             TNamesFile NamesFile = nullptr);

// Answers a command line that does not open the window: the usage text or the
// version on Out, or one sentence naming the refused argument on Err, its
// control characters escaped (EscapedForTerminal). Returns
// the exit status: 0, or 2 for a refusal. For clRun it writes nothing and
// returns 0.
int AnswerCommandLine(const TCommandLine& Line, std::ostream& Out, std::ostream& Err,
                      TCommandLineSystem System = ThisSystem);

// Text as a message shows it on a terminal: control characters (C0, DEL and
// C1) and bytes that are not UTF-8 written as escapes, \n, \r and \t or \xNN
// (an escape sequence "\x1b[31m" instead of red text); the rest as it is.
std::string EscapedForTerminal(std::string_view Text);

// "quenvara 1.0.0": the program and its version.
std::string VersionText();
// The short usage text of --help, ending with a line break.
std::string UsageText(TCommandLineSystem System = ThisSystem);
