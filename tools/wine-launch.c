/* Starts a Windows program under Wine with the environment variables that
 * Wine keeps from it. Wine drops every variable whose name begins with QT_
 * when it starts a program, so tools/wine-run.sh passes each one as
 * QUENVARA_WINE_SET_<name>; this program sets <name> again, removes the
 * carrier, starts the rest of its own command line unchanged, waits for it
 * and exits with its exit code.
 *   wine quenvara-launch.exe <program> [arguments...] */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

static const wchar_t carrier[] = L"QUENVARA_WINE_SET_";

/* Moves every QUENVARA_WINE_SET_<name>=<value> to <name>=<value>. */
static void restore_variables(void) {
    wchar_t *block = GetEnvironmentStringsW();
    size_t prefix = wcslen(carrier);
    for (const wchar_t *entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
        if (wcsncmp(entry, carrier, prefix) != 0)
            continue;
        const wchar_t *name = entry + prefix;
        const wchar_t *equals = wcschr(name, L'=');
        if (equals == NULL || equals == name)
            continue;
        wchar_t *copy = _wcsdup(entry);
        copy[equals - entry] = L'\0';
        SetEnvironmentVariableW(copy + prefix, copy + (equals - entry) + 1);
        SetEnvironmentVariableW(copy, NULL);
        free(copy);
    }
    FreeEnvironmentStringsW(block);
}

/* The command line after this program's own name (quoted or not). */
static wchar_t *rest_of_command_line(void) {
    wchar_t *line = GetCommandLineW();
    if (*line == L'"') {
        ++line;
        while (*line != L'\0' && *line != L'"')
            ++line;
        if (*line == L'"')
            ++line;
    } else {
        while (*line != L'\0' && *line != L' ' && *line != L'\t')
            ++line;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

int main(void) {
    restore_variables();
    wchar_t *command = rest_of_command_line();
    if (*command == L'\0') {
        fputs("usage: quenvara-launch.exe <program> [arguments...]\n", stderr);
        return 2;
    }
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    /* Wine now and then fails to start a process when many start at once on
     * a busy machine (ERROR_INTERNAL_ERROR); the program has not run then,
     * so it is tried again a few times. */
    DWORD error = 0;
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(NULL, command, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process))
            break;
        error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR || attempt == 5) {
            fprintf(stderr, "quenvara-launch.exe: cannot start %ls (error %lu)\n", command,
                    (unsigned long)error);
            return 127;
        }
        Sleep(200 * attempt);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return (int)code;
}
