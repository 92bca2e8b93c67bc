/*
 * Turns Windows error codes into IoError values and readable text. reasonOfWindowsError sorts a
 * code into the platform-neutral reasons. windowsError and lastError build the System error from
 * that reason. windowsErrorDescription asks the system for its own wording of the same code.
 */
#include "conversion/internal/windows_errors.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "unicode/utf16_text.h"
#include "conversion/windows_handle.h"

namespace qx::conversion::windows {

IoError::Reason reasonOfWindowsError(unsigned long code) {
    using Reason = IoError::Reason;
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return Reason::NotFound;
        case ERROR_ACCESS_DENIED:
        // A sharing violation counts as denied access, so refusesWriting() is true for it too.
        case ERROR_SHARING_VIOLATION:
            return Reason::AccessDenied;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return Reason::DiskFull;
        case ERROR_NOT_SAME_DEVICE:
            return Reason::CrossDevice;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return Reason::Exists;
        case ERROR_DIRECTORY:
            return Reason::NotADirectory;
        case ERROR_WRITE_PROTECT:
            return Reason::ReadOnly;
        default:
            return Reason::Other;
    }
}

IoError windowsError(unsigned long code, std::string_view operation, const std::string& path) {
    return IoError::system(reasonOfWindowsError(code), static_cast<int>(code), operation, path);
}

// GetLastError holds the thread's latest failure, so this has to run before any other system call
// can overwrite it.
IoError lastError(std::string_view operation, const std::string& path) {
    return windowsError(GetLastError(), operation, path);
}

std::string windowsErrorDescription(unsigned long code) {
    LocalMemory<wchar_t> buffer;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is where the
    // address of the message goes.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(buffer.put()), 0, nullptr);
    // On failure FormatMessageW returns 0 and leaves the buffer empty, so the text is empty and
    // the numbered fallback below is used.
    std::wstring text(buffer ? buffer.get() : L"", buffer ? length : 0);
    // The system's texts end in a line break.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    if (text.empty())
        return "Windows error " + std::to_string(code);
    return unicode::narrow(text);
}

}  // namespace qx::conversion::windows
