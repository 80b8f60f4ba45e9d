// TCommandLine: the program's two options, and the options Qt reads itself.
#include "CommandLine.hpp"

#include <array>
#include <ostream>
#include <string_view>

namespace {

// Qt's options that take a value, as the separate next argument (and, for
// those marked, also as -option=value): QGuiApplication's, QApplication's
// and the X11 platform's.
struct TQtOption {
    // Spelled with one dash, because KindOf shortens a leading "--" to "-" before it compares.
    std::string_view Name;
    bool Joined; // also -name=value
};
constexpr auto QtValueOptions = std::to_array<TQtOption>({
    {"-platform", false},
    {"-platformpluginpath", false},
    {"-platformtheme", false},
    {"-plugin", false},
    {"-qwindowgeometry", false},
    {"-qwindowicon", false},
    {"-qwindowtitle", false},
    {"-session", false},
    {"-display", false},
    {"-geometry", false},
    {"-title", false},
    {"-icon", false},
    {"-name", false},
    {"-visual", false},
    {"-style", true},
    {"-stylesheet", true},
    {"-qmljsdebugger", true},
    {"-dialogs", true},
    {"-fontengine", true},
    {"-im", false},
});
// Qt's options without a value.
constexpr auto QtFlags = std::to_array<std::string_view>(
    {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync", "-testability", "-cmap"});

// The length of the well-formed UTF-8 sequence Text starts with (2 to 4
// bytes), or 0 where it starts with none.
std::size_t Utf8SequenceLength(std::string_view Text) {
    // Text must not be empty. EscapedForTerminal calls this only at a byte of 0x80 or above, so
    // ASCII never gets here.
    const auto lead = static_cast<unsigned char>(Text[0]);
    const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    // 0xc0 and 0xc1 could only start overlong forms, and leads above 0xf4 lie past U+10FFFF. A
    // sequence cut off by the end of Text also gives 0: 0xe2 0x82 alone asks for 3 bytes and has
    // 2. Past this check, the reads up to Text[length - 1] stay in bounds.
    if (lead < 0xc2 || lead > 0xf4 || Text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(Text[i]) & 0xc0U) != 0x80) return 0;
    const auto second = static_cast<unsigned char>(Text[1]);
    // Overlong forms, surrogates and values past U+10FFFF.
    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) ||
        (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second > 0x8f))
        return 0;
    return length;
}

// Appends each byte of Bytes as an escape: \n, \r and \t, else \xNN.
void AppendEscaped(std::string& Shown, std::string_view Bytes) {
    static constexpr char Hex[] = "0123456789abcdef";
    for (const char c : Bytes) {
        // Made unsigned first: where char is signed, a byte such as 0x9b would be negative and its
        // shifted value no index into Hex. Byte 0x1b gives the digits 1 and b, so \x1b.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n' || byte == '\r' || byte == '\t')
            Shown += byte == '\n' ? "\\n" : byte == '\r' ? "\\r" : "\\t";
        else
            Shown += {'\\', 'x', Hex[byte >> 4U], Hex[byte & 15U]};
    }
}

// QtValue also consumes the next argument, while QtJoined carries its value after an equals sign
// and QtFlag has none.
enum class TKind : std::uint8_t { Help, Version, QtFlag, QtValue, QtJoined, Unknown };

// Sorts one argument without looking at its neighbours; skipping a value is left to
// ReadCommandLine. The program's own options are compared before the dashes are shortened, so
// "--help" matches only as written and "-help" ends as Unknown.
TKind KindOf(std::string_view Argument, TCommandLineSystem System) {
    if (Argument == "-h" || Argument == "--help") return TKind::Help;
    if (System == TCommandLineSystem::Windows && Argument == "/?") return TKind::Help;
    if (Argument == "-v" || Argument == "--version") return TKind::Version;
    // Qt reads --option as -option.
    if (Argument.substr(0, 2) == "--") Argument.remove_prefix(1);
    for (const std::string_view flag : QtFlags)
        if (Argument == flag) return TKind::QtFlag;
    for (const TQtOption& option : QtValueOptions) {
        if (Argument == option.Name) return TKind::QtValue;
        // The size test keeps the index of the '=' inside Argument. That character also tells
        // names with a common start apart: in "-stylesheet=x" the character after "-style" is 's',
        // so the loop goes on to "-stylesheet". An option not marked Joined, as in
        // "-platform=xcb", falls through to Unknown.
        if (option.Joined && Argument.size() > option.Name.size() &&
            Argument.substr(0, option.Name.size()) == option.Name &&
            Argument[option.Name.size()] == '=')
            return TKind::QtJoined;
    }
    return TKind::Unknown;
}

} // namespace

// Goes through the arguments once, from left to right, and returns at the first that asks for help
// or the version or is refused. What earlier arguments put into Platform and Display stays in the
// result.
TCommandLine ReadCommandLine(int Argc, const char* const* Argv, TCommandLineSystem System,
                             TNamesFile NamesFile) {
    TCommandLine line;
    for (int i = 1; i < Argc; ++i) {
        // A null entry is read as an empty argument, since a string_view must not be built from a
        // null pointer.
        const std::string_view argument = Argv[i] != nullptr ? Argv[i] : "";
        switch (KindOf(argument, System)) {
        case TKind::Help:
            line.Action = TCommandLine::clHelp;
            return line;
        case TKind::Version:
            line.Action = TCommandLine::clVersion;
            return line;
        case TKind::QtValue:
            // Argc bounds the search for a value: with "-platform" as the last argument there is
            // no Argv[i + 1] to skip.
            if (i + 1 == Argc) {
                line.Action = TCommandLine::clRefuse;
                line.Refused = argument;
                line.MissingValue = true;
                return line;
            }
            // Stepping over the value keeps it from being read as an option: in "-title --help",
            // the second word is the title and no usage text is asked for.
            ++i; // the value, whatever it looks like
            // Compared in both spellings because argument still has its dashes as typed; KindOf
            // shortened only its own copy. A later occurrence overwrites an earlier one.
            if (argument == "-platform" || argument == "--platform") line.Platform = Argv[i];
            if (argument == "-display" || argument == "--display") line.Display = Argv[i];
            break;
        case TKind::QtFlag:
        case TKind::QtJoined:
            break;
        case TKind::Unknown:
            // A file dropped on the program: it starts as without it.
            if (System == TCommandLineSystem::Windows && NamesFile != nullptr &&
                !argument.starts_with('-') && NamesFile(std::string(argument)))
                break;
            line.Action = TCommandLine::clRefuse;
            line.Refused = argument;
            return line;
        }
    }
    return line;
}

// Works through Text one sequence at a time, either a single byte or a whole multi-byte character,
// so that a valid character is kept or escaped as a unit.
std::string EscapedForTerminal(std::string_view Text) {
    std::string shown;
    for (std::size_t i = 0; i < Text.size();) {
        const auto byte = static_cast<unsigned char>(Text[i]);
        const std::size_t length = byte < 0x80 ? 1 : Utf8SequenceLength(Text.substr(i));
        // A C1 control (U+0080 to U+009F) is 0xc2 followed by 0x80 to 0x9f.
        const bool control = byte < 0x20 || byte == 0x7f || length == 0 ||
                             (byte == 0xc2 && static_cast<unsigned char>(Text[i + 1]) < 0xa0);
        // A byte that starts no valid sequence is taken alone, and reading resumes right after it:
        // 0xc3 followed by "(" shows as \xc3 and then "(". The sequence thus has at least one
        // byte, which is what lets the loop end.
        const std::string_view sequence = Text.substr(i, length == 0 ? 1 : length);
        if (control)
            AppendEscaped(shown, sequence);
        else
            shown += sequence;
        i += sequence.size();
    }
    return shown;
}

std::string VersionText() {
    return std::string("quenvara ") + QUENVARA_VERSION;
}

std::string UsageText(TCommandLineSystem System) {
    std::string text =
        "Usage: quenvara [OPTION]...\n"
        "Opens a window that states two puzzles about the digits 1 to 9 and answers\n"
        "them by search.\n"
        "\n";
    if (System == TCommandLineSystem::Windows)
        return text + "  -h, --help, /?  show this text and exit\n"
                      "  -v, --version   show the version and exit\n"
                      "\n"
                      "Qt's own options are taken too, for example -style Fusion or -reverse.\n"
                      "A file named on the command line, or dropped on the program, is ignored:\n"
                      "the program reads no files.\n";
    return text + "  -h, --help      show this text and exit\n"
                  "  -v, --version   show the version and exit\n"
                  "\n"
                  "Qt's own options are taken too, for example -platform xcb, -style Fusion\n"
                  "or -display :1. Without a display, run it under Xvfb: xvfb-run -a quenvara.\n"
                  "See quenvara(1).\n";
}

// Only a refusal gets past the switch; the other actions return 0 from inside it.
int AnswerCommandLine(const TCommandLine& Line, std::ostream& Out, std::ostream& Err,
                      TCommandLineSystem System) {
    switch (Line.Action) {
    case TCommandLine::clRun:
        return 0;
    case TCommandLine::clHelp:
        Out << UsageText(System) << std::flush;
        return 0;
    case TCommandLine::clVersion:
        Out << VersionText() << '\n' << std::flush;
        return 0;
    case TCommandLine::clRefuse:
        break;
    }
    // Only chooses the wording: "-foo" is called an unknown option, "foo" or an empty argument an
    // unexpected one. MissingValue is tested before it, because an option without its value starts
    // with a dash too.
    const bool option = !Line.Refused.empty() && Line.Refused.front() == '-';
    const std::string refused = EscapedForTerminal(Line.Refused);
    Err << "quenvara: "
        << (Line.MissingValue ? "the option \"" + refused + "\" needs a value"
            : option          ? "unknown option \"" + refused + "\""
                              : "unexpected argument \"" + refused + "\"")
        << "; \"quenvara --help\" lists the options.\n"
        << std::flush;
    return 2;
}
