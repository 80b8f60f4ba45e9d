// Tests of the program's command line: its own two options, Qt's options left
// to Qt with their values, and everything else refused in one sentence.
#include "CommandLine.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each case goes through the program's own reading and answering code without starting a process.
// Read builds an argument array as main would receive it and returns the parsed line; Answer feeds
// that line to AnswerCommandLine with two string streams and keeps the status and both texts. The
// first tests compare the parsed fields, the later ones what the user would see. The system is a
// parameter and files are looked up through a function the test supplies, so the Windows rules can
// be tested on Unix too. Nothing is shared between the cases.
TCommandLine Read(std::vector<std::string> arguments,
                  TCommandLineSystem system = TCommandLineSystem::Unix,
                  TNamesFile namesFile = nullptr) {
    arguments.insert(arguments.begin(), "quenvara");
    // The pointers are taken only after the program name is inserted: the insertion can move the
    // strings and would leave earlier pointers dangling. They stay good until Read returns, since
    // arguments is its own copy.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    // No null pointer closes argv, so the count alone marks its end. With no arguments the count
    // is 1, for the program name.
    return ReadCommandLine(static_cast<int>(argv.size()), argv.data(), system, namesFile);
}

struct TAnswer {
    // The tests expect 0 or 2, so a status that was never set cannot pass for an answer.
    int Status = -1;
    std::string Out;
    std::string Err;
};

TAnswer Answer(const std::vector<std::string>& arguments,
               TCommandLineSystem system = TCommandLineSystem::Unix) {
    std::ostringstream out, err;
    TAnswer answer;
    // The system is needed twice: Read uses it to decide what is accepted, AnswerCommandLine to
    // choose the text. No file lookup is passed on, so Read falls back to its null default.
    answer.Status = AnswerCommandLine(Read(arguments, system), out, err, system);
    answer.Out = out.str();
    answer.Err = err.str();
    return answer;
}

TEST(CommandLineTest, ReadsItsOwnOptionsAndLeavesQtsToQt) {
    struct Case {
        const char* Name;
        std::vector<std::string> Arguments;
        TCommandLine::TAction Action;
        std::string Refused;
        // Rows that leave out Platform and Display expect them to be empty. The fields are filled
        // by position, so a row that expects a display must give an empty platform first.
        std::string Platform = {};
        std::string Display = {};
    };
    // The rows fix the order of reading. An option that takes a value takes the next argument
    // whatever it looks like: after -qwindowtitle the first -platform is a title, and only the
    // second one sets xcb. The first argument that is refused settles the line, so --bogus wins
    // over a later --help. When a value is missing, Refused holds the option itself. The joined
    // form is accepted for -style=Fusion but not for -platform=xcb.
    const Case cases[] = {
        {"nothing", {}, TCommandLine::clRun, ""},
        {"--help", {"--help"}, TCommandLine::clHelp, ""},
        {"-h", {"-h"}, TCommandLine::clHelp, ""},
        {"--version", {"--version"}, TCommandLine::clVersion, ""},
        {"-v", {"-v"}, TCommandLine::clVersion, ""},
        {"Qt's platform", {"-platform", "offscreen"}, TCommandLine::clRun, "", "offscreen"},
        {"Qt's platform, two dashes", {"--platform", "xcb"}, TCommandLine::clRun, "", "xcb"},
        {"the last platform, as Qt takes it",
         {"-platform", "wayland", "-style", "Fusion", "-platform", "xcb"},
         TCommandLine::clRun,
         "",
         "xcb"},
        {"a platform option as another option's value",
         {"-qwindowtitle", "-platform", "-platform", "xcb"},
         TCommandLine::clRun,
         "",
         "xcb"},
        {"Qt's style, both forms", {"-style", "Fusion", "-style=Fusion"}, TCommandLine::clRun, ""},
        {"Qt's display and flags",
         {"-display", ":1", "-reverse", "-sync"},
         TCommandLine::clRun,
         "",
         "",
         ":1"},
        {"the last display, two dashes",
         {"-display", ":1", "--display", "host:10.0"},
         TCommandLine::clRun,
         "",
         "",
         "host:10.0"},
        {"a value that looks like an option", {"-qwindowtitle", "--help"}, TCommandLine::clRun, ""},
        {"help after Qt's options", {"-style", "Fusion", "--help"}, TCommandLine::clHelp, ""},
        {"unknown option", {"--bogus"}, TCommandLine::clRefuse, "--bogus"},
        {"unknown short option", {"-x"}, TCommandLine::clRefuse, "-x"},
        {"an argument", {"file.txt"}, TCommandLine::clRefuse, "file.txt"},
        {"refused before help", {"--bogus", "--help"}, TCommandLine::clRefuse, "--bogus"},
        {"a near miss of a joined value",
         {"-platform=xcb"},
         TCommandLine::clRefuse,
         "-platform=xcb"},
        {"a value missing", {"-platform"}, TCommandLine::clRefuse, "-platform"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's name
    // tells which one failed.
    for (const Case& c : cases) {
        const TCommandLine line = Read(c.Arguments);
        EXPECT_EQ(line.Action, c.Action) << c.Name;
        EXPECT_EQ(line.Refused, c.Refused) << c.Name;
        EXPECT_EQ(line.Platform, c.Platform) << c.Name;
        EXPECT_EQ(line.Display, c.Display) << c.Name;
    }
}

TEST(CommandLineTest, HelpAndVersionGoToStandardOutputWithStatusZero) {
    const TAnswer help = Answer({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_TRUE(help.Err.empty()) << help.Err;
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the text begins with the usage line.
    EXPECT_EQ(help.Out.rfind("Usage: quenvara", 0), 0u) << help.Out;
    for (const char* named : {"-h, --help", "-v, --version", "-platform", "xvfb-run -a quenvara"})
        EXPECT_NE(help.Out.find(named), std::string::npos) << named;
    EXPECT_EQ(help.Out.back(), '\n');

    const TAnswer version = Answer({"-v"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_TRUE(version.Err.empty()) << version.Err;
    // The whole output is compared, so an extra word or a missing newline fails.
    EXPECT_EQ(version.Out, std::string("quenvara ") + QUENVARA_EXPECTED_VERSION + "\n");

    // A line that lets the window start gives status 0 as help does, but writes nothing. The
    // status alone therefore does not tell the two apart; the Action does.
    const TAnswer run = Answer({"-style", "Fusion"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_TRUE(run.Out.empty() && run.Err.empty());
}

TEST(CommandLineTest, ARefusalIsOneSentenceOnStandardErrorWithStatusTwo) {
    struct Case {
        std::vector<std::string> Arguments;
        std::string Sentence;
    };
    // The wording depends on the kind of refusal: a leading dash makes it an unknown option, other
    // text an unexpected argument, and a Qt option at the end of the line lacks its value. In the
    // last row the bell comes out as \x07, while tab and newline have the short forms \t and \n.
    const Case cases[] = {
        {{"--bogus"},
         "quenvara: unknown option \"--bogus\"; \"quenvara --help\" lists the options."},
        {{"file.txt"},
         "quenvara: unexpected argument \"file.txt\"; \"quenvara --help\" lists the options."},
        {{"-style"},
         "quenvara: the option \"-style\" needs a value; \"quenvara --help\" lists the options."},
        // Control characters go to the terminal escaped, not as they are.
        {{"\x1b[31mred\a\ttab\nline\x7f"},
         "quenvara: unexpected argument \"\\x1b[31mred\\x07\\ttab\\nline\\x7f\"; \"quenvara "
         "--help\" lists the options."},
    };
    for (const Case& c : cases) {
        const TAnswer answer = Answer(c.Arguments);
        EXPECT_EQ(answer.Status, 2) << c.Sentence;
        EXPECT_TRUE(answer.Out.empty()) << answer.Out;
        // The table leaves out the closing newline, and the exact comparison allows no second
        // line.
        EXPECT_EQ(answer.Err, c.Sentence + "\n");
    }
}

// The files this fixture's Windows knows.
bool NamesTestFile(const std::string& argument) {
    // The comparison is exact and touches no disk, so C:\gone.txt counts as missing on every
    // machine.
    return argument == "C:\\Users\\me\\notes.txt" || argument == "D:\\Folder with spaces";
}

TEST(CommandLineTest, OnWindowsSlashQuestionAsksForHelpAndAFileIsIgnored) {
    struct Case {
        const char* Name;
        std::vector<std::string> Arguments;
        TCommandLineSystem System;
        TCommandLine::TAction Action;
        std::string Refused;
    };
    constexpr TCommandLineSystem onUnix = TCommandLineSystem::Unix;
    constexpr TCommandLineSystem onWindows = TCommandLineSystem::Windows;
    // An ignored file does not end the reading: --help after it still asks for help. The Unix rows
    // get the same lookup, which knows notes.txt, and still expect a refusal, so it is the system
    // that decides and not only whether the file exists.
    const Case cases[] = {
        {"/? on Windows", {"/?"}, onWindows, TCommandLine::clHelp, ""},
        {"/? elsewhere", {"/?"}, onUnix, TCommandLine::clRefuse, "/?"},
        {"a dropped file", {"C:\\Users\\me\\notes.txt"}, onWindows, TCommandLine::clRun, ""},
        {"a dropped folder, then Qt's option",
         {"D:\\Folder with spaces", "-style", "Fusion"},
         onWindows,
         TCommandLine::clRun,
         ""},
        {"a file, then help",
         {"C:\\Users\\me\\notes.txt", "--help"},
         onWindows,
         TCommandLine::clHelp,
         ""},
        {"a file that is not there",
         {"C:\\gone.txt"},
         onWindows,
         TCommandLine::clRefuse,
         "C:\\gone.txt"},
        {"a file elsewhere",
         {"C:\\Users\\me\\notes.txt"},
         onUnix,
         TCommandLine::clRefuse,
         "C:\\Users\\me\\notes.txt"},
        {"an unknown option stays refused",
         {"--bogus"},
         onWindows,
         TCommandLine::clRefuse,
         "--bogus"},
    };
    for (const Case& c : cases) {
        const TCommandLine line = Read(c.Arguments, c.System, NamesTestFile);
        EXPECT_EQ(line.Action, c.Action) << c.Name;
        EXPECT_EQ(line.Refused, c.Refused) << c.Name;
    }
}

// On Windows the usage text names what applies there, and nothing of X11,
// Xvfb or manual pages.
TEST(CommandLineTest, TheUsageTextNamesOnlyWhatAppliesOnItsSystem) {
    const TAnswer windows = Answer({"/?"}, TCommandLineSystem::Windows);
    EXPECT_EQ(windows.Status, 0);
    EXPECT_EQ(windows.Out.rfind("Usage: quenvara", 0), 0u) << windows.Out;
    for (const char* named : {"-h, --help, /?", "-v, --version", "-style Fusion", "dropped"})
        EXPECT_NE(windows.Out.find(named), std::string::npos) << named;
    for (const char* absent : {"-platform", "xcb", "-display", "xvfb-run", "Xvfb", "quenvara(1)"})
        EXPECT_EQ(windows.Out.find(absent), std::string::npos) << absent;
    // UsageText is called directly because on Unix "/?" is refused, and the answer would not hold
    // the usage text.
    EXPECT_EQ(UsageText(TCommandLineSystem::Unix).find("/?"), std::string::npos);
}

// What a terminal would take as a control goes out as an escape: C0 and DEL,
// C1 controls in UTF-8 (U+009B is a terminal's one-byte CSI), and bytes that
// are not UTF-8 (some terminals read 0x9b alone as CSI); every other
// character, in any script, as it is.
TEST(CommandLineTest, ControlCharactersAreShownEscaped) {
    // The length 8 keeps the zero byte, at which a plain literal would be cut to "nul". The CSI
    // literal is split because "\x9b31" would be read as one long hex escape. U+00A0 is the first
    // character after the C1 range, so its bytes c2 a0 pass unchanged, while c2 9b is escaped byte
    // by byte. The cut sequence has two of its three bytes, and both are escaped.
    const std::pair<std::string, std::string> cases[] = {
        {"plain -x_1.txt", "plain -x_1.txt"},
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"\r\n\t\x7f", "\\r\\n\\t\\x7f"},
        {"csi \xc2\x9b"
         "31m",
         "csi \\xc2\\x9b31m"},
        {"lone \x9b and \xff and cut \xe2\x82", "lone \\x9b and \\xff and cut \\xe2\\x82"},
        {"overlong \xc0\xaf, surrogate \xed\xa0\x80",
         "overlong \\xc0\\xaf, surrogate \\xed\\xa0\\x80"},
        {"caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac \xf0\x9f\x94\xa2",
         "caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac \xf0\x9f\x94\xa2"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(EscapedForTerminal(text), shown) << shown;
}

} // namespace
