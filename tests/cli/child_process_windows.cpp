// The child process on Windows: CreateProcessW with a pipe for each of
// standard output and error, each read by a thread of its own.
#include "child_process.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace qx::cli_test {
namespace {

// Throws with the last Windows error code in the message, so it must be called straight after the
// failing call, before any other call can change that code.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + " failed with Windows error " + std::to_string(GetLastError()));
}

// Converts through std::filesystem::path, so the narrow text is read in the encoding that path
// uses for narrow strings on this platform.
std::wstring widen(const std::string& text) { return std::filesystem::path(text).wstring(); }

// qx2qx1.exe lies next to the test program.
std::wstring programPath() {
    wchar_t own[MAX_PATH];
    // A result equal to MAX_PATH means the name was cut off, so it counts as a failure just as
    // zero does.
    const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
    if (length == 0 || length == MAX_PATH)
        fail("GetModuleFileNameW");
    // QX2QX1_FILE_NAME is joined to the folder that holds the running test program.
    return (std::filesystem::path(own).parent_path() / QX2QX1_FILE_NAME).wstring();
}

// One argument as CommandLineToArgvW splits it back: quoted when it holds
// blanks or quotes (or is empty), backslashes doubled before a quote.
std::wstring quoted(const std::wstring& argument) {
    // Text with no blank, tab or quote passes as it is; an empty argument still gets quotes ("")
    // so that it is not lost.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    // Backslashes are only counted at first, because their meaning depends on what follows: before
    // a quote each one is doubled and one more escapes the quote, so a\"b becomes "a\\\"b"; before
    // any other character they are copied as they are.
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    result.append(backslashes * 2, L'\\');
    return result + L"\"";
}

// Drops a carriage return only when a line feed follows it, so "a\r\nb\r" becomes "a\nb\r".
std::string withoutCarriageReturns(std::string text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            result += text[i];
    return result;
}

}  // namespace

// State shared between the two reader threads and the caller: mutex guards out, err and
// openStreams, and changed is signalled after every chunk and at the end of each stream.
struct ChildProcess::Windows {
    PROCESS_INFORMATION process{};
    std::mutex mutex;
    std::condition_variable changed;
    std::string out;
    std::string err;
    int openStreams = 2;
    std::thread outReader;
    std::thread errReader;
    bool waited = false;

    // Each reader loops until ReadFile fails or returns zero bytes, which happens once every write
    // end of its pipe is closed. It then closes its own read handle and lowers openStreams under
    // the lock.
    void read(HANDLE pipe, std::string& sink) {
        char buffer[65536];
        DWORD n = 0;
        while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
            const std::lock_guard lock(mutex);
            sink.append(buffer, n);
            changed.notify_all();
        }
        CloseHandle(pipe);
        const std::lock_guard lock(mutex);
        --openStreams;
        changed.notify_all();
    }

    // The joinable checks let both finish and the destructor call this; the second call does
    // nothing.
    void joinReaders() {
        if (outReader.joinable())
            outReader.join();
        if (errReader.joinable())
            errReader.join();
    }
};

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const ChildOptions& options)
    : windows_(std::make_unique<Windows>()) {
    // The pipes are made inheritable so their write ends can become the child's standard handles.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    if (!CreatePipe(&outRead, &outWrite, &inherited, 0) || !CreatePipe(&errRead, &errWrite, &inherited, 0))
        fail("CreatePipe");
    // Only the write ends stay inheritable; the read ends remain with this process alone.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    // Standard input comes from NUL, so the child reads no input. If opening it fails,
    // INVALID_HANDLE_VALUE is passed on and is not closed below.
    const HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                     OPEN_EXISTING, 0, nullptr);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;

    const std::wstring program = programPath();
    // The program's own quoted path is the first token of the command line, as the child's
    // argv[0].
    std::wstring commandLine = quoted(program);
    for (const auto& argument : arguments)
        commandLine += L" " + quoted(widen(argument));
    const std::wstring directory = widen(options.workingDirectory);

    // Handle inheritance must be on for the handles in STARTUPINFOW to reach the child. An empty
    // working directory passes nullptr, so the child starts in the test's current directory.
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        0, nullptr,
                                        directory.empty() ? nullptr : directory.c_str(), &startup,
                                        &windows_->process);
    // The parent's copies of the write ends are closed even when the start fails. While they stay
    // open, the readers would never see the end of a stream.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (input != INVALID_HANDLE_VALUE)
        CloseHandle(input);
    if (!started) {
        // No reader thread will own the read ends after a failed start, so they are closed here.
        CloseHandle(outRead);
        CloseHandle(errRead);
        fail("CreateProcessW");
    }
    Windows& w = *windows_;
    // The threads hold a reference to the heap object behind windows_. The destructor joins them
    // before that object is freed.
    w.outReader = std::thread([&w, outRead] { w.read(outRead, w.out); });
    w.errReader = std::thread([&w, errRead] { w.read(errRead, w.err); });
}

ChildProcess::~ChildProcess() {
    Windows& w = *windows_;
    // If finish never waited, the child is killed with status 1 and awaited. Its pipes then close,
    // and the joins below can return.
    if (!w.waited) {
        TerminateProcess(w.process.hProcess, 1);
        WaitForSingleObject(w.process.hProcess, INFINITE);
    }
    w.joinReaders();
    CloseHandle(w.process.hThread);
    CloseHandle(w.process.hProcess);
}

void ChildProcess::terminate() {
    // Does not wait: finish later reports kTerminatedStatus as an ordinary exit code with exited
    // set.
    if (!TerminateProcess(windows_->process.hProcess, kTerminatedStatus))
        fail("TerminateProcess");
}

bool ChildProcess::readUntilOutputHolds(const std::string& text) {
    Windows& w = *windows_;
    std::unique_lock lock(w.mutex);
    // Wakes on every chunk or stream end and searches the whole of out. The wait stops once both
    // streams have ended, even if the text never came.
    w.changed.wait(lock, [&] { return w.out.find(text) != std::string::npos || w.openStreams == 0; });
    // The text is checked again because the last chunk before both streams ended may hold it.
    return w.out.find(text) != std::string::npos;
}

ChildResult ChildProcess::finish() {
    Windows& w = *windows_;
    // Joining first means both pipes are read to their end before the exit code is fetched. This
    // way no output is lost.
    w.joinReaders();
    WaitForSingleObject(w.process.hProcess, INFINITE);
    w.waited = true;
    DWORD code = 0;
    GetExitCodeProcess(w.process.hProcess, &code);
    ChildResult result;
    // Windows has no signals, so exited is always true here.
    result.exited = true;
    result.status = static_cast<int>(code);
    // The buffers are moved out, so the child's output is handed over only once.
    result.out = withoutCarriageReturns(std::move(w.out));
    result.err = withoutCarriageReturns(std::move(w.err));
    return result;
}

ChildResult runQx2qx1(const std::vector<std::string>& arguments, const ChildOptions& options) {
    // finish sets waited, so the destructor of child only joins and closes handles and does not
    // kill the process.
    ChildProcess child(arguments, options);
    return child.finish();
}

}  // namespace qx::cli_test
