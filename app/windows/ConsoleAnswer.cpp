// The command line's answers on Windows: a redirected standard handle, the
// parent's console, or a message box.
#include "windows/ConsoleAnswer.hpp"

#include <sstream>

#include <windows.h>

#include <shellapi.h>

namespace {

// Carries the program's text between UTF-8 and the UTF-16 of the Windows calls, and delivers a
// command line answer by trying one route after another. The answer is first composed in memory,
// so the same text can be offered to the standard handle, then to the parent's console, then to a
// message box. A route that fails or writes only part passes the text on to the next, and the exit
// status stays the same whichever succeeds.
std::wstring Wide(const std::string& Text) {
    if (Text.empty()) return {};
    // This first call only measures. With an explicit length the size leaves out a terminator, so
    // the two bytes of "é" give 1.
    const int size = MultiByteToWideChar(CP_UTF8, 0, Text.data(), int(Text.size()), nullptr, 0);
    std::wstring wide(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, Text.data(), int(Text.size()), wide.data(), size);
    return wide;
}

std::string Utf8(const wchar_t* Text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, Text, -1, nullptr, 0, nullptr, nullptr);
    // A length of -1 makes the size include the terminator: "ab" gives 3, an empty text 1, a
    // failure 0.
    if (size <= 1) return {};
    std::string narrow(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text, -1, narrow.data(), size, nullptr, nullptr);
    narrow.pop_back(); // the terminating zero
    return narrow;
}

// Whether a standard handle leads somewhere.
bool Leads(HANDLE Handle) {
    return Handle != nullptr && Handle != INVALID_HANDLE_VALUE &&
           GetFileType(Handle) != FILE_TYPE_UNKNOWN;
}

// Writes Text (UTF-8) to Handle: in UTF-16 to a console, which shows every
// letter so whatever its code page, as the bytes themselves elsewhere.
bool WriteTo(HANDLE Handle, const std::string& Text) {
    DWORD written = 0;
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console handle, which makes it the test for choosing
    // UTF-16.
    if (GetConsoleMode(Handle, &mode) != 0) {
        const std::wstring wide = Wide(Text);
        return WriteConsoleW(Handle, wide.data(), DWORD(wide.size()), &written, nullptr) != 0 &&
               written == wide.size();
    }
    return WriteFile(Handle, Text.data(), DWORD(Text.size()), &written, nullptr) != 0 &&
           written == Text.size();
}

} // namespace

std::vector<std::string> WindowsArguments() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    // On an empty result main falls back to its own argv.
    if (wide == nullptr) return arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8(wide[i]));
    LocalFree(static_cast<void*>(wide));
    return arguments;
}

bool NamesExistingFile(const std::string& Argument) {
    return !Argument.empty() &&
           GetFileAttributesW(Wide(Argument).c_str()) != INVALID_FILE_ATTRIBUTES;
}

int AnswerWhereSeen(const TCommandLine& Line) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = AnswerCommandLine(Line, out, err, TCommandLineSystem::Windows);
    const bool refused = status != 0;
    const std::string text = refused ? err.str() : out.str();
    if (text.empty()) return status;

    HANDLE standard = GetStdHandle(refused ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (Leads(standard) && WriteTo(standard, text)) return status;
    if (AttachConsole(ATTACH_PARENT_PROCESS) != 0) {
        // CONOUT$ reaches the attached console whatever the standard handles hold. Read access is
        // requested because GetConsoleMode in WriteTo needs it.
        HANDLE console =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        const bool written = console != INVALID_HANDLE_VALUE && WriteTo(console, text);
        if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
        FreeConsole();
        if (written) return status;
    }
    // Trailing newlines would only add blank lines to the box.
    std::string shown = text;
    while (!shown.empty() && shown.back() == '\n')
        shown.pop_back();
    MessageBoxW(nullptr, Wide(shown).c_str(), L"Quenvara",
                MB_OK | MB_SETFOREGROUND | (refused ? MB_ICONERROR : MB_ICONINFORMATION));
    return status;
}
