#include "cli/error_text.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

namespace qx::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSizelessMap =
    "The file gives its size as 0 but is not empty (the system makes it as it is read, as "
    "under /proc): it is not converted";

struct DanglingLink {
    fs::path link;
    fs::path target;
};

// "out/" names the link "out" itself.
fs::path withoutTrailingSeparators(fs::path path) {
    while (path.has_relative_path() && !path.has_filename())
        path = path.parent_path();
    return path;
}

// The path, or the nearest directory above it, that is a symbolic link to
// nothing.
std::optional<DanglingLink> danglingLinkOn(const fs::path& path) {
    fs::path candidate = path;
    for (; !candidate.empty() && candidate.has_relative_path(); candidate = candidate.parent_path()) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(candidate, error)))
            continue;
        // A link that leads somewhere is not the trouble, nor one that leads
        // round in a loop: the system's own words say that.
        if (fs::exists(fs::status(candidate, error)))
            return std::nullopt;
        if (error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
            return std::nullopt;
        const fs::path target = fs::read_symlink(candidate, error);
        return DanglingLink{candidate, target};
    }
    return std::nullopt;
}

// Whether a byte can be read from the file, whatever size it gives.
bool hasContent(const std::string& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    char byte = 0;
    return in && in.read(&byte, 1) && in.gcount() == 1;
}

// "I/O error N": the window's text gives the number only.
bool isNumbered(const qx::conversion::IoError& error) {
    return error.kind() == qx::conversion::IoError::Kind::System &&
           std::string_view(error.what()).starts_with("I/O error ");
}

std::string trimmedDescription(std::string description) {
    while (!description.empty() && (description.back() == '.' || description.back() == ' '))
        description.pop_back();
    return description;
}

}  // namespace

std::string explainedErrorText(const qx::conversion::IoError& error) {
    if (error.kind() == qx::conversion::IoError::Kind::GaugeRange)
        return std::string(hasContent(error.path()) ? kSizelessMap
                                                    : qx::conversion::IoError::kEmptyMapReason);
    std::string text = error.what();
    if (error.kind() == qx::conversion::IoError::Kind::System && !error.path().empty()) {
        const fs::path path = withoutTrailingSeparators(error.path());
        if (const auto dangling = danglingLinkOn(path)) {
            const std::string what = dangling->link == path
                                         ? std::string("a dangling symbolic link")
                                         : dangling->link.string() + " is a dangling symbolic link";
            return what + " to " + dangling->target.string() + " (" + text + ")";
        }
    }
    if (isNumbered(error)) {
        if (const std::string description = trimmedDescription(error.systemDescription());
            !description.empty())
            text += " (" + description + ")";
    }
    return text;
}

}  // namespace qx::cli
