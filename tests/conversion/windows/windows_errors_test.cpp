// Windows' error codes become the core's reasons, and so the texts the user
// sees; the number shown is Windows' own, never read as an errno value.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "conversion/internal/windows_errors.h"

namespace qx::testing {
namespace {

using namespace conversion::windows;

using Reason = conversion::IoError::Reason;

// Each row pairs a Windows code with the reason the core gives it and the text that error.what()
// yields. Codes with a wording of their own share it: both not-found codes give "File not found".
// Every other code falls back to "I/O error" followed by Windows' own number. For example,
// ERROR_ALREADY_EXISTS maps to Reason::Exists yet shows as "I/O error 183".
TEST(WindowsErrorCodes, MapToTheCoresReasonsAndTexts) {
    const struct {
        DWORD code;
        Reason reason;
        std::string text;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, Reason::NotFound, "File not found"},
        {ERROR_PATH_NOT_FOUND, Reason::NotFound, "File not found"},
        {ERROR_ACCESS_DENIED, Reason::AccessDenied, "File access denied"},
        {ERROR_SHARING_VIOLATION, Reason::AccessDenied, "File access denied"},
        {ERROR_DISK_FULL, Reason::DiskFull, "Disk full"},
        {ERROR_HANDLE_DISK_FULL, Reason::DiskFull, "Disk full"},
        {ERROR_NOT_SAME_DEVICE, Reason::CrossDevice, "I/O error 17"},
        {ERROR_ALREADY_EXISTS, Reason::Exists, "I/O error 183"},
        {ERROR_DIRECTORY, Reason::NotADirectory, "I/O error 267"},
        {ERROR_WRITE_PROTECT, Reason::ReadOnly, "I/O error 19"},
        // The numbers of EACCES and EXDEV mean something else here.
        {ERROR_INVALID_DATA, Reason::Other, "I/O error 13"},
        {ERROR_NO_MORE_FILES, Reason::Other, "I/O error 18"},
        {ERROR_LOCK_VIOLATION, Reason::Other, "I/O error 33"},
    };
    // The operation and path are the same in every row, so only the code decides the reason and
    // the text.
    for (const auto& c : cases) {
        const conversion::IoError error =
            conversion::windows::windowsError(c.code, "opening the map", "C:\\maps\\a.map");
        EXPECT_EQ(conversion::windows::reasonOfWindowsError(c.code), c.reason) << "code " << c.code;
        EXPECT_EQ(std::string(error.what()), c.text) << "code " << c.code;
        // code() keeps the Windows number unchanged as an int, the same number the fallback text
        // prints.
        EXPECT_EQ(error.code(), static_cast<int>(c.code));
        // Among these rows, crossDevice() is set for ERROR_NOT_SAME_DEVICE alone and for no other
        // code.
        EXPECT_EQ(error.crossDevice(), c.code == ERROR_NOT_SAME_DEVICE) << "code " << c.code;
        EXPECT_EQ(error.path(), "C:\\maps\\a.map");
    }
}

// An error made by windowsError takes its description from Windows. The test compares it with
// strerror of the same number to show that the two sources are not mixed.
TEST(WindowsErrorCodes, AreDescribedInWindowsOwnWords) {
    const conversion::IoError denied =
        conversion::windows::windowsError(ERROR_ACCESS_DENIED, "opening the map", "a.map");
    // The description must equal windowsErrorDescription of the code, must not be empty and must
    // not end in a newline.
    const std::string description = denied.systemDescription();
    EXPECT_EQ(description, conversion::windows::windowsErrorDescription(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(description.empty());
    EXPECT_NE(description, std::strerror(ERROR_ACCESS_DENIED)) << "a Windows code is not an errno value";
    EXPECT_NE(description.back(), '\n');
    // An errno value keeps the C library's description.
    EXPECT_EQ(conversion::IoError::system(ENOENT, "opening the map", "a.map").systemDescription(),
              std::strerror(ENOENT));
}

}  // namespace
}  // namespace qx::testing
