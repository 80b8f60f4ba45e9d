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

enum class TKind : std::uint8_t { Help, Version, QtFlag, QtValue, QtJoined, Unknown };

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
        if (option.Joined && Argument.size() > option.Name.size() &&
            Argument.substr(0, option.Name.size()) == option.Name &&
            Argument[option.Name.size()] == '=')
            return TKind::QtJoined;
    }
    return TKind::Unknown;
}

} // namespace

TCommandLine ReadCommandLine(int Argc, const char* const* Argv, TCommandLineSystem System,
                             TNamesFile NamesFile) {
    TCommandLine line;
    for (int i = 1; i < Argc; ++i) {
        const std::string_view argument = Argv[i] != nullptr ? Argv[i] : "";
        switch (KindOf(argument, System)) {
        case TKind::Help:
            line.Action = TCommandLine::clHelp;
            return line;
        case TKind::Version:
            line.Action = TCommandLine::clVersion;
            return line;
        case TKind::QtValue:
            if (i + 1 == Argc) {
                line.Action = TCommandLine::clRefuse;
                line.Refused = argument;
                line.MissingValue = true;
                return line;
            }
            ++i; // the value, whatever it looks like
            if (argument == "-platform" || argument == "--platform") line.Platform = Argv[i];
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
    const bool option = !Line.Refused.empty() && Line.Refused.front() == '-';
    Err << "quenvara: "
        << (Line.MissingValue ? "the option \"" + Line.Refused + "\" needs a value"
            : option          ? "unknown option \"" + Line.Refused + "\""
                              : "unexpected argument \"" + Line.Refused + "\"")
        << "; \"quenvara --help\" lists the options.\n"
        << std::flush;
    return 2;
}
