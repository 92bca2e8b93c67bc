#include "io_error.h"

#include <cerrno>

namespace qx {

IoError::IoError(Kind kind, int code, const std::string& text)
    : std::runtime_error(text), kind_(kind), code_(code) {}

IoError IoError::fromErrno(int errnoValue) {
    return IoError(Kind::System, errnoValue, systemErrorText(errnoValue));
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
