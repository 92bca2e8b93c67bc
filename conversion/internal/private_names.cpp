/*
 * Builds, splits and judges private temporary names. nextPrivateName joins this host's part, this
 * process's number and a process-wide counter. parsePrivateName splits a name from its right end.
 * isStalePrivateName uses those parts to decide whether a run can still own the file.
 */
#include "conversion/internal/private_names.h"

#include <atomic>
#include <charconv>
#include <mutex>
#include <set>

namespace qx::conversion {
namespace {

constexpr std::string_view kPrefix = ".tymcz-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kMaxHostPart = 63;

}  // namespace

std::optional<std::uint64_t> decimalNumber(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses empty text, trailing characters such as "12a", and values past 2^64-1, which
    // from_chars reports as an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string hostPartOf(std::string_view hostName) {
    std::string part;
    for (const char c : hostName.substr(0, kMaxHostPart)) {
        if (c >= 'A' && c <= 'Z')
            part += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')
            part += c;
        else
            part += '_';
    }
    // Even an empty host name yields "_", so a name built here never has an empty host part.
    return part.empty() ? std::string("_") : part;
}

std::string privateName(std::string_view hostPart, std::uint64_t process, std::uint64_t serial) {
    std::string name(kPrefix);
    name += hostPart;
    name += '-';
    name += std::to_string(process);
    name += '-';
    name += std::to_string(serial);
    name += kSuffix;
    return name;
}

std::string nextPrivateName(std::string_view directoryPrefix) {
    // Shared by all threads. The atomic post-increment gives each call its own serial within this
    // process.
    static std::atomic<std::uint64_t> serial{0};
    std::string name(directoryPrefix);
    name += privateName(thisHostPart(), thisProcessNumber(), serial++);
    return name;
}

std::optional<PrivateName> parsePrivateName(std::string_view fileName) {
    if (!fileName.starts_with(kPrefix) || !fileName.ends_with(kSuffix))
        return std::nullopt;
    std::string_view middle = fileName.substr(kPrefix.size());
    if (middle.size() < kSuffix.size())
        return std::nullopt;
    middle.remove_suffix(kSuffix.size());
    // Read from the right: a host name may hold "-" itself.
    const auto serialCut = middle.rfind('-');
    if (serialCut == std::string_view::npos || !decimalNumber(middle.substr(serialCut + 1)))
        return std::nullopt;
    middle = middle.substr(0, serialCut);
    // For the middle "host-a-12-3", the serial is 3, then the process is 12 and the host is
    // "host-a". For "12-3", with no second dash, the process is 12 and the host stays empty, as in
    // older names.
    const auto processCut = middle.rfind('-');
    const std::string_view process =
        processCut == std::string_view::npos ? middle : middle.substr(processCut + 1);
    const auto processNumber = decimalNumber(process);
    if (!processNumber)
        return std::nullopt;
    PrivateName name;
    name.process = *processNumber;
    if (processCut != std::string_view::npos) {
        name.host = std::string(middle.substr(0, processCut));
        // A leading dash, as in "-12-3", would leave an empty host and is refused, so an empty
        // host stands only for the older form.
        if (name.host.empty())
            return std::nullopt;
    }
    return name;
}

bool isStalePrivateName(const PrivateName& name, std::string_view ownHost, FileClock::duration unchangedFor,
                        const std::function<bool(std::uint64_t)>& processRunning) {
    // A host other than ownHost, which includes the empty host of older names whenever ownHost is
    // non-empty, is judged only by how long the file has been unchanged.
    if (name.host != ownHost)
        return unchangedFor >= kForeignStaleAfter;
    return !processRunning(name.process);
}

void removeStalePrivateNamesOnce(const std::string& directory) {
    // The set lives as long as the process. The lock also covers the sweep itself, so two threads
    // never sweep at once.
    static std::mutex mutex;
    static std::set<std::string> done;
    std::lock_guard lock(mutex);
    if (done.insert(directory).second)
        removeStalePrivateNames(directory, FileClock::now());
}

}  // namespace qx::conversion
