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

// A live run may hold its file with a lock the sweeping program cannot see
// (a Windows share mode under Wine, a lock taken on another machine), so a
// name is left alone while it changes: a run writes its file all through
// its pass and holds a name after it only for the moment of its move. One
// that has not changed for this long, whose process is gone, was left by a
// run that was killed or lost its power.
inline constexpr std::chrono::minutes kStaleAfter{10};

// Another host's process cannot be asked whether it still runs (nor can
// that of a name an older version made, which says no host): its file must
// look abandoned for much longer before it is taken for dead.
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

// Whether a process of this number runs on this machine (or may: one the
// system will not say anything of counts as running).
bool processRunningHere(std::uint64_t process);
// This process's number.
std::uint64_t thisProcessHere();

std::string privateName(std::string_view hostPart, std::uint64_t process, std::uint64_t serial);

// The parts of a private name, or nothing when `fileName` is not one.
std::optional<PrivateName> parsePrivateName(std::string_view fileName);

// True when no run can still own the file under `name`, unchanged for
// `unchangedFor`: its process is gone from this host (asked through
// `processRunning`) and it has been still for kStaleAfter; or, of another
// host, still for kForeignStaleAfter.
bool isStalePrivateName(const PrivateName& name, std::string_view ownHost, FileClock::duration unchangedFor,
                        const std::function<bool(std::uint64_t)>& processRunning);

// Removes the private names in `directory` that no run can still own,
// judged at `now` (each platform's file system sweeps its own way).
void removeStalePrivateNames(const std::string& directory, FileClock::time_point now);

// The same, now, the first time this process asks for `directory`: a run
// sweeps each folder it makes a private file in once.
void removeStalePrivateNamesOnce(const std::string& directory);

}  // namespace qx::conversion
