#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace qx {

// The one error type that ends a conversion run. It carries the text the
// user sees (the platform's wording for the common cases) and the system's
// error number where there is one.
class IoError : public std::runtime_error {
public:
    enum class Kind {
        System,          // a failed system call; code() is its errno
        ReadBeyondEnd,   // the map ended in the middle of something the scan reads
        GaugeRange,      // an empty map: no byte for the file gauge to count
        NotRegularFile,  // a directory, FIFO, device or socket under a map's name
    };

    IoError(Kind kind, int code, const std::string& text);

    // Builds the error for a failed system call from its errno.
    static IoError fromErrno(int errnoValue);
    static IoError readBeyondEnd();
    static IoError gaugeRange();
    static IoError notRegularFile(std::string_view what);

    Kind kind() const noexcept { return kind_; }
    int code() const noexcept { return code_; }

private:
    Kind kind_;
    int code_;
};

// The text for a system error number: "File not found", "File access denied",
// "Disk full", otherwise "I/O error <n>".
std::string systemErrorText(int errnoValue);

// The text of the error box: a "." is appended when the last character comes
// after "." in character order (letters and digits get one, "." and "!" do not).
std::string errorBoxText(std::string_view text);

}  // namespace qx
