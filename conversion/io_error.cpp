#include "io_error.h"

#include <cerrno>
#include <cstring>

namespace qx {

IoError::IoError(Kind kind, int code, const std::string& text)
    : std::runtime_error(text), kind_(kind), code_(code) {}

IoError IoError::fromErrno(int errnoValue) {
    return IoError(Kind::System, errnoValue, systemErrorText(errnoValue));
}

IoError IoError::system(int errnoValue, std::string_view operation, const std::string& path) {
    IoError error = fromErrno(errnoValue);
    error.locate(operation, path);
    return error;
}

IoError IoError::readBeyondEnd() {
    return IoError(Kind::ReadBeyondEnd, 0, "Read beyond end of file");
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

IoError IoError::temporaryInUse(const std::string& path) {
    IoError error(Kind::TemporaryFile, 0,
                  "The temporary file " + path + " is in use by another conversion.");
    error.locate(operation::kLockTemporary, path);
    return error;
}

IoError IoError::temporaryIsTheMap(const std::string& path) {
    IoError error(Kind::TemporaryFile, 0,
                  "The map " + path +
                      " has the name of the temporary file; rename it before converting it.");
    error.locate(operation::kCreateTemporary, path);
    return error;
}

IoError IoError::temporaryReplaced(const std::string& path) {
    IoError error(Kind::TemporaryFile, 0,
                  "The temporary file " + path +
                      " was replaced by another program; the map was not saved.");
    error.locate(operation::kPlace, path);
    return error;
}

bool IoError::crossDevice() const noexcept { return kind_ == Kind::System && code_ == EXDEV; }

void IoError::locate(std::string_view operation, const std::string& path) {
    if (!path_.empty() || !operation_.empty())
        return;
    operation_ = operation;
    path_ = path;
}

std::string IoError::systemDescription() const {
    if (kind_ != Kind::System || code_ == 0)
        return {};
    return std::strerror(code_);
}

std::string systemErrorText(int errnoValue) {
    switch (errnoValue) {
    case ENOENT:
        return "File not found";
    case EACCES:
    case EPERM:
        return "File access denied";
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return "Disk full";
    default:
        return "I/O error " + std::to_string(errnoValue);
    }
}

std::string errorBoxText(std::string_view text) {
    std::string result(text);
    if (!result.empty() && static_cast<unsigned char>(result.back()) > '.')
        result += '.';
    return result;
}

}  // namespace qx
