#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace qx::conversion {

// The one error type that ends a conversion run. It carries the text the
// user sees (the platform's wording for the common cases), the system's
// error number where there is one, and where it happened: what the program
// was doing and on which path.
class IoError : public std::runtime_error {
public:
    enum class Kind {
        System,          // a failed system call: reason() and the system's own code()
        ReadBeyondEnd,   // the map ended in the middle of something the scan reads
        GaugeRange,      // an empty map: no byte for the file gauge to count
        NotRegularFile,  // a directory, FIFO, device or socket under a map's name
        TemporaryFile,   // the temporary file is another run's, or not ours any more
        MapChanged,      // the map was written to while it was converted
    };

    // Why a system call failed, in words every platform has; the text the
    // user sees is made from it.
    enum class Reason {
        NotFound,
        AccessDenied,
        DiskFull,
        CrossDevice,
        Exists,
        IsADirectory,
        NotADirectory,
        ReadOnly,  // a read-only file system or a write-protected medium
        ReadPastEnd,
        Other,
    };

    IoError(Kind kind, int code, const std::string& text);

    // A failed system call: its reason and the system's own error number.
    static IoError system(Reason reason, int systemCode, std::string_view operation, const std::string& path);
    // The same from an errno value.
    static IoError fromErrno(int errnoValue);
    static IoError system(int errnoValue, std::string_view operation, const std::string& path);
    static IoError readBeyondEnd();
    static IoError gaugeRange();
    // What gaugeRange() means, in plain words: its own text is the gauge's.
    static constexpr std::string_view kEmptyMapReason = "The map is empty: it has no map bit";
    static IoError notRegularFile(std::string_view what);
    static IoError temporaryInUse(const std::string& path);
    static IoError temporaryIsTheMap(const std::string& path);
    static IoError temporaryReplaced(const std::string& path);
    static IoError mapChanged(const std::string& path);

    Kind kind() const noexcept { return kind_; }
    Reason reason() const noexcept { return reason_; }
    int code() const noexcept { return code_; }  // the system's own number, 0 when none
    bool crossDevice() const noexcept { return reason_ == Reason::CrossDevice; }
    // The directory or medium takes no new files: read-only, write-protected
    // or not ours to write in.
    bool refusesWriting() const noexcept {
        return reason_ == Reason::ReadOnly || reason_ == Reason::AccessDenied;
    }

    // What the program was doing ("moving the converted map into place") and
    // the path it was doing it on; empty until someone says.
    const std::string& operation() const noexcept { return operation_; }
    const std::string& path() const noexcept { return path_; }
    // Says where the error happened, unless it says so already.
    void locate(std::string_view operation, const std::string& path);

    // The system's own description of code() ("Permission denied"); empty
    // when the error is not a system call's.
    std::string systemDescription() const;

private:
    Kind kind_;
    Reason reason_ = Reason::Other;
    int code_;
    bool codeIsErrno_ = false;  // else the platform's own numbering (Windows: GetLastError)
    std::string operation_;
    std::string path_;
};

// The reason for an errno value.
IoError::Reason reasonOfErrno(int errnoValue);

// The text for a failed system call: "File not found", "File access denied",
// "Disk full", otherwise "I/O error <n>" with the system's own number.
std::string systemErrorText(IoError::Reason reason, int systemCode);
std::string systemErrorText(int errnoValue);

// The text of the error box: a "." is appended when the last character comes
// after "." in character order (letters and digits get one, "." and "!" do not).
std::string errorBoxText(std::string_view text);

// What the program was doing when an error came, as errors name it.
namespace operation {
inline constexpr std::string_view kOpenMap = "opening the map";
inline constexpr std::string_view kReadMap = "reading the map";
inline constexpr std::string_view kCreateTemporary = "creating the temporary file";
inline constexpr std::string_view kLockTemporary = "locking the temporary file";
inline constexpr std::string_view kWriteTemporary = "writing the converted map";
inline constexpr std::string_view kFlush = "flushing the converted map to disk";
inline constexpr std::string_view kSetRights = "giving the converted map its access rights";
inline constexpr std::string_view kPlace = "moving the converted map into place";
inline constexpr std::string_view kRemoveTemporary = "removing the temporary file";
inline constexpr std::string_view kCreateDirectory = "creating the destination directory";
inline constexpr std::string_view kReadDestination = "looking at the file to be replaced";
inline constexpr std::string_view kSyncDirectory = "flushing the destination directory to disk";
inline constexpr std::string_view kListDestination = "listing the destination directory";
inline constexpr std::string_view kKeepBackup = "keeping the replaced file as a backup";
}  // namespace operation

}  // namespace qx::conversion
