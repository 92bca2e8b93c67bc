/*
 * Builds and reads the text of a trash entry's info file. trashInfoText writes the header, a
 * percent-encoded Path line and a local-time DeletionDate line. trashInfoPath finds the Path line
 * and undoes the encoding with percentDecoded, so a path written by one reads back byte for byte
 * through the other.
 */
#include "wastebasket/trash_info.h"

namespace qx::wastebasket {
namespace {

constexpr std::string_view kHeader = "[Trash Info]";
constexpr std::string_view kPathKey = "Path=";

// Letters, digits and "-._~" plus "/", so separators stay readable; every other byte becomes %XX.
bool keptAsItIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

std::optional<unsigned> hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    return std::nullopt;
}

}  // namespace

std::string percentEncoded(std::string_view path) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (keptAsItIs(byte)) {
            text += c;
        } else {
            text += '%';
            // High nibble first, in uppercase digits: byte 0xE9 becomes "%E9".
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        }
    }
    return text;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string path;
    path.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            path += text[i];
            continue;
        }
        // A "%" needs two more characters, so a trailing "%" or "%4" fails instead of reading past
        // the end.
        if (i + 2 >= text.size())
            return std::nullopt;
        const auto high = hexDigit(text[i + 1]);
        const auto low = hexDigit(text[i + 2]);
        if (!high || !low)
            return std::nullopt;
        // Either case of hex digit is accepted: "%2f" gives 2 << 4 | 15 = 47, the byte for "/".
        path += static_cast<char>(*high << 4 | *low);
        i += 2;
    }
    return path;
}

std::string trashInfoText(std::string_view path, std::time_t deletedAt) {
    std::tm local{};
    ::localtime_r(&deletedAt, &local);
    char date[32];
    // The date is 19 characters, well inside the buffer.
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    std::string text(kHeader);
    text.append("\n").append(kPathKey).append(percentEncoded(path));
    text.append("\nDeletionDate=").append(date).append("\n");
    return text;
}

std::optional<std::string> trashInfoPath(std::string_view text) {
    if (!text.starts_with(kHeader))
        return std::nullopt;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // The first Path= line wins; if its value does not decode, the result is nothing and later
        // lines are not tried.
        if (line.starts_with(kPathKey))
            return percentDecoded(line.substr(kPathKey.size()));
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace qx::wastebasket
