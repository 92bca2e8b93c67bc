#include "console.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>

#include "windows_paths.h"
#else
#include <unistd.h>
#endif

namespace qx::cli {

#ifdef _WIN32

namespace {

UINT consoleCodePageAtStart = 0;

void restoreConsoleCodePage() { SetConsoleOutputCP(consoleCodePageAtStart); }

}  // namespace

bool standardErrorIsTerminal() {
    // _isatty() is true for the null device too; only a console has a mode.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(windows::narrow(wide[i]));
    LocalFree(wide);
    return arguments;
}

void useUtf8Console() {
    consoleCodePageAtStart = GetConsoleOutputCP();
    if (consoleCodePageAtStart == 0 || consoleCodePageAtStart == CP_UTF8)
        return;  // no console, or already so
    if (SetConsoleOutputCP(CP_UTF8))
        std::atexit(restoreConsoleCodePage);
}

#else

bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

std::vector<std::string> utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

void useUtf8Console() {}

#endif

}  // namespace qx::cli
