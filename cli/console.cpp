/*
 * Answers whether a stream is a terminal, asking only once for standard output and standard error.
 * On Windows it also reads the arguments from the wide command line as UTF-8 and switches the
 * console's output code page to UTF-8, putting the old page back at exit; elsewhere both are
 * pass-throughs.
 */
#include "cli/console.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <io.h>

#include <cstdlib>

#include "unicode/utf16_text.h"
#include "conversion/windows_handle.h"
#else
#include <unistd.h>
#endif

namespace qx::cli {
namespace {

bool askIsTerminal(std::FILE* stream) {
#ifdef _WIN32
    // _isatty() is true for the null device too; only a console has a mode.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

}  // namespace

bool isTerminal(std::FILE* stream) {
    if (stream == stdout) {
        // Function-local statics are initialised once, on first call, so later calls reuse the
        // answer.
        static const bool outputIsTerminal = askIsTerminal(stdout);
        return outputIsTerminal;
    }
    if (stream == stderr) {
        static const bool errorIsTerminal = askIsTerminal(stderr);
        return errorIsTerminal;
    }
    // Any other stream is asked anew on every call.
    return askIsTerminal(stream);
}

bool standardErrorIsTerminal() { return isTerminal(stderr); }

#ifdef _WIN32

namespace {

// Zero stays here when there is no console; `useUtf8Console` then changes nothing.
UINT consoleCodePageAtStart = 0;

void restoreConsoleCodePage() { SetConsoleOutputCP(consoleCodePageAtStart); }

}  // namespace

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    int count = 0;
    // `LocalMemory` owns the array `CommandLineToArgvW` returns. If that call fails, the narrow
    // argv is used as given.
    const conversion::windows::LocalMemory<LPWSTR> wide(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!wide)
        return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(unicode::narrow(wide.get()[i]));
    return arguments;
}

void useUtf8Console() {
    consoleCodePageAtStart = GetConsoleOutputCP();
    if (consoleCodePageAtStart == 0 || consoleCodePageAtStart == CP_UTF8)
        return;  // no console, or already so
    // The restore is registered only when the switch succeeded, so a failed switch leaves the
    // start page alone at exit.
    if (SetConsoleOutputCP(CP_UTF8))
        std::atexit(restoreConsoleCodePage);
}

#else

std::vector<std::string> utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

void useUtf8Console() {}

#endif

}  // namespace qx::cli
