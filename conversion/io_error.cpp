/*
 * Builds every IoError a conversion run can throw, with the texts they carry. The system factories
 * turn a reason and a code into user text through systemErrorText. They mark errno codes so that
 * systemDescription knows whether to ask strerror or Windows, and they record where the error
 * happened through locate. The other factories give fixed kinds with their own texts and no system
 * code.
 */
#include "conversion/io_error.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include "conversion/internal/windows_errors.h"
#endif

namespace qx::conversion {

IoError::IoError(Kind kind, int code, const std::string& text)
    : std::runtime_error(text), kind_(kind), code_(code) {}

IoError IoError::system(Reason reason, int systemCode, std::string_view operation, const std::string& path) {
    // The reason alone picks the text: CrossDevice with code 7 gives "I/O error 7".
    IoError error(Kind::System, systemCode, systemErrorText(reason, systemCode));
    // The constructor takes no reason, so reason_ stays Other until it is set here.
    error.reason_ = reason;
    error.locate(operation, path);
    return error;
}

// An empty operation and path leave the error unlocated, so a caller's later locate still records
// where it happened.
IoError IoError::fromErrno(int errnoValue) { return system(errnoValue, {}, {}); }

IoError IoError::system(int errnoValue, std::string_view operation, const std::string& path) {
    IoError error = system(reasonOfErrno(errnoValue), errnoValue, operation, path);
    // Marks the code as errno, so that systemDescription uses strerror rather than the Windows
    // message table.
    error.codeIsErrno_ = true;
    return error;
}

IoError IoError::readBeyondEnd() {
    // With code 0 and a non-System kind, systemDescription returns nothing for this error.
    IoError error(Kind::ReadBeyondEnd, 0, systemErrorText(Reason::ReadPastEnd, 0));
    error.reason_ = Reason::ReadPastEnd;
    return error;
}

IoError IoError::gaugeRange() {
    // The file gauge cannot take the maximum of an empty file (size less 1).
    return IoError(Kind::GaugeRange, 0, "Value must be between 1 and 2147483647");
}

IoError IoError::notRegularFile(std::string_view what) {
    std::string text = "Not a map file: ";
    text += what;
    return IoError(Kind::NotRegularFile, 0, text);
}

namespace {

// An error of the temporary file that no system call reports: its text,
// and what the run was doing on which path.
IoError temporaryFileError(const std::string& text, std::string_view operation, const std::string& path) {
    IoError error(IoError::Kind::TemporaryFile, 0, text);
    error.locate(operation, path);
    return error;
}

}  // namespace

IoError IoError::temporaryInUse(const std::string& path) {
    return temporaryFileError("The temporary file " + path + " is in use by another conversion.",
                              operation::kLockTemporary, path);
}

IoError IoError::temporaryIsTheMap(const std::string& path) {
    return temporaryFileError(
        "The map " + path + " has the name of the temporary file; rename it before converting it.",
        operation::kCreateTemporary, path);
}

IoError IoError::temporaryReplaced(const std::string& path) {
    return temporaryFileError(
        "The temporary file " + path + " was replaced by another program; the map was not saved.",
        operation::kPlace, path);
}

IoError IoError::mapChanged(const std::string& path) {
    IoError error(Kind::MapChanged, 0,
                  "The map " + path + " changed while it was converted; it was not saved.");
    error.locate(operation::kReadMap, path);
    return error;
}

// The first location wins: once either field is set, later calls change nothing. An error first
// located with kReadMap keeps it when a caller further up adds kPlace.
void IoError::locate(std::string_view operation, const std::string& path) {
    if (!path_.empty() || !operation_.empty())
        return;
    operation_ = operation;
    path_ = path;
}

std::string IoError::systemDescription() const {
    if (kind_ != Kind::System || code_ == 0)
        return {};
#ifdef _WIN32
    if (!codeIsErrno_)
        return windows::windowsErrorDescription(static_cast<unsigned long>(code_));
#endif
    return std::strerror(code_);
}

// EDQUOT is not defined everywhere, hence the guard; a quota overrun reads as a full disk.
IoError::Reason reasonOfErrno(int errnoValue) {
    using Reason = IoError::Reason;
    switch (errnoValue) {
        case ENOENT:
            return Reason::NotFound;
        case EACCES:
        case EPERM:
            return Reason::AccessDenied;
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return Reason::DiskFull;
        case EXDEV:
            return Reason::CrossDevice;
        case EEXIST:
            return Reason::Exists;
        case EISDIR:
            return Reason::IsADirectory;
        case ENOTDIR:
            return Reason::NotADirectory;
        case EROFS:
            return Reason::ReadOnly;
        default:
            return Reason::Other;
    }
}

std::string systemErrorText(IoError::Reason reason, int systemCode) {
    using Reason = IoError::Reason;
    // Only four reasons get words of their own; CrossDevice, Exists and the rest show the bare
    // number.
    switch (reason) {
        case Reason::NotFound:
            return "File not found";
        case Reason::AccessDenied:
            return "File access denied";
        case Reason::DiskFull:
            return "Disk full";
        case Reason::ReadPastEnd:
            return "Read beyond end of file";
        default:
            return "I/O error " + std::to_string(systemCode);
    }
}

std::string systemErrorText(int errnoValue) { return systemErrorText(reasonOfErrno(errnoValue), errnoValue); }

std::string errorBoxText(std::string_view text) {
    std::string result(text);
    // The last byte is compared as unsigned against '.'. "Disk full" ends in 'l' and becomes "Disk
    // full.", while "Done!" ends in '!', which is below '.', and stays as it is. A UTF-8 final
    // byte of 0x80 or more always gets a period, and an empty text stays empty.
    if (!result.empty() && static_cast<unsigned char>(result.back()) > '.')
        result += '.';
    return result;
}

}  // namespace qx::conversion
