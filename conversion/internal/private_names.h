#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The names that hold a private temporary file's bytes for a moment (while
// it is moved into place), or for a whole conversion where the file system
// has no unnamed files: ".tymcz-<host>-<process>-<serial>.tmp". Every
// platform makes and sweeps the same names, so that a run of either kind in
// a shared folder (qx2qx1.exe under Wine beside qx2qx1, two machines on one
// network share) knows the other's files for what they are.
namespace qx::conversion {

using FileClock = std::chrono::system_clock;

// A name of this host whose file no lock holds and whose process is gone
// was left by a run that was killed or lost its power, and goes at once.
// Every run of this program, of either kind, holds a lock on each file under
// a private name while it has it (qx2qx1 a flock and a lock of all its
// bytes; qx2qx1.exe a lock of bytes, which Wine turns into a POSIX lock), so
// a process number that means nothing here (one of Wine's) never costs a
// live run its file. Another host's process cannot be asked whether it still
// runs (nor can that of a name an older version made, which says no host),
// and its lock may not show here: its file must look abandoned for long
// before it is taken for dead.
inline constexpr std::chrono::hours kForeignStaleAfter{24};

struct PrivateName {
    std::string host;  // empty in the names older versions made
    std::uint64_t process = 0;
};

// The host part of a name: the host name in lower case, with anything but
// letters, digits, "." and "-" turned into "_".
std::string hostPartOf(std::string_view hostName);

// This machine's host part (each platform asks its own system).
const std::string& thisHostPart();

// The whole of `text` as a decimal number, as names carry their numbers.
std::optional<std::uint64_t> decimalNumber(std::string_view text);

// Whether a process of this number runs on this machine (or may: one the
// system will not say anything of counts as running).
bool processRunningHere(std::uint64_t process);
// This process's number, as the names carry it.
std::uint64_t thisProcessNumber();

std::string privateName(std::string_view hostPart, std::uint64_t process, std::uint64_t serial);

// A private name of this process not given out before, in the directory
// `directoryPrefix` (empty, or ending in its separator).
std::string nextPrivateName(std::string_view directoryPrefix);

// The parts of a private name, or nothing when `fileName` is not one.
std::optional<PrivateName> parsePrivateName(std::string_view fileName);

// True when no run can still own the file under `name`, which no lock holds
// and which has not changed for `unchangedFor`: its process is gone from
// this host (asked through `processRunning`); or, of another host, it has
// been still for kForeignStaleAfter.
bool isStalePrivateName(const PrivateName& name, std::string_view ownHost, FileClock::duration unchangedFor,
                        const std::function<bool(std::uint64_t)>& processRunning);

// Removes the private names in `directory` that no run can still own,
// judged at `now` (each platform's file system sweeps its own way).
void removeStalePrivateNames(const std::string& directory, FileClock::time_point now);

// The same, now, the first time this process asks for `directory`: a run
// sweeps each folder it makes a private file in once.
void removeStalePrivateNamesOnce(const std::string& directory);

}  // namespace qx::conversion
