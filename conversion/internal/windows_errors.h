#pragma once

#include <string>
#include <string_view>

#include "conversion/io_error.h"

// Windows' error codes (GetLastError) in the core's words.
namespace qx::conversion::windows {

IoError::Reason reasonOfWindowsError(unsigned long code);

// The error for a failed call: the reason's text, the code kept for
// "I/O error %d".
IoError windowsError(unsigned long code, std::string_view operation, const std::string& path);
IoError lastError(std::string_view operation, const std::string& path);

// The system's own description of the code ("Access denied."), in UTF-8.
std::string windowsErrorDescription(unsigned long code);

}  // namespace qx::conversion::windows
