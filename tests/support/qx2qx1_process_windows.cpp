// The child process on Windows: CreateProcessW with a pipe for each of
// standard output and error, each read by a thread of its own.
#include "tests/support/qx2qx1_process.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "unicode/utf16_text.h"
#include "conversion/windows_handle.h"

namespace qx::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The limit is counted from the Child's construction through its deadline, which both
// readUntilOutputHolds and finish measure against.
constexpr auto kTimeLimit = std::chrono::minutes(1);

[[noreturn]] void fail(const char* what) {
    // The error code is read first, before building the message could change it.
    const DWORD code = GetLastError();
    std::string message(what);
    message += " failed with Windows error ";
    message += std::to_string(code);
    throw std::runtime_error(message);
}

// qx2qx1.exe lies next to the test program.
std::wstring programPath() {
    wchar_t own[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
    // A result of MAX_PATH means the buffer was filled and the path may be cut short, so it is
    // treated as a failure too.
    if (length == 0 || length == MAX_PATH)
        fail("GetModuleFileNameW");
    return (std::filesystem::path(own).parent_path() / QX2QX1_FILE_NAME).wstring();
}

// One argument as CommandLineToArgvW splits it back: quoted when it holds
// blanks or quotes (or is empty), backslashes doubled before a quote.
std::wstring quoted(const std::wstring& argument) {
    // An argument without blanks or quotes passes unchanged; an empty one is quoted so that it
    // does not vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote become 2n+1 so the quote stays literal, while elsewhere they
        // stay as they are: a\"b becomes "a\\\"b".
        result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    result.append(backslashes * 2, L'\\');
    return result + L"\"";
}

// Only a '\r' directly followed by '\n' is removed, so "a\r\nb\r" becomes "a\nb\r".
std::string withoutCarriageReturns(std::string text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            result += text[i];
    return result;
}

}  // namespace

using conversion::windows::UniqueHandle;

struct Qx2qx1Process::Child {
    conversion::windows::UniqueHandle process;
    Clock::time_point deadline = Clock::now() + kTimeLimit;
    std::mutex mutex;
    std::condition_variable changed;
    std::string out;
    std::string err;
    // Counts the reader threads whose pipe has not yet ended; readUntilOutputHolds stops waiting
    // when it reaches 0.
    int openStreams = 2;
    std::thread outReader;
    std::thread errReader;
    bool waited = false;

    // Runs on its own thread for one pipe; each chunk is appended under the mutex and waiters are
    // woken. The loop ends when ReadFile fails or reads nothing, which happens once every write
    // end of the pipe is closed.
    void read(conversion::windows::UniqueHandle pipe, std::string& sink) {
        char buffer[65536];
        DWORD n = 0;
        while (ReadFile(pipe.get(), buffer, sizeof buffer, &n, nullptr) && n > 0) {
            const std::lock_guard lock(mutex);
            sink.append(buffer, n);
            changed.notify_all();
        }
        pipe.reset();
        const std::lock_guard lock(mutex);
        --openStreams;
        changed.notify_all();
    }

    // The joinable checks let both finish and the destructor call this, the second call doing
    // nothing.
    void joinReaders() {
        if (outReader.joinable())
            outReader.join();
        if (errReader.joinable())
            errReader.join();
    }
};

Qx2qx1Process::Qx2qx1Process(const std::vector<std::string>& arguments, const ProcessOptions& options)
    : child_(std::make_unique<Child>()) {
    // These options throw invalid_argument before any pipe or process is created.
    if (!options.launcher.empty() || options.stderrOnTerminal)
        throw std::invalid_argument("a launcher and a terminal for standard error are POSIX only");
    // Inheritable attributes let the child receive the pipe ends and the null device; the read
    // ends are then made non-inheritable, so the child gets only its write ends.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    conversion::windows::UniqueHandle outRead, outWrite, errRead, errWrite;
    if (!CreatePipe(outRead.put(), outWrite.put(), &inherited, 0) ||
        !CreatePipe(errRead.put(), errWrite.put(), &inherited, 0))
        fail("CreatePipe");
    SetHandleInformation(outRead.get(), HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead.get(), HANDLE_FLAG_INHERIT, 0);
    UniqueHandle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                   OPEN_EXISTING, 0, nullptr));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.get();
    startup.hStdOutput = outWrite.get();
    startup.hStdError = errWrite.get();

    const std::wstring program = programPath();
    std::wstring commandLine = quoted(program);
    for (const auto& argument : arguments)
        commandLine += L" " + quoted(unicode::widen(argument));
    const std::wstring directory = unicode::widen(options.workingDirectory);

    PROCESS_INFORMATION started{};
    // Handle inheritance is switched on so the standard handles in startup reach the child.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        directory.empty() ? nullptr : directory.c_str(), &startup, &started))
        fail("CreateProcessW");
    child_->process.reset(started.hProcess);
    // The thread handle is wrapped only to close it at once.
    UniqueHandle(started.hThread).close();  // its first thread is never waited on
    // The child's ends are the child's alone now: a stream ends when it ends.
    outWrite.reset();
    errWrite.reset();
    input.reset();
    Child& c = *child_;
    // The threads hold the Child by reference; it lives behind a unique_ptr, so its address stays
    // fixed, and the destructor joins them before it is freed.
    c.outReader = std::thread([&c, pipe = std::move(outRead)]() mutable { c.read(std::move(pipe), c.out); });
    c.errReader = std::thread([&c, pipe = std::move(errRead)]() mutable { c.read(std::move(pipe), c.err); });
}

Qx2qx1Process::~Qx2qx1Process() {
    Child& c = *child_;
    // When finish never ran, the child is ended and waited for so that its pipes close and the
    // readers can be joined.
    if (!c.waited) {
        TerminateProcess(c.process.get(), 1);
        WaitForSingleObject(c.process.get(), INFINITE);
    }
    c.joinReaders();
}

void Qx2qx1Process::terminate() {
    if (!TerminateProcess(child_->process.get(), kTerminatedStatus))
        fail("TerminateProcess");
}

bool Qx2qx1Process::readUntilOutputHolds(const std::string& text) {
    Child& c = *child_;
    std::unique_lock lock(c.mutex);
    // Returns when the text appears, both streams end, or the deadline passes; the child is not
    // ended here, which finish does if it overruns.
    c.changed.wait_until(lock, c.deadline,
                         [&] { return c.out.find(text) != std::string::npos || c.openStreams == 0; });
    return c.out.find(text) != std::string::npos;
}

ProcessResult Qx2qx1Process::finish() {
    Child& c = *child_;
    ProcessResult result;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - Clock::now());
    // Waits only for what is left of the minute, or not at all when the deadline has passed; on
    // timeout the child is ended with kTerminatedStatus.
    const DWORD wait = left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
    if (WaitForSingleObject(c.process.get(), wait) == WAIT_TIMEOUT) {
        result.timedOut = true;
        TerminateProcess(c.process.get(), kTerminatedStatus);
        WaitForSingleObject(c.process.get(), INFINITE);
    }
    // Set before joining so the destructor will not terminate an already finished child.
    c.waited = true;
    c.joinReaders();
    DWORD code = 0;
    GetExitCodeProcess(c.process.get(), &code);
    // Always true here, since a Windows process has no signals; a forced end shows only as its
    // status, e.g. kTerminatedStatus.
    result.exited = true;
    result.status = static_cast<int>(code);
    result.out = withoutCarriageReturns(std::move(c.out));
    result.err = withoutCarriageReturns(std::move(c.err));
    return result;
}

// Runs the child to its end in one call, the object ending the child and joining its readers on
// scope exit.
ProcessResult runQx2qx1(const std::vector<std::string>& arguments, const ProcessOptions& options) {
    Qx2qx1Process process(arguments, options);
    return process.finish();
}

}  // namespace qx::testing
